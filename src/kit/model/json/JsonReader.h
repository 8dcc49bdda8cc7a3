#pragma once

#include "model/json/JsonDecodingError.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>
#include <type_traits>

namespace tovalen {

// Strict reading of one JSON object of the document. Every read either gives a value
// of exactly the asked type or throws JsonDecodingError naming the place: a missing
// or null required key, a value of another type (also for optional keys), a number
// with a fraction where an integer belongs, a malformed UUID or Base64 text. Nothing
// is defaulted here; records decide what an absent optional key means.
//
// Records take part by providing `static T fromJson(const JsonReader&)`.
class JsonReader
{
public:
    // Image bytes by file name, for records whose bytes live outside the JSON.
    using SourceFiles = QHash<QString, QByteArray>;

    explicit JsonReader(QJsonObject object, const SourceFiles* sourceFiles = nullptr)
        : m_object(std::move(object)), m_sourceFiles(sourceFiles)
    {}

    // The top-level object of a document; malformed JSON and a top level that is not
    // an object fail.
    static QJsonObject parseDocument(const QByteArray& json);

    template <typename T> T required(QStringView key) const
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined())
            throw JsonDecodingError(JsonDecodingError::KeyNotFound).underKey(key);
        if (value.isNull())
            throw JsonDecodingError(JsonDecodingError::ValueNotFound).underKey(key);
        return readUnderKey<T>(key, value);
    }

    // Absent when the key is missing or null.
    template <typename T> std::optional<T> optional(QStringView key) const
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return readUnderKey<T>(key, value);
    }

    // Null when the reader was given no table of files.
    const SourceFiles* sourceFiles() const { return m_sourceFiles; }

    // One value of type T: bool, QString, double, qint64, QUuid, QByteArray (Base64),
    // QList<T>, QSet<QString>, QMap<QString, T> or a record.
    template <typename T> T read(const QJsonValue& value) const;

private:
    template <typename T> T readUnderKey(QStringView key, const QJsonValue& value) const
    {
        try {
            return read<T>(value);
        } catch (const JsonDecodingError& error) {
            throw error.underKey(key);
        }
    }

    template <typename T> T readRecord(const QJsonValue& value) const
    {
        if (!value.isObject())
            throw typeMismatch(QStringLiteral("an object"));
        return T::fromJson(JsonReader(value.toObject(), m_sourceFiles));
    }

    template <typename T> QList<T> readList(const QJsonValue& value) const
    {
        const QJsonArray array = arrayOf(value);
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

    template <typename T> QMap<QString, T> readMap(const QJsonValue& value) const
    {
        if (!value.isObject())
            throw typeMismatch(QStringLiteral("an object"));
        const QJsonObject object = value.toObject();
        QMap<QString, T> map;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            const QString key = it.key();
            map.insert(key, readUnderKey<T>(key, it.value()));
        }
        return map;
    }

    static JsonDecodingError typeMismatch(const QString& expected)
    {
        return JsonDecodingError(JsonDecodingError::TypeMismatch, expected);
    }

    static QJsonArray arrayOf(const QJsonValue& value);
    static bool readBool(const QJsonValue& value);
    static QString readString(const QJsonValue& value);
    static double readDouble(const QJsonValue& value);
    static qint64 readInteger(const QJsonValue& value);
    static QUuid readUuid(const QJsonValue& value);
    static QByteArray readBytes(const QJsonValue& value);

    template <typename T> struct IsList : std::false_type
    {};
    template <typename T> struct IsList<QList<T>> : std::true_type
    {};
    template <typename T> struct IsMap : std::false_type
    {};
    template <typename T> struct IsMap<QMap<QString, T>> : std::true_type
    {};

    QJsonObject m_object;
    const SourceFiles* m_sourceFiles;
};

template <typename T> T JsonReader::read(const QJsonValue& value) const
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
        return readRecord<T>(value);
}

} // namespace tovalen
