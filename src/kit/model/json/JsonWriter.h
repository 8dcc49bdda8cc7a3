#pragma once

#include "common/IdleProcessors.h"
#include "common/OrderedWork.h"
#include "common/UuidText.h"
#include "model/SharedOptional.h"
#include "model/json/JsonEncodingError.h"
#include "model/json/JsonText.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVarLengthArray>
#include <algorithm>
#include <atomic>
#include <optional>
#include <type_traits>

namespace tovalen {

class PageList;

// Builds one JSON object of the document. Numbers are checked before they are
// stored (JSON has no NaN or infinity, and QJsonDocument would quietly write null),
// sets are written sorted and identifiers upper-case, so an unchanged website always
// gives the same bytes. Throws JsonEncodingError naming the place of a bad number.
//
// A writer either builds a QJsonObject or writes text straight into the document's
// bytes, in the very form QJsonDocument::toJson(Indented) gives that object.
//
// Records take part by providing `void writeJson(JsonWriter&) const`.
class JsonWriter
{
public:
    // A writer that builds a QJsonObject.
    JsonWriter() = default;

    template <typename T> void write(QStringView key, const T& value)
    {
        try {
            if (m_text) {
                const qsizetype begin = m_text->size();
                m_text->appendKey(m_level, key);
                writeText(*m_text, m_level, value);
                m_text->endItem();
                m_members.append({key, begin, m_text->size()});
            } else {
                m_entries.append({key, encode(value)});
            }
        } catch (const JsonEncodingError& error) {
            throw error.underKey(key);
        }
    }

    // Left out when absent, never written as null.
    template <typename T> void writeOptional(QStringView key, const std::optional<T>& value)
    {
        if (value)
            write(key, *value);
    }
    template <typename T> void writeOptional(QStringView key, const SharedOptional<T>& value)
    {
        if (value)
            write(key, *value);
    }

    // The keys are handed to QJsonObject in sorted order: it keeps its keys sorted, and
    // appending at the end avoids shifting its storage on every insertion.
    QJsonObject object() const;

    // One value: bool, QString, double, qint64, QUuid, QByteArray (as Base64),
    // QList<T>, PageList, QSet<QString>, QMap<QString, T> or a record.
    template <typename T> static QJsonValue encode(const T& value);

    template <typename Record> static QJsonObject objectOf(const Record& record)
    {
        JsonWriter writer;
        record.writeJson(writer);
        return writer.object();
    }

    // The bytes of QJsonDocument(objectOf(record)).toJson(QJsonDocument::Indented),
    // without building the tree. Long lists of records in it are written by `workers`
    // threads (0: as many as there are idle processors; 1: the calling thread alone).
    // The number of threads is decided once for the whole document: with one, every
    // list is written as by the one-thread path. `expectedSize`: about how long the
    // text will be (the last one written of the same document), if known; the text is
    // the same whatever it says.
    template <typename Record>
    static QByteArray document(const Record& record, int workers = 0, qsizetype expectedSize = 0)
    {
        JsonText text(threadsFor(workers));
        if (expectedSize > 0)
            text.reserve(expectedSize + expectedSize / 8 + 4096);
        writeText(text, 0, record);
        text.append('\n');
        return text.take();
    }

private:
    JsonWriter(JsonText& text, int level) : m_text(&text), m_level(level) {}

    // Writes a value whose line is already begun at `level`.
    template <typename T> static void writeText(JsonText& text, int level, const T& value);
    static void writeDouble(JsonText& text, double value);
    static void writeSet(JsonText& text, int level, const QSet<QString>& value);

    template <typename List> static void writeList(JsonText& text, int level, const List& list)
    {
        text.append("[\n");
        if constexpr (isRecord<typename List::value_type>()) {
            // The text's workers were decided once for the whole document.
            if (text.workers() > 1 && list.size() >= parallelListLength)
                writeRecordsInParallel(text, level, list);
            else
                writeElements(text, level, list);
        } else {
            writeElements(text, level, list);
        }
        if (!list.isEmpty())
            text.endLastItem();
        text.appendIndent(level);
        text.append(']');
    }

    template <typename List> static void writeElements(JsonText& text, int level, const List& list)
    {
        for (qsizetype i = 0; i < list.size(); ++i) {
            try {
                text.appendIndent(level + 1);
                writeText(text, level + 1, list.at(i));
                text.endItem();
            } catch (const JsonEncodingError& error) {
                throw error.atIndex(i);
            }
        }
    }

    // A long list of records (the pages of a site) is written on several cores, each
    // record into a text of its own at its depth, which the calling thread copies into
    // the document in list order; the first failure in that order is the one reported,
    // as from a loop. Lists inside the records are written on their worker's thread.
    template <typename List> static void writeRecordsInParallel(JsonText& text, int level, const List& list)
    {
        // Each record's text starts with room for about as much as the last one took,
        // rather than being copied into ever larger buffers as it grows.
        std::atomic<qsizetype> lastLength = 0;
        OrderedWork<QByteArray> work(
            text.workers(), list.size(),
            [&](qsizetype index) {
                JsonText element(1);
                if (const qsizetype last = lastLength.load(std::memory_order_relaxed); last > 0)
                    element.reserve(std::min(last + last / 4, largestRecordRoom));
                writeText(element, level + 1, list.at(index));
                lastLength.store(element.size(), std::memory_order_relaxed);
                return element.take();
            },
            recordsAheadPerWorker);
        const qsizetype listBegin = text.size();
        for (qsizetype i = 0; i < list.size(); ++i) {
            try {
                const QByteArray element = work.next();
                if (i == parallelListLength)
                    reserveForList(text, listBegin, i, list.size());
                text.appendIndent(level + 1);
                text.append(element.constData(), element.size());
                text.endItem();
            } catch (const JsonEncodingError& error) {
                throw error.atIndex(i);
            }
        }
    }

