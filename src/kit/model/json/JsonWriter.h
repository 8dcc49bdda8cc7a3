#pragma once

#include "model/json/JsonEncodingError.h"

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
#include <optional>
#include <type_traits>

namespace tovalen {

// Builds one JSON object of the document. Numbers are checked before they are
// stored (JSON has no NaN or infinity, and QJsonDocument would quietly write null),
// sets are written sorted and identifiers upper-case, so an unchanged website always
// gives the same bytes. Throws JsonEncodingError naming the place of a bad number.
//
// Records take part by providing `QJsonObject toJson() const`.
class JsonWriter
{
public:
    template <typename T> void write(QStringView key, const T& value)
    {
        try {
            m_entries.append({key, encode(value)});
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

    // The keys are handed to QJsonObject in sorted order: it keeps its keys sorted, and
    // appending at the end avoids shifting its storage on every insertion.
    QJsonObject object() const;

    // One value: bool, QString, double, qint64, QUuid, QByteArray (as Base64),
    // QList<T>, QSet<QString>, QMap<QString, T> or a record.
    template <typename T> static QJsonValue encode(const T& value);

private:
    static QJsonValue encodeDouble(double value);
    static QJsonValue encodeUuid(const QUuid& value);
    static QJsonValue encodeBytes(const QByteArray& value);
    static QJsonValue encodeSet(const QSet<QString>& value);

    template <typename T> static QJsonValue encodeList(const QList<T>& list)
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

    template <typename T> struct IsList : std::false_type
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

} // namespace tovalen
