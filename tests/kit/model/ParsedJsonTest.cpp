/*
 * Checks that Website::decode, which can read from a fast parser's tape, gives the same result as
 * reading through JsonReader::parseDocument. Cases are run both ways and the outcomes compared as
 * strings, either the website encoded again or the error; ParsedJson::parse is asked separately
 * whether the tape was used, because the outcome does not show it. Other tests cover what a
 * QJsonObject cannot hold, such as repeated keys and file order, and the reading of many pages by
 * several workers. Many inputs are made by replacing a piece of text in the minimal document.
 */
#include "JsonTestDocuments.h"

#include "common/Error.h"
#include "model/Website.h"
#include "model/json/JsonDecodingError.h"
#include "model/json/JsonReader.h"
#include "model/json/ParsedJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <string>

namespace tovalen {
namespace {

using testing::minimalDocument;

// The minimal document as compact text with `fragment` put in place of `placeholder`
// (a value of the minimal document, spelled as QJsonDocument writes it).
QByteArray minimalWith(const QByteArray& placeholder, const QByteArray& fragment)
{
    // The placeholders have no space after the colon, so they match the compact form only. Just
    // the first occurrence is replaced.
    QByteArray text = QJsonDocument(minimalDocument()).toJson(QJsonDocument::Compact);
    const qsizetype at = text.indexOf(placeholder);
    EXPECT_GE(at, 0) << placeholder.toStdString();
    return text.replace(at, placeholder.size(), fragment);
}

// An unknown top-level key holding `raw`: its value is never read, but the text as a
// whole must still be accepted or refused as QJsonDocument does.
QByteArray withExtra(const QByteArray& raw)
{
    // The brace in the placeholder ties it to an object whose first key is pages. extra sorts
    // before pages, so the keys stay in order and the value is the only thing under test.
    return minimalWith("{\"pages\"", "{\"extra\":" + raw + ",\"pages\"");
}

// nested(3) is [[[]]]. Under withExtra the top-level object adds one level, so nested(1023) makes
// a document 1,024 deep.
QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

// How reading ended: the website's bytes, or the error's domain, code and text.
std::string outcome(const std::function<Website()>& read)
{
    // Exceptions other than Error are not caught and fail the test by themselves.
    try {
        // Encoding the website again makes one string of it, so a field read differently shows as
        // different bytes.
        return "ok " + read().encode().toStdString();
    } catch (const Error& error) {
        return QString(error.domain() + u" " + QString::number(error.code()) + u" " + error.text())
            .toStdString();
    }
}

struct ReadingCase
{
    const char* name;
    QByteArray json;
    // Read from the fast parser's tape, not from QJsonDocument's tree.
    bool onTape;
};

TEST(ParsedJson, EveryTextReadsExactlyAsQJsonDocumentReadsIt)
{
    const QByteArray title = "\"title\":\"Site\"";
    const QByteArray fontSize = "\"fontSize\":18";
    const QByteArray componentID = "\"id\":\"5A4C2B1E-0000-4000-8000-000000000001\"";
    // The last field is false both for a text that parse refuses and for one it accepts without a
    // tape. Some limits sit side by side: 18446744073709551615 stays on the tape and one more does
    // not; 1,024 levels do and 1,025 do not.
    const QList<ReadingCase> cases = {
        {"the minimal document", minimalWith(title, title), true},
        {"pretty-printed", QJsonDocument(minimalDocument()).toJson(), true},
        {"negative zero", minimalWith(fontSize, "\"fontSize\":-0.0"), false},
        {"integer in exponent form", minimalWith(fontSize, "\"fontSize\":1E2"), true},
        {"largest unsigned 64 bits", minimalWith(fontSize, "\"fontSize\":18446744073709551615"), true},
        {"beyond 64 bits", minimalWith(fontSize, "\"fontSize\":18446744073709551616"), false},
        {"heading level beyond signed 64 bits",
         minimalWith(fontSize, "\"fontSize\":1,\"headingLevel\":9223372036854775808"), true},
        {"heading level at the signed limit",
         minimalWith(fontSize, "\"fontSize\":1,\"headingLevel\":-9223372036854775808"), true},
        {"heading level 2.0", minimalWith(fontSize, "\"fontSize\":1,\"headingLevel\":2.0"), true},
        {"smallest subnormal", minimalWith(fontSize, "\"fontSize\":5e-324"), true},
        {"underflow to zero", minimalWith(fontSize, "\"fontSize\":2e-324"), false},
        {"underflow in an unknown key", withExtra("[1,{\"a\":1e-400}]"), false},
        {"zero as 0.0", minimalWith(fontSize, "\"fontSize\":0.0"), false},
        {"overflow", withExtra("1e400"), false},
        {"number ending in a point", withExtra("1."), false},
        {"number starting with a point", withExtra(".5"), false},
        {"leading zero", withExtra("01"), false},
        {"plus sign", withExtra("+1"), false},
        {"upper-case literal", withExtra("TRUE"), false},
        {"tab inside a string", minimalWith(title, "\"title\":\"a\tb\""), false},
        {"control character inside a string", minimalWith(title, "\"title\":\"a\x01z\""), false},
        {"escaped NUL", minimalWith(title, "\"title\":\"a\\u0000b\""), true},
        {"escaped surrogate pair", minimalWith(title, "\"title\":\"\\ud83d\\ude00\""), true},
        {"lone escaped surrogate", minimalWith(title, "\"title\":\"a\\ud800b\""), false},
        {"unknown escape", minimalWith(title, "\"title\":\"a\\xb\""), false},
        {"UTF-8 title", minimalWith(title, "\"title\":\"Caf\xc3\xa9 \xf0\x9f\x8d\xb0\""), true},
        {"noncharacter", minimalWith(title, "\"title\":\"\xef\xbf\xbf\""), true},
        {"encoded surrogate", minimalWith(title, "\"title\":\"\xed\xa0\x80\""), false},
        {"overlong encoding", minimalWith(title, "\"title\":\"\xc0\x80\""), false},
        {"byte order mark", "\xef\xbb\xbf" + minimalWith(title, title), false},
        {"garbage after the document", minimalWith(title, title) + "x", false},
        {"NUL after the document", minimalWith(title, title) + QByteArray(1, '\0'), false},
        {"form feed after the document", minimalWith(title, title) + "\f", false},
        {"unterminated", minimalWith(title, title).chopped(1), false},
        {"empty", "", false},
        {"top-level array", "[]", false},
        {"top-level number", "5", false},
        {"top-level string", "\"x\"", false},
        {"nested 1,023 deep", withExtra(nested(1022)), true},
        {"nested 1,024 deep", withExtra(nested(1023)), true},
        {"nested 1,025 deep", withExtra(nested(1024)), false},
        {"nested 100,000 deep", withExtra(nested(100000)), false},
        {"title not a string", minimalWith(title, "\"title\":[\"Site\"]"), true},
        {"title null", minimalWith(title, "\"title\":null"), true},
        {"unsorted keys", minimalWith("{\"pages\"", "{\"zone\":2,\"pages\""), true},
        {"identifier in lower case",
         minimalWith(componentID, "\"id\":\"5a4c2b1e-09af-4bcd-8e0f-a1b2c3d4e5f6\""), true},
        {"identifier in braces",
         minimalWith(componentID, "\"id\":\"{5A4C2B1E-09AF-4BCD-8E0F-A1B2C3D4E5F6}\""), true},
        {"identifier with a letter beyond F",
         minimalWith(componentID, "\"id\":\"5A4C2B1E-0000-4000-8000-00000000000G\""), true},
        {"identifier with a hyphen moved",
         minimalWith(componentID, "\"id\":\"5A4C2B1E0-000-4000-8000-000000000001\""), true},
        {"identifier of 36 bytes with an accent",
         minimalWith(componentID, "\"id\":\"5A4C2B1E-0000-4000-8000-0000000000\xc3\xa9\""), true},
        {"identifier of 36 characters with an accent",
         minimalWith(componentID, "\"id\":\"5A4C2B1E-0000-4000-8000-00000000000\xc3\xa9\""), true},
        {"identifier in braces with one missing",
         minimalWith(componentID, "\"id\":\"{5A4C2B1E-0000-4000-8000-000000000001\""), true},
    };
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fast = [&] { return Website::decode(c.json, MediaAsset::SourceFiles()); };
        const auto reference = [&] {
            return Website::fromJson(JsonReader(JsonReader::parseDocument(c.json), nullptr));
        };
        // Equal refusals pass too, since the error's domain, code and text are part of the string.
        EXPECT_EQ(outcome(fast), outcome(reference));
        bool onTape = false;
        try {
            // parse throws for a refused text, which leaves onTape false; the error itself was
            // compared above.
            onTape = ParsedJson::parse(c.json).isTape();
        } catch (const Error&) {
        }
        EXPECT_EQ(onTape, c.onTape);
    }
}

// A valid table record whose column sizes are `columnSizes`.
QByteArray tableWith(const QByteArray& columnSizes)
{
    // columnSizes is pasted in as raw text, so it can have repeated or unsorted keys, which a
    // QJsonObject would merge or sort.
    return "{\"cells\":[[\"a\"]],\"headerRow\":true,\"padding\":1,\"borderWidth\":1,"
           "\"background\":\"#FFFFFF\",\"headerBackground\":\"#FFFFFF\",\"borderColor\":\"#FFFFFF\","
           "\"columnSizes\":" +
           columnSizes + "}";
}

// Map entries are read in key order, as QJsonObject keeps them, so the first bad
// entry named by the error is the same whatever order the file has.
TEST(ParsedJson, MapsReportTheFirstBadEntryInKeyOrder)
{
    // Both b and a hold strings where numbers belong. b comes first in the file, but a comes first
    // in key order, so a has to be named.
    const QByteArray table = tableWith("{\"b\":\"x\",\"a\":\"y\",\"c\":3}");
    const QByteArray json = minimalWith("\"fontSize\":18", "\"fontSize\":18,\"tableData\":" + table);
    try {
        Website::decode(json, MediaAsset::SourceFiles());
        FAIL() << "a string column size was accepted";
    } catch (const JsonDecodingError& error) {
        EXPECT_EQ(error.path(), "pages[0].sections[0].components[0].tableData.columnSizes.a");
    }
}

TEST(ParsedJson, AKeyHeldTwiceIsRefusedWithItsPlace)
{
    // Written as text because a QJsonObject keeps one value per key. path names the object that
    // holds the key twice, empty for the top level, while the key itself is looked for in the
    // message. In the unsorted case link and caption stand between the two fontSize keys, so
    // comparing neighbours in file order would not find the repeat.
    const struct
    {
        const char* name;
        QByteArray json;
        const char* path;
        const char* key;
    } cases[] = {
        {"top level", minimalWith("\"title\":\"Site\"", "\"title\":\"Site\",\"title\":\"Other\""), "",
         "title"},
        {"component", minimalWith("\"fontSize\":18", "\"fontSize\":18,\"fontSize\":19"),
         "pages[0].sections[0].components[0]", "fontSize"},
        {"unsorted with a repeat",
         minimalWith("\"fontSize\":18", "\"fontSize\":18,\"link\":\"x\",\"caption\":\"y\",\"fontSize\":1"),
         "pages[0].sections[0].components[0]", "fontSize"},
        {"map",
         minimalWith("\"fontSize\":18", "\"fontSize\":18,\"tableData\":" + tableWith("{\"0\":1,\"0\":2}")),
         "pages[0].sections[0].components[0].tableData.columnSizes", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Website::decode(c.json, MediaAsset::SourceFiles());
            // Unlike FAIL, this does not return, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const JsonDecodingError& error) {
            EXPECT_EQ(error.decodingCode(), JsonDecodingError::DataCorrupted);
            EXPECT_EQ(error.path().toStdString(), c.path);
            EXPECT_TRUE(
                error.text().contains(u"“" + QString::fromLatin1(c.key) + u"” appears more than once"))
                << error.text().toStdString();
        }
    }
}

// The minimal document with `count` pages, each with its own identifier, as text.
QJsonObject withPages(int count)
{
    const QJsonObject page = minimalDocument()["pages"].toArray().at(0).toObject();
    QJsonArray pages;
    // The last group is a 1 and the index padded to 11 digits, 12 in all: page 35 ends in
    // 100000000035.
    for (int i = 0; i < count; ++i)
        pages.append(testing::withValue(
            page, {"id"}, QStringLiteral("5A4C2B1E-0000-4000-8000-1%1").arg(i, 11, 10, QLatin1Char('0'))));
    return testing::withValue(minimalDocument(), {"pages"}, pages);
}

// Enough pages that they are read on several threads: what is read, and which fault
// is reported when several pages have one, is still what reading them in turn gives.
TEST(ParsedJson, ManyPagesReadAsOneByOne)
{
    // Pages 33, 35 and 60 are given faults. When all three are present the error must name page
    // 33, the lowest, whichever worker meets a fault first.
    const QStringList title = {"pages", "35", "title"};
    const QStringList fontSize = {"pages", "33", "sections", "0", "components", "0", "fontSize"};
    const QStringList kind = {"pages", "60", "sections", "0", "components", "0", "kind"};
    const struct
    {
        const char* name;
        QJsonObject document;
        const char* path;
    } cases[] = {
        {"all valid", withPages(80), ""},
        {"a missing title", testing::withValue(withPages(80), title, QJsonValue::Undefined),
         "pages[35].title"},
        {"faults in three pages",
         testing::withValue(
             testing::withValue(testing::withValue(withPages(80), title, QJsonValue::Undefined), fontSize,
                                "big"),
             kind, "Heading"),
         "pages[33].sections[0].components[0].fontSize"},
        {"a fault in the last page", testing::withValue(withPages(80), {"pages", "79", "id"}, "home"),
         "pages[79].id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray json = QJsonDocument(c.document).toJson();
        // Makes sure the comparison below is not between two readings from a tree.
        ASSERT_TRUE(ParsedJson::parse(json).isTape());
        const auto reference = [&] {
            return Website::fromJson(JsonReader(JsonReader::parseDocument(json), nullptr));
        };
        // The number of workers must not show in the result, so each count has to give the
        // reference outcome.
        for (const int workers : {1, 2, 8, 0}) {
            SCOPED_TRACE(workers);
            EXPECT_EQ(outcome([&] { return Website::decode(json, MediaAsset::SourceFiles(), workers); }),
                      outcome(reference));
        }
        const auto fast = [&] { return Website::decode(json, MediaAsset::SourceFiles()); };
        try {
            // A faulty document that is accepted fails on the path check that follows, because its
            // expected path is not empty; a refused one has its path compared in the handler.
            EXPECT_EQ(fast().pages.size(), 80);
            EXPECT_STREQ(c.path, "");
        } catch (const JsonDecodingError& error) {
            EXPECT_EQ(error.path().toStdString(), c.path);
        }
    }
}

TEST(ParsedJson, ReadingThenWritingGivesTheSameBytes)
{
    const Website website = testing::fullWebsite({"first image", "second image", "third"});
    const QByteArray written = website.encode();
    // The writer's own output has to stay on the tape; otherwise the round trip would test another
    // way of reading.
    ASSERT_TRUE(ParsedJson::parse(written).isTape());
    // The media bytes are not in the text, so they are handed over separately, taken from the
    // website that was written.
    EXPECT_EQ(Website::decode(written, testing::sourceFilesOf(website)).encode(), written);
}

} // namespace
} // namespace tovalen
