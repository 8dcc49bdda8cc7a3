/*
 * Compares compactJsonLength, which works from the indented form of a JSON document, with the size
 * of the compact form that Qt writes for the same value. The cases aim at text that looks like
 * layout: spaces, colons and escaped quotes inside strings must be counted, the indentation around
 * them not.
 */
#include "model/json/CompactJsonLength.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tovalen;

TEST(CompactJsonLength, IsTheLengthOfTheCompactForm)
{
    struct Case
    {
        const char* name;
        QJsonObject value;
    };
    // A text ending in a backslash is written with two before its closing quote, so a quote after
    // a backslash isn't always an escaped one.
    const Case cases[] = {
        {"empty object", {}},
        {"spaces inside a text", {{"title", "a  b   c "}}},
        {"a key's colon and space inside a text", {{"k", "x\": y"}}},
        {"a backslash before the closing quote", {{"k", "ends in \\"}, {"l", " after "}}},
        {"an escaped quote after a backslash", {{"k", "a\\\" : b"}}},
        {"line breaks and tabs in a text", {{"k", "one\ntwo\tthree\r"}}},
        {"non-ASCII text", {{"k", "Grüße — ✓ 😀 "}}},
        {"a key with spaces", {{"a key : x", 1}}},
        {"numbers, booleans and null", {{"a", 1.5}, {"b", -0.0}, {"c", true}, {"d", QJsonValue()}}},
        {"empty and nested containers",
         {{"a", QJsonArray()},
          {"b", QJsonObject()},
          {"c", QJsonArray{QJsonArray{1, " "}, QJsonObject{{"d", "e f"}}}}}},
    };
    for (const Case& c : cases) {
        const QJsonDocument document(c.value);
        // Both sides count UTF-8 bytes, not characters, which matters for the non-ASCII case.
        EXPECT_EQ(compactJsonLength(document.toJson(QJsonDocument::Indented)),
                  document.toJson(QJsonDocument::Compact).size())
            << c.name;
    }
}