    // Makes room, once the first `written` of `count` records are in the text, for the
    // rest at a quarter more than their average, so that the text of a long list is
    // not copied again at every doubling of its buffer (a site's pages are most of its
    // text). Without an expected size, the first save of a document is then copied
    // once, early.
    static void reserveForList(JsonText& text, qsizetype listBegin, qsizetype written, qsizetype count)
    {
        const qsizetype average = (text.size() - listBegin) / written;
        const qsizetype rest = average * (count - written);
        text.reserve(text.size() + rest + rest / 4 + 4096);
    }

    template <typename T> static constexpr bool isRecord()
    {
        return !std::is_same_v<T, bool> && !std::is_same_v<T, QString> && !std::is_same_v<T, double> &&
               !std::is_same_v<T, qint64> && !std::is_same_v<T, QUuid> && !std::is_same_v<T, QByteArray> &&
               !std::is_same_v<T, QSet<QString>> && !IsList<T>::value && !IsMap<T>::value;
    }

    // Shorter lists of records are written on the calling thread: starting workers
    // would cost more than it saves.
    static constexpr qsizetype parallelListLength = 32;
    // Records written but not yet copied into the document, per worker: a page's text
    // is small, and room to run ahead lets the others go on while the system stops one.
    static constexpr qsizetype recordsAheadPerWorker = 16;
    // Records longer than this (a page holding a large picture) grow as they are
    // written, so that the records after them need not start with as much room.
    static constexpr qsizetype largestRecordRoom = qsizetype(4) << 20;

    // A record or a map: its members one level deeper, in key order.
    template <typename Fill> static void writeObject(JsonText& text, int level, const Fill& fill)
    {
        text.append("{\n");
        JsonWriter members(text, level + 1);
        fill(members);
        text.sortMembers(members.m_members);
        text.appendIndent(level);
        text.append('}');
    }

    static QJsonValue encodeDouble(double value);
    static QJsonValue encodeUuid(const QUuid& value);
    static QJsonValue encodeBytes(const QByteArray& value);
    static QJsonValue encodeSet(const QSet<QString>& value);

    template <typename List> static QJsonValue encodeList(const List& list)
    {
        QJsonArray array;
        for (qsizetype i = 0; i < list.size(); ++i) {
            try {
                array.append(encode(list.at(i)));
            } catch (const JsonEncodingError& error) {
                throw error.atIndex(i);
            }
        }
        return array;
    }

    template <typename T> static QJsonValue encodeMap(const QMap<QString, T>& map)
    {
        JsonWriter writer;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            writer.write(it.key(), it.value());
        return writer.object();
    }

    template <typename T> struct IsList : std::is_same<T, PageList>
    {};
    template <typename T> struct IsList<QList<T>> : std::true_type
    {};
    template <typename T> struct IsMap : std::false_type
    {};
    template <typename T> struct IsMap<QMap<QString, T>> : std::true_type
    {};

    struct Entry
    {
        QStringView key;
        QJsonValue value;
    };
    // Keys are literals of the records or keys of a map that outlives the writer.
    QVarLengthArray<Entry, 32> m_entries;
    // Writing text: the document, this object's depth and its members so far.
    JsonText* m_text = nullptr;
    int m_level = 0;
    JsonText::Members m_members;
};

template <typename T> QJsonValue JsonWriter::encode(const T& value)
{
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, QString> || std::is_same_v<T, qint64>)
        return QJsonValue(value);
    else if constexpr (std::is_same_v<T, double>)
        return encodeDouble(value);
    else if constexpr (std::is_same_v<T, QUuid>)
        return encodeUuid(value);
    else if constexpr (std::is_same_v<T, QByteArray>)
        return encodeBytes(value);
    else if constexpr (std::is_same_v<T, QSet<QString>>)
        return encodeSet(value);
    else if constexpr (IsList<T>::value)
        return encodeList(value);
    else if constexpr (IsMap<T>::value)
        return encodeMap(value);
    else
        return value.toJson();
}

template <typename T> void JsonWriter::writeText(JsonText& text, int level, const T& value)
{
    if constexpr (std::is_same_v<T, bool>)
        text.append(value ? "true" : "false");
    else if constexpr (std::is_same_v<T, QString>)
        text.appendString(value);
    else if constexpr (std::is_same_v<T, qint64>)
        text.appendInteger(value);
    else if constexpr (std::is_same_v<T, double>)
        writeDouble(text, value);
    else if constexpr (std::is_same_v<T, QUuid>)
        text.appendString(uuidText(value));
    else if constexpr (std::is_same_v<T, QByteArray>)
        text.appendAsciiString(value.toBase64());
    else if constexpr (std::is_same_v<T, QSet<QString>>)
        writeSet(text, level, value);
    else if constexpr (IsList<T>::value)
        writeList(text, level, value);
    else if constexpr (IsMap<T>::value)
        writeObject(text, level, [&value](JsonWriter& members) {
            for (auto it = value.constBegin(); it != value.constEnd(); ++it)
                members.write(it.key(), it.value());
        });
    else
        writeObject(text, level, [&value](JsonWriter& members) { value.writeJson(members); });
}

} // namespace tovalen
