#pragma once

#include "model/json/JsonNode.h"

#include <QByteArray>
#include <QJsonObject>

#include <memory>

namespace tovalen {

// A whole JSON document whose top level is an object, parsed by the fast parser.
// Texts that it refuses go through QJsonDocument, whose verdict and error texts stay
// the reference: what it accepts is read from its tree, what it refuses fails with
// its words. Only a document beyond the fast parser's size limit fails on its own.
class ParsedJson
{
public:
    // Throws JsonDecodingError: DataCorrupted for malformed JSON, TypeMismatch for a
    // top level that is not an object. The text is not kept: the tape holds copies of
    // its strings.
    static ParsedJson parse(QByteArray json);

    ParsedJson(ParsedJson&&) noexcept;
    ParsedJson& operator=(ParsedJson&&) noexcept;
    ~ParsedJson();

    // The top-level object; valid while this document lives.
    JsonNode root() const;
    // Whether the fast parser read it (and not QJsonDocument).
    bool isTape() const { return m_tape != nullptr; }

private:
    struct Tape;

    ParsedJson() = default;

    std::unique_ptr<Tape> m_tape;
    QJsonObject m_qtRoot;
};

} // namespace tovalen
