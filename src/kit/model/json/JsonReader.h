#pragma once

#include "common/IdleProcessors.h"
#include "common/OrderedWork.h"
#include "model/json/JsonDecodingError.h"
#include "model/json/JsonNode.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>
#include <type_traits>

namespace tovalen {

class MediaAssetSource;

// Strict reading of one JSON object of the document. Every read either gives a value
// of exactly the asked type or throws JsonDecodingError naming the place: a missing
// or null required key, a value of another type (also for optional keys), a number
// with a fraction where an integer belongs, a malformed UUID or Base64 text. Nothing
// is defaulted here; records decide what an absent optional key means. An object
// that holds a key twice fails as a whole.
//
// Records take part by providing `static T fromJson(const JsonReader&)`.
class JsonReader
{
public:
    // Image files by name, for records whose bytes live outside the JSON.
    using SourceFiles = QHash<QString, MediaAssetSource>;

    explicit JsonReader(QJsonObject object, const SourceFiles* sourceFiles = nullptr)
        : m_object(std::move(object)), m_sourceFiles(sourceFiles)
    {}
    // An object of a parsed document; throws for a key held twice. Long lists of
    // records in it are read by `workers` threads (0: as many as there are idle
    // processors; 1: the calling thread alone).
    JsonReader(const JsonNode& object, const SourceFiles* sourceFiles, int workers = 0);

    // The top-level object of a document as QJsonDocument reads it; malformed JSON and
    // a top level that is not an object fail. (ParsedJson is the faster way.)
    static QJsonObject parseDocument(const QByteArray& json);

    template <typename T> T required(QStringView key) const
    {
        const JsonNode value = find(key);
        switch (value.type()) {
        case JsonNode::Type::Undefined:
            throw JsonDecodingError(JsonDecodingError::KeyNotFound).underKey(key);
        case JsonNode::Type::Null:
            throw JsonDecodingError(JsonDecodingError::ValueNotFound).underKey(key);
        default:
            return readUnderKey<T>(key, value);
        }
    }

    // Absent when the key is missing or null.
    template <typename T> std::optional<T> optional(QStringView key) const
    {
        const JsonNode value = find(key);
        const JsonNode::Type type = value.type();
        if (type == JsonNode::Type::Undefined || type == JsonNode::Type::Null)
            return std::nullopt;
        return readUnderKey<T>(key, value);
    }

    // Null when the reader was given no table of files.
    const SourceFiles* sourceFiles() const { return m_sourceFiles; }

    // One value of type T: bool, QString, double, qint64, QUuid, QByteArray (Base64),
    // QList<T>, QSet<QString>, QMap<QString, T> or a record.
    template <typename T> T read(const JsonNode& value) const;

private:
    JsonNode find(QStringView key) const;

    template <typename T> T readUnderKey(QStringView key, const JsonNode& value) const
    {
        try {
            return read<T>(value);
        } catch (const JsonDecodingError& error) {
            throw error.underKey(key);
        }
    }

    template <typename T> T readRecord(const JsonNode& value, int workers) const
    {
        return T::fromJson(JsonReader(objectOf(value), m_sourceFiles, workers));
    }

    template <typename T> static constexpr bool isRecord()
    {
        return !std::is_same_v<T, bool> && !std::is_same_v<T, QString> && !std::is_same_v<T, double> &&
               !std::is_same_v<T, qint64> && !std::is_same_v<T, QUuid> && !std::is_same_v<T, QByteArray> &&
               !std::is_same_v<T, QSet<QString>> && !IsList<T>::value && !IsMap<T>::value;
    }

    // A long list of records on the tape (the pages of a site) is read on the idle
    // cores: its records are independent and the tape is only read. The results and
    // the first failure come back in list order, so what is read and what fails is what
    // a loop would give. Records inside it read their own lists on their worker's
    // thread. Every record is kept anyway, so the workers may run as far ahead as they
    // can: one that the system stops holds up nobody until the end.
    template <typename T> QList<T> readRecordsInParallel(const QList<JsonNode>& array, int threads) const
    {
        OrderedWork<std::optional<T>> work(
            threads, array.size(),
            [&](qsizetype index) { return std::optional<T>(readRecord<T>(array.at(index), 1)); },
            array.size());
        QList<T> list;
        list.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            try {
                list.append(std::move(*work.next()));
            } catch (const JsonDecodingError& error) {
                throw error.atIndex(i);
            }
        }
        return list;
    }

    template <typename T> QList<T> readList(const JsonNode& value) const
    {
        const QList<JsonNode> array = arrayOf(value);
        if constexpr (isRecord<T>()) {
            const int threads = m_workers != 1 && value.isTape() && array.size() >= parallelListLength
                                    ? threadsFor(m_workers)
                                    : 1;
            if (threads > 1)
                return readRecordsInParallel<T>(array, threads);
        }
        QList<T> list;
        list.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            try {
                list.append(read<T>(array.at(i)));
            } catch (const JsonDecodingError& error) {
                throw error.atIndex(i);
            }
        }
        return list;
    }

    template <typename T> QMap<QString, T> readMap(const JsonNode& value) const
    {
        QMap<QString, T> map;
        for (const auto& [key, member] : membersOf(value))
            map.insert(key, readUnderKey<T>(key, member));
        return map;
    }

    static JsonDecodingError repeatedKey(const QString& key);
    static JsonDecodingError typeMismatch(const QString& expected)
    {
        return JsonDecodingError(JsonDecodingError::TypeMismatch, expected);
    }

    static const JsonNode& objectOf(const JsonNode& value);
    static QList<std::pair<QString, JsonNode>> membersOf(const JsonNode& value);
    static QList<JsonNode> arrayOf(const JsonNode& value);
    static bool readBool(const JsonNode& value);
    static QString readString(const JsonNode& value);
    static double readDouble(const JsonNode& value);
    static qint64 readInteger(const JsonNode& value);
    static QUuid readUuid(const JsonNode& value);
    static QByteArray readBytes(const JsonNode& value);

    template <typename T> struct IsList : std::false_type
    {};
    template <typename T> struct IsList<QList<T>> : std::true_type
    {};
    template <typename T> struct IsMap : std::false_type
    {};
    template <typename T> struct IsMap<QMap<QString, T>> : std::true_type
    {};

    // Shorter lists of records are read on the calling thread: starting workers would
    // cost more than it saves.
    static constexpr qsizetype parallelListLength = 32;

    // A tape object is read through its members; a QJsonObject directly.
    bool m_onTape = false;
    int m_workers = 0;
    JsonNode::TapeMembers m_members;
    QJsonObject m_object;
    const SourceFiles* m_sourceFiles;
};

template <typename T> T JsonReader::read(const JsonNode& value) const
{
    if constexpr (std::is_same_v<T, bool>)
        return readBool(value);
    else if constexpr (std::is_same_v<T, QString>)
        return readString(value);
    else if constexpr (std::is_same_v<T, double>)
        return readDouble(value);
    else if constexpr (std::is_same_v<T, qint64>)
        return readInteger(value);
    else if constexpr (std::is_same_v<T, QUuid>)
        return readUuid(value);
    else if constexpr (std::is_same_v<T, QByteArray>)
        return readBytes(value);
    else if constexpr (std::is_same_v<T, QSet<QString>>) {
        const QList<QString> list = readList<QString>(value);
        return QSet<QString>(list.begin(), list.end());
    } else if constexpr (IsList<T>::value)
        return readList<typename T::value_type>(value);
    else if constexpr (IsMap<T>::value)
        return readMap<typename T::mapped_type>(value);
    else
        return readRecord<T>(value, m_workers);
}

} // namespace tovalen
