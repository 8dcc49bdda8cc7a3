/*
 * Turns JSON values into C++ values of exactly the asked type, or throws JsonDecodingError. A
 * reader settles at construction where its keys are looked up, in the members collected from a
 * tape object or in a QJsonObject, and find() hides the difference from the header's templates.
 * Those pass the node found to the static functions here, which check its type before converting
 * it. Errors start out here without a place; the templates add keys and indexes while the
 * exception travels outwards.
 */
#include "model/json/JsonReader.h"

#include "common/UuidText.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <array>
#include <string_view>

namespace tovalen {

namespace {

// Padding is deliberately not in the set: isPaddedBase64 strips the permitted signs first, so any
// “=” left over fails here.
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
    // Counts at most two signs. “QQ==” leaves the body “QQ” and passes; “Q===” leaves “Q=” and
    // fails. Empty text passes and decodes to no bytes.
    qsizetype padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == u'=')
        ++padding;
    const QStringView body = text.first(text.size() - padding);
    return std::all_of(body.begin(), body.end(), isBase64Character);
}

// Identifiers written by hand or by other tools sometimes come in braces.
QStringView withoutBraces(QStringView text)
{
    // 38 is the 36 characters of a hyphenated identifier plus two braces. Text with only one brace
    // comes back unchanged and then fails the parser's own check.
    if (text.size() == 38 && text.front() == u'{' && text.back() == u'}')
        return text.sliced(1, 36);
    return text;
}

std::string_view withoutBraces(std::string_view text)
{
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        return text.substr(1, 36);
    return text;
}

// The value of one hex digit, or -1 for any other character; zero is a valid digit, so callers
// test for a negative result.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// uuidFromText's rule on bytes: exactly 36 characters, hyphenated, hex digits in
// either case. Reads the digits itself: this runs for every record of a document.
std::optional<QUuid> uuidFromAscii(std::string_view text)
{
    if (text.size() != 36)
        return std::nullopt;
    std::array<uchar, 16> bytes{};
    size_t digit = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return std::nullopt;
            continue;
        }
        const int value = hexValue(text[i]);
        if (value < 0)
            return std::nullopt;
        // Two digits make a byte, the high half first: “4f” stores 4, then 4 << 4 | 15 = 79. With
        // the four hyphens skipped, 32 digits fill the 16 bytes exactly.
        bytes[digit / 2] = uchar((bytes[digit / 2] << 4) | value);
        ++digit;
    }
    return QUuid::fromRfc4122(
        QByteArrayView(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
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

// The collected members point into the tape, so the ParsedJson must outlive the reader. The type
// is not checked here: a QJsonValue that is no object would read as an empty one, which is why
// readRecord goes through objectOf first.
JsonReader::JsonReader(const JsonNode& object, const SourceFiles* sourceFiles, int workers)
    : m_workers(workers), m_sourceFiles(sourceFiles)
{
    m_onTape = object.isTape();
    if (!m_onTape) {
        m_object = object.qtValue().toObject();
        return;
    }
    object.collectTapeMembers(m_members);
    if (const std::optional<QString> key = JsonNode::repeatedKey(m_members))
        throw repeatedKey(*key);
}

JsonNode JsonReader::find(QStringView key) const
{
    if (m_onTape)
        return JsonNode::findTapeMember(m_members, key);
    // QJsonObject::value gives an Undefined value for a missing key, so absence stays distinct
    // from null, as on the tape.
    return JsonNode(m_object.value(key));
}

JsonDecodingError JsonReader::repeatedKey(const QString& key)
{
    return JsonDecodingError(
        JsonDecodingError::DataCorrupted,
        QStringLiteral("an object with unique keys (“%1” appears more than once)").arg(key));
}

// Hands back its own argument, so the reference lasts only as long as the caller's node.
const JsonNode& JsonReader::objectOf(const JsonNode& value)
{
    if (value.type() != JsonNode::Type::Object)
        throw typeMismatch(QStringLiteral("an object"));
    return value;
}

QList<std::pair<QString, JsonNode>> JsonReader::membersOf(const JsonNode& value)
{
    // Checked before the members are handed out, because readMap inserts them into a QMap, where a
    // later duplicate would silently replace the earlier one.
    if (const std::optional<QString> key = objectOf(value).repeatedKey())
        throw repeatedKey(*key);
    return value.members();
}

QList<JsonNode> JsonReader::arrayOf(const JsonNode& value)
{
    if (value.type() != JsonNode::Type::Array)
        throw typeMismatch(QStringLiteral("an array"));
    return value.elements();
}

bool JsonReader::readBool(const JsonNode& value)
{
    if (value.type() != JsonNode::Type::Bool)
        throw typeMismatch(QStringLiteral("a Boolean"));
    return value.toBool();
}

QString JsonReader::readString(const JsonNode& value)
{
    if (value.type() != JsonNode::Type::String)
        throw typeMismatch(QStringLiteral("a string"));
    return value.toString();
}

double JsonReader::readDouble(const JsonNode& value)
{
    if (value.type() != JsonNode::Type::Number)
        throw typeMismatch(QStringLiteral("a number"));
    return value.toDouble();
}

qint64 JsonReader::readInteger(const JsonNode& value)
{
    if (value.type() != JsonNode::Type::Number)
        throw typeMismatch(QStringLiteral("an integer"));
    // The type check alone lets 2.5 through, as it is a Number; the empty result here rejects it.
    const std::optional<qint64> integer = value.toInteger();
    if (!integer)
        throw typeMismatch(QStringLiteral("an integer"));
    return *integer;
}

QUuid JsonReader::readUuid(const JsonNode& value)
{
    if (value.type() != JsonNode::Type::String)
        throw typeMismatch(QStringLiteral("a string"));
    // A valid identifier is ASCII, so its UTF-8 bytes on the tape are its characters
    // and no QString need be made of it; a text with other characters fails either way.
    std::optional<QUuid> uuid;
    if (const std::optional<std::string_view> utf8 = value.tapeText()) {
        uuid = uuidFromAscii(withoutBraces(*utf8));
    } else {
        const QString text = value.toString();
        uuid = uuidFromText(withoutBraces(text));
    }
    if (!uuid)
        throw JsonDecodingError(JsonDecodingError::DataCorrupted, QStringLiteral("a valid UUID"));
    return *uuid;
}

QByteArray JsonReader::readBytes(const JsonNode& value)
{
    const QString text = readString(value);
    if (!isPaddedBase64(text))
        throw JsonDecodingError(JsonDecodingError::DataCorrupted, QStringLiteral("valid Base64 data"));
    // toLatin1 loses nothing, since the check above leaves only ASCII characters.
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw JsonDecodingError(JsonDecodingError::DataCorrupted, QStringLiteral("valid Base64 data"));
    return decoded.decoded;
}

} // namespace tovalen
