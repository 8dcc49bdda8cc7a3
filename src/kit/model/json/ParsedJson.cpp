#include "model/json/ParsedJson.h"

#include "common/ByteBuffer.h"
#include "model/json/JsonDecodingError.h"
#include "model/json/JsonReader.h"
#include "model/json/JsonTape.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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
// zero is rare and sends the text to QJsonDocument for its verdict. The tape is read
// word by word (its layout is the parser's documented one) rather than as a tree: this
// runs on every document opened.
bool holdsFloatingZero(const simdjson::dom::document& document)
{
    const uint64_t* tape = document.tape.get();
    // The root word holds the index just past the last word.
    const size_t end = size_t(tape[0] & simdjson::internal::JSON_VALUE_MASK);
    for (size_t index = 1; index < end; ++index) {
        switch (char(tape[index] >> 56)) {
        case 'd': {
            double number = 0;
            std::memcpy(&number, &tape[++index], sizeof number);
            if (number == 0)
                return true;
            break;
        }
        case 'l':
        case 'u':
            // The number is in the next word.
            ++index;
            break;
        default:
            break;
        }
    }
    return false;
}

// The parser's buffers, made before it touches them, so that the large ones can take
// huge pages (see ByteBuffer::adviseLargePages): for a large document the parser
// writes tens of megabytes of fresh memory. The sizes advised are the least the
// parser allocates for `length` bytes of text.
simdjson::error_code allocateWithLargePages(simdjson::dom::parser& parser, simdjson::dom::document& document,
                                            size_t length)
{
    if (length < simdjson::dom::MINIMAL_DOCUMENT_CAPACITY)
        return simdjson::SUCCESS; // the parser's own minimum, allocated as it parses
    simdjson::error_code error = parser.allocate(length);
    if (error == simdjson::SUCCESS)
        error = document.allocate(length);
    if (error != simdjson::SUCCESS)
        return error;
    const auto advise = [](const void* buffer, size_t bytes) {
        ByteBuffer::adviseLargePages(buffer, qsizetype(std::min<size_t>(bytes, size_t(PTRDIFF_MAX))));
    };
    advise(parser.implementation->structural_indexes.get(), length * sizeof(uint32_t));
    advise(document.tape.get(), length * sizeof(uint64_t));
    advise(document.string_buf.get(), length);
    return simdjson::SUCCESS;
}

} // namespace

ParsedJson::ParsedJson(ParsedJson&&) noexcept = default;
ParsedJson& ParsedJson::operator=(ParsedJson&&) noexcept = default;
ParsedJson::~ParsedJson() = default;

ParsedJson ParsedJson::parse(QByteArray json)
{
    ParsedJson parsed;
    if (size_t(json.size()) > simdjson::SIMDJSON_MAXSIZE_BYTES)
        throw JsonDecodingError(JsonDecodingError::DataCorrupted,
                                QStringLiteral("valid JSON (a document of at most 4 GB)"));
    auto tape = std::make_unique<Tape>();
    // The parser reads a little beyond the text; spare room after it saves a copy.
    const bool padded = ByteBuffer::roomAfter(json) >= qsizetype(simdjson::SIMDJSON_PADDING);
    simdjson::error_code error = simdjson::SUCCESS;
    {
        simdjson::dom::parser parser;
        error = allocateWithLargePages(parser, tape->document, size_t(json.size()));
        if (error == simdjson::SUCCESS)
            error =
                parser
                    .parse_into_document(tape->document, reinterpret_cast<const uint8_t*>(json.constData()),
                                         size_t(json.size()), !padded)
                    .get(tape->root);
    }
    if (error == simdjson::SUCCESS && tape->root.is_object() && !holdsFloatingZero(tape->document)) {
        parsed.m_tape = std::move(tape);
        // The tape holds its own copies of the strings: the text's pages can go before
        // the model is made of the tape.
        ByteBuffer::discard(json);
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
