#include "model/json/JsonReader.h"

#include "common/UuidText.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

namespace tovalen {

namespace {

bool isBase64Character(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' ||
           c == u'/';
}

// Standard alphabet, padded to a multiple of four, padding only at the very end.
// QByteArray::fromBase64Encoding would also take missing padding.
bool isPaddedBase64(QStringView text)
{
    if (text.size() % 4 != 0)
        return false;
    qsizetype padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == u'=')
        ++padding;
    const QStringView body = text.first(text.size() - padding);
    return std::all_of(body.begin(), body.end(), isBase64Character);
}

} // namespace

QJsonObject JsonReader::parseDocument(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw JsonDecodingError(JsonDecodingError::DataCorrupted,
                                QStringLiteral("valid JSON (%1 at offset %2)")
                                    .arg(error.errorString(), QString::number(error.offset)));
    if (!document.isObject())
        throw typeMismatch(QStringLiteral("an object"));
    return document.object();
}

QJsonArray JsonReader::arrayOf(const QJsonValue& value)
{
    if (!value.isArray())
        throw typeMismatch(QStringLiteral("an array"));
    return value.toArray();
}

bool JsonReader::readBool(const QJsonValue& value)
{
    if (!value.isBool())
        throw typeMismatch(QStringLiteral("a Boolean"));
    return value.toBool();
}

QString JsonReader::readString(const QJsonValue& value)
{
    if (!value.isString())
        throw typeMismatch(QStringLiteral("a string"));
    return value.toString();
}

double JsonReader::readDouble(const QJsonValue& value)
{
    if (!value.isDouble())
        throw typeMismatch(QStringLiteral("a number"));
    return value.toDouble();
}

qint64 JsonReader::readInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        throw typeMismatch(QStringLiteral("an integer"));
    // toInteger answers its fallback for a fraction or a number beyond 64 bits; two
    // different fallbacks tell that apart from a stored value equal to one of them.
    const qint64 first = value.toInteger(0);
    if (first != value.toInteger(1))
        throw typeMismatch(QStringLiteral("an integer"));
    return first;
}

QUuid JsonReader::readUuid(const QJsonValue& value)
{
    const QString string = readString(value);
    QStringView text = string;
    // Identifiers written by hand or by other tools sometimes come in braces.
    if (text.size() == 38 && text.front() == u'{' && text.back() == u'}')
        text = text.sliced(1, 36);
    const std::optional<QUuid> uuid = uuidFromText(text);
    if (!uuid)
        throw JsonDecodingError(JsonDecodingError::DataCorrupted, QStringLiteral("a valid UUID"));
    return *uuid;
}

QByteArray JsonReader::readBytes(const QJsonValue& value)
{
    const QString text = readString(value);
    if (!isPaddedBase64(text))
        throw JsonDecodingError(JsonDecodingError::DataCorrupted, QStringLiteral("valid Base64 data"));
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw JsonDecodingError(JsonDecodingError::DataCorrupted, QStringLiteral("valid Base64 data"));
    return decoded.decoded;
}

} // namespace tovalen
