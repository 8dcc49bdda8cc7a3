/*
 * Gives one way of reading JSON values held either as a QJsonValue or as an element on a simdjson
 * tape. Each accessor branches on the source, and the lists of elements and members wrap the
 * children as nodes of the same source. For tape objects, the members can be collected once and
 * then passed to both the key lookup and the check for repeated keys. Collected keys and tape
 * texts are views into the parsed document, so they must not outlive it.
 */
#include "model/json/JsonNode.h"

#include "model/json/JsonTape.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

namespace tovalen {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Keys of the records are ASCII literals; a key with other characters never equals one.
bool sameKey(std::string_view utf8, QStringView key)
{
    // Bytes are compared with UTF-16 units, which count alike for ASCII, so differing lengths
    // settle it before any character is read.
    if (qsizetype(utf8.size()) != key.size())
        return false;
    for (qsizetype i = 0; i < key.size(); ++i) {
        // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended where
        // char is signed.
        if (char16_t(static_cast<unsigned char>(utf8[size_t(i)])) != key[i].unicode())
            return false;
    }
    return true;
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// QJsonValue::toInteger's rule for a double: integral and within 64 bits.
std::optional<qint64> integralValue(double value)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    // The bounds differ because -2^63 fits a qint64 and 2^63 is one too many. Testing before the
    // cast matters, as converting a double out of range is undefined. So 3.0 gives 3, and 3.5
    // gives none.
    if (!std::isfinite(value) || std::trunc(value) != value || value < -limit || value >= limit)
        return std::nullopt;
    return qint64(value);
}

} // namespace

JsonNode::Type JsonNode::type() const
{
    switch (m_source) {
    case Source::None:
        return Type::Undefined;
    case Source::Qt:
        switch (m_qt->type()) {
        case QJsonValue::Null:
            return Type::Null;
        case QJsonValue::Bool:
            return Type::Bool;
        case QJsonValue::Double:
            return Type::Number;
        case QJsonValue::String:
            return Type::String;
        case QJsonValue::Array:
            return Type::Array;
        case QJsonValue::Object:
            return Type::Object;
        case QJsonValue::Undefined:
            break;
        }
        return Type::Undefined;
    case Source::Tape:
        break;
    }
    switch (JsonTape::element(m_tape).type()) {
    case element_type::ARRAY:
        return Type::Array;
    case element_type::OBJECT:
        return Type::Object;
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE:
        return Type::Number;
    case element_type::STRING:
        return Type::String;
    case element_type::BOOL:
        return Type::Bool;
    case element_type::NULL_VALUE:
        break;
    }
    return Type::Null;
}

bool JsonNode::toBool() const
{
    if (!isTape())
        return m_qt->toBool();
    // An element that is not a boolean reads as false.
    bool value = false;
    return JsonTape::element(m_tape).get(value) == simdjson::SUCCESS && value;
}

QString JsonNode::toString() const
{
    if (!isTape())
        return m_qt->toString();
    std::string_view text;
    if (JsonTape::element(m_tape).get(text) != simdjson::SUCCESS)
        return QString();
    return fromUtf8(text);
}

// Hands out the text without converting it to a QString. None means a node that is not on the tape
// or an element that is not a string.
std::optional<std::string_view> JsonNode::tapeText() const
{
    std::string_view text;
    if (!isTape() || JsonTape::element(m_tape).get(text) != simdjson::SUCCESS)
        return std::nullopt;
    return text;
}

double JsonNode::toDouble() const
{
    if (!isTape())
        return m_qt->toDouble();
    const element value = JsonTape::element(m_tape);
    switch (value.type()) {
    case element_type::INT64:
        return double(int64_t(value));
    case element_type::UINT64:
        return double(uint64_t(value));
    case element_type::DOUBLE: {
        const double number = double(value);
        // Negative zero also equals 0, so it comes out as plain 0.0.
        return number == 0 ? 0.0 : number;
    }
    default:
        return 0;
    }
}

