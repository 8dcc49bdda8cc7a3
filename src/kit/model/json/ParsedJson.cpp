#include "model/json/ParsedJson.h"

#include "model/json/JsonDecodingError.h"
#include "model/json/JsonReader.h"
#include "model/json/JsonTape.h"

namespace tovalen {

// The parsed document alone: the parser's own buffers are gone before the model is
// made of it.
struct ParsedJson::Tape
{
    simdjson::dom::document document;
    simdjson::dom::element root;
};

namespace {

// QJsonDocument refuses a number that is not zero but rounds to zero; the fast parser
// reads it as 0. Written documents hold zero as the integer 0, so a floating-point
// zero is rare and sends the text to QJsonDocument for its verdict.
bool holdsFloatingZero(const simdjson::dom::element& value)
{
    switch (value.type()) {
    case simdjson::dom::element_type::DOUBLE:
        return double(value) == 0;
    case simdjson::dom::element_type::ARRAY:
        for (const simdjson::dom::element item : simdjson::dom::array(value)) {
            if (holdsFloatingZero(item))
                return true;
        }
        return false;
    case simdjson::dom::element_type::OBJECT:
        for (const simdjson::dom::key_value_pair member : simdjson::dom::object(value)) {
            if (holdsFloatingZero(member.value))
                return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace

ParsedJson::ParsedJson(ParsedJson&&) noexcept = default;
ParsedJson& ParsedJson::operator=(ParsedJson&&) noexcept = default;
ParsedJson::~ParsedJson() = default;

ParsedJson ParsedJson::parse(const QByteArray& json)
{
    ParsedJson parsed;
    if (size_t(json.size()) > simdjson::SIMDJSON_MAXSIZE_BYTES)
        throw JsonDecodingError(JsonDecodingError::DataCorrupted,
                                QStringLiteral("valid JSON (a document of at most 4 GB)"));
    auto tape = std::make_unique<Tape>();
    // The parser reads a little beyond the text; spare capacity saves it a copy.
    const bool padded = json.capacity() - json.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    simdjson::error_code error = simdjson::SUCCESS;
    {
        simdjson::dom::parser parser;
        error = parser
                    .parse_into_document(tape->document, reinterpret_cast<const uint8_t*>(json.constData()),
                                         size_t(json.size()), !padded)
                    .get(tape->root);
    }
    if (error == simdjson::SUCCESS && tape->root.is_object() && !holdsFloatingZero(tape->root)) {
        parsed.m_tape = std::move(tape);
        return parsed;
    }
    parsed.m_qtRoot = JsonReader::parseDocument(json);
    return parsed;
}

JsonNode ParsedJson::root() const
{
    if (m_tape)
        return JsonNode::fromTape(JsonTape::value(m_tape->root));
    return JsonNode(QJsonValue(m_qtRoot));
}

} // namespace tovalen
