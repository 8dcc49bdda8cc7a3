#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace tovalen {

// One value of a parsed JSON document, from either tree the system reads: the fast
// parser's tape (ParsedJson) or a QJsonValue (texts the fast parser refuses, and
// records built in memory). Both answer alike: numbers read as QJsonValue reads them.
// A tape node is valid while its ParsedJson lives.
class JsonNode
{
public:
    enum class Type
    {
        Undefined,
        Null,
        Bool,
        Number,
        String,
        Array,
        Object,
    };

    // The tape's own representation of a value, kept opaque so that only the two
    // files that parse and read the tape see the parser.
    using TapeValue = std::array<std::byte, 16>;
    // A member of a tape object: its key as UTF-8 (inside the tape) and its value.
    struct TapeMember
    {
        std::string_view key;
        TapeValue value;
    };
    using TapeMembers = QVarLengthArray<TapeMember, 32>;

    // Undefined: a key that is not there.
    JsonNode() = default;
    explicit JsonNode(QJsonValue value) : m_qt(std::move(value)), m_source(Source::Qt) {}
    static JsonNode fromTape(const TapeValue& value)
    {
        JsonNode node;
        node.m_tape = value;
        node.m_source = Source::Tape;
        return node;
    }

    bool isTape() const { return m_source == Source::Tape; }
    // The QJsonValue of a node that is not on the tape.
    QJsonValue qtValue() const { return m_qt.value_or(QJsonValue(QJsonValue::Undefined)); }

    Type type() const;
    bool toBool() const;
    QString toString() const;
    // The UTF-8 text of a string on the tape, inside the tape; none for other nodes.
    std::optional<std::string_view> tapeText() const;
    // As QJsonValue::toDouble; a negative zero reads as zero, as QJsonDocument has it.
    double toDouble() const;
    // As QJsonValue::toInteger: none for a fraction or a number beyond 64 bits.
    std::optional<qint64> toInteger() const;
    // The elements of an array in order.
    QList<JsonNode> elements() const;
    // The members of an object, sorted by key as QJsonObject keeps them.
    QList<std::pair<QString, JsonNode>> members() const;
    // The members of a tape object in document order (nothing for other nodes).
    void collectTapeMembers(TapeMembers& members) const;
    // The member under `key` among a tape object's members; undefined when there is none.
    static JsonNode findTapeMember(const TapeMembers& members, QStringView key);
    // A key that the object holds more than once (QJsonDocument keeps only its last
    // value, so a QJsonValue object never has one).
    std::optional<QString> repeatedKey() const;
    static std::optional<QString> repeatedKey(const TapeMembers& members);

private:
    enum class Source : unsigned char
    {
        None,
        Tape,
        Qt,
    };

    TapeValue m_tape{};
    std::optional<QJsonValue> m_qt;
    Source m_source = Source::None;
};

} // namespace tovalen
