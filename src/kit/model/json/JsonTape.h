#pragma once

// The bridge between JsonNode's opaque tape values and the fast parser; included only
// by the files that parse and read the tape.
#include "model/json/JsonNode.h"

#include <simdjson.h>

#include <cstring>
#include <type_traits>

namespace tovalen::JsonTape {

static_assert(sizeof(simdjson::dom::element) == sizeof(JsonNode::TapeValue));
static_assert(std::is_trivially_copyable_v<simdjson::dom::element>);

inline JsonNode::TapeValue value(const simdjson::dom::element& element)
{
    JsonNode::TapeValue value;
    std::memcpy(value.data(), &element, sizeof element);
    return value;
}

inline simdjson::dom::element element(const JsonNode::TapeValue& value)
{
    simdjson::dom::element element;
    std::memcpy(&element, value.data(), sizeof element);
    return element;
}

} // namespace tovalen::JsonTape