std::optional<qint64> JsonNode::toInteger() const
{
    if (!isTape()) {
        // toInteger answers its fallback for a fraction or a number beyond 64 bits; two
        // different fallbacks tell that apart from a stored value equal to one of them.
        const qint64 first = m_qt->toInteger(0);
        // A stored 1 answers 1 both times, while 1.5 answers 0 and then 1.
        if (first != m_qt->toInteger(1))
            return std::nullopt;
        return first;
    }
    const element value = JsonTape::element(m_tape);
    switch (value.type()) {
    case element_type::INT64:
        return qint64(int64_t(value));
    case element_type::DOUBLE:
        return integralValue(double(value));
    default:
        // An unsigned value on the tape is beyond the signed 64-bit range.
        return std::nullopt;
    }
}

QList<JsonNode> JsonNode::elements() const
{
    QList<JsonNode> list;
    if (!isTape()) {
        const QJsonArray array = m_qt->toArray();
        list.reserve(array.size());
        for (const QJsonValue& value : array)
            list.append(JsonNode(value));
        return list;
    }
    simdjson::dom::array array;
    if (JsonTape::element(m_tape).get(array) != simdjson::SUCCESS)
        return list;
    list.reserve(qsizetype(array.size()));
    for (const element value : array)
        list.append(fromTape(JsonTape::value(value)));
    return list;
}

QList<std::pair<QString, JsonNode>> JsonNode::members() const
{
    QList<std::pair<QString, JsonNode>> list;
    if (!isTape()) {
        const QJsonObject object = m_qt->toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            list.append({it.key(), JsonNode(it.value())});
        return list;
    }
    simdjson::dom::object object;
    if (JsonTape::element(m_tape).get(object) != simdjson::SUCCESS)
        return list;
    for (const simdjson::dom::key_value_pair member : object)
        list.append({fromUtf8(member.key), fromTape(JsonTape::value(member.value))});
    // The tape keeps the order of the document, whereas a QJsonObject iterates by key; sorting
    // gives both sources the same order. The sort is stable, so repeated keys, which stay in the
    // list, keep their written order.
    const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(list.begin(), list.end(), byKey))
        std::stable_sort(list.begin(), list.end(), byKey);
    return list;
}

// Appends in document order without clearing the list first, and adds nothing for a node that is
// not a tape object.
void JsonNode::collectTapeMembers(TapeMembers& members) const
{
    simdjson::dom::object object;
    if (!isTape() || JsonTape::element(m_tape).get(object) != simdjson::SUCCESS)
        return;
    for (const simdjson::dom::key_value_pair member : object)
        members.append({member.key, JsonTape::value(member.value)});
}

// A linear search in which the first match wins, so with a repeated key the earliest member in the
// list is the one found. A key that is not there gives a default-constructed node.
JsonNode JsonNode::findTapeMember(const TapeMembers& members, QStringView key)
{
    for (const TapeMember& member : members) {
        if (sameKey(member.key, key))
            return fromTape(member.value);
    }
    return JsonNode();
}

// A node that is not a tape object collects no members and so reports no repeated key.
std::optional<QString> JsonNode::repeatedKey() const
{
    TapeMembers members;
    collectTapeMembers(members);
    return repeatedKey(members);
}

std::optional<QString> JsonNode::repeatedKey(const TapeMembers& members)
{
    // Written documents have their keys sorted, so one pass usually settles it.
    if (std::adjacent_find(members.begin(), members.end(), [](const TapeMember& a, const TapeMember& b) {
            // Looks for neighbours that are equal or out of order. Keys a, b, c rise strictly, so
            // none can repeat and the search ends here; b, a, c goes on to the sorted copy
            // although nothing repeats.
            return !(a.key < b.key);
        }) == members.end())
        return std::nullopt;
    // Only the keys are copied and sorted, since the members must keep their order for the caller.
    // Sorting brings equal keys together wherever they stood.
    std::vector<std::string_view> keys;
    keys.reserve(size_t(members.size()));
    for (const TapeMember& member : members)
        keys.push_back(member.key);
    std::sort(keys.begin(), keys.end());
    const auto repeated = std::adjacent_find(keys.begin(), keys.end());
    if (repeated == keys.end())
        return std::nullopt;
    // With several repeated keys, this is the first in byte order, not the first in the document.
    return fromUtf8(*repeated);
}

} // namespace tovalen
