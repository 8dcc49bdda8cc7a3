/*
 * Checks how a website is read from JSON and written back to it. Most reading tests start from one
 * minimal valid document, change a value at a path and compare the outcome word that
 * decodingOutcome returns; others call Website::decode directly, to look at the exception or at
 * the object it returns. The writing tests build a Website in memory, encode it and search the
 * bytes or parse them again. The round-trip tests join both halves: what encode wrote must decode
 * to an equal website and encode to the same bytes once more.
 */
#include "JsonTestDocuments.h"

#include "common/FileError.h"
#include "model/Website.h"
#include "model/json/JsonDecodingError.h"
#include "model/json/JsonEncodingError.h"
#include "model/json/JsonReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tovalen {
namespace {

using testing::decodingOutcome;
using testing::minimalDocument;
using testing::withValue;

// Each step is an object key or an array position written as a string. The tests that use these
// paths rely on minimalDocument holding a page with a section and a component.
const QStringList componentPath = {"pages", "0", "sections", "0", "components", "0"};
const QStringList sectionPath = {"pages", "0", "sections", "0"};

QStringList under(const QStringList& base, const QString& key)
{
    return base + QStringList{key};
}

// Malformed bytes give an empty object here instead of an error, so a test that uses this sees
// missing keys.
QJsonObject parsed(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

TEST(WebsiteJson, BadVersionIsACorruptFileBeforeAnythingElseIsRead)
{
    // 0 and 3 lie just outside the versions that can be read, which are 1 and 2, and -1 covers a
    // negative number.
    for (int version : {0, 3, -1}) {
        // Every other key is wrong too; the version decides first.
        const QJsonObject document{{"version", version}, {"title", 5}, {"pages", "none"}, {"assets", true}};
        EXPECT_EQ(decodingOutcome(document), "corrupt-file") << version;
    }
    // An Undefined value takes the key out of the document, while a null QJsonValue leaves the key
    // in place with null as its value. The two lead to different errors.
    const QJsonObject noVersion = withValue(minimalDocument(), {"version"}, QJsonValue::Undefined);
    EXPECT_EQ(decodingOutcome(noVersion), "key-not-found");
    // A version that is absent, a string or a fraction fails as an ordinary decoding error; it
    // takes a whole number outside the range to make the file count as corrupt.
    EXPECT_EQ(decodingOutcome(withValue(minimalDocument(), {"version"}, "2")), "type-mismatch");
    EXPECT_EQ(decodingOutcome(withValue(minimalDocument(), {"version"}, 2.5)), "type-mismatch");
    EXPECT_EQ(decodingOutcome(withValue(minimalDocument(), {"version"}, 1)), "ok");
}

TEST(WebsiteJson, CorruptFileAndDecodingErrorsAreDistinctTypesWithDomainCodeAndText)
{
    // FAIL returns from the test, so a decode that does not throw cannot pass unnoticed. The
    // exception is caught by hand because its contents are checked, not just its type.
    try {
        Website::decode(R"({"version": 3})", MediaAsset::SourceFiles());
        FAIL() << "version 3 was accepted";
    } catch (const FileError& error) {
        // FileError has a member called domain that hides the domain() function of its base class,
        // so the cast is needed to reach the function.
        EXPECT_EQ(static_cast<const Error&>(error).domain(), FileError::domain);
        EXPECT_EQ(error.code(), FileError::ReadCorruptFile);
        EXPECT_FALSE(error.text().isEmpty());
    }
    const QJsonObject document = withValue(minimalDocument(), under(componentPath, "fontSize"), "big");
    try {
        Website::decode(QJsonDocument(document).toJson(), MediaAsset::SourceFiles());
        FAIL() << "a string font size was accepted";
    } catch (const JsonDecodingError& error) {
        EXPECT_EQ(error.domain(), JsonDecodingError::domainName);
        // Code that looks only at domain and code can still tell the two kinds of failure apart.
        EXPECT_NE(error.domain(), FileError::domain);
        EXPECT_EQ(error.code(), JsonDecodingError::TypeMismatch);
        // The path in the error puts array positions in brackets and joins keys with dots, unlike
        // the list of strings the test used to place the bad value.
        EXPECT_EQ(error.path(), "pages[0].sections[0].components[0].fontSize");
        EXPECT_TRUE(error.text().contains(error.path())) << error.text().toStdString();
    }
}

TEST(WebsiteJson, MinimalDocumentReadsWithTheFourReadingDefaults)
{
    const Website website = Website::decode(QJsonDocument(minimalDocument()).toJson(), std::nullopt);
    EXPECT_TRUE(website.assets.isEmpty());
    EXPECT_TRUE(website.libraryAssetIDs.isEmpty());
    EXPECT_TRUE(website.savedColors.isEmpty());
    // Four keys have a fallback when they are absent: three collections become empty and the width
    // becomes 1100. The optional records below stay unset instead.
    EXPECT_EQ(website.contentWidth, 1100);
    EXPECT_FALSE(website.design);
    // A default-constructed Website does hold shared content, so this shows that an absent key
    // clears it rather than leaving the constructor's record in place.
    EXPECT_FALSE(website.sharedContent);
    EXPECT_FALSE(website.faviconAssetID);
    EXPECT_FALSE(website.publishingConnection);
    EXPECT_FALSE(website.imageExportOptions);
    // ASSERT ends the test at once, because the lines below index into the list.
    ASSERT_EQ(website.pages.size(), 1);
    const Section& section = website.pages[0].sections.at(0);
    // Program defaults of new records do not apply when reading.
    EXPECT_FALSE(section.usesSitePadding);
    EXPECT_FALSE(section.components.at(0).usesSiteFontSize);
    EXPECT_EQ(section.id, QUuid::fromString(QStringLiteral("5A4C2B1E-0000-4000-8000-000000000002")));

    // An explicit null falls back to the same default as an absent key for these fields. A
    // required field such as title fails on null with value-not-found.
    const QJsonObject nulls = withValue(
        withValue(withValue(minimalDocument(), {"contentWidth"}, QJsonValue()), {"assets"}, QJsonValue()),
        {"savedColors"}, QJsonValue());
    const Website fromNulls = Website::decode(QJsonDocument(nulls).toJson(), std::nullopt);
    EXPECT_EQ(fromNulls.contentWidth, 1100);
    EXPECT_TRUE(fromNulls.assets.isEmpty());
}

// One row of the table below: the minimal document with value placed at path must end in the given
// outcome. An Undefined value removes the key, and name only labels a failure.
struct DecodingCase
{
    const char* name;
    QStringList path;
    QJsonValue value;
    const char* outcome;
};

TEST(WebsiteJson, EachRecordReadsStrictly)
{
    // This table reads without error by itself, as the "table" row shows. A failing row that drops
    // or replaces one of its keys, or adds one, therefore fails because of that change alone.
    const QJsonObject table{{"cells", QJsonArray{QJsonArray{"a"}}},
                            {"headerRow", true},
                            {"padding", 12},
                            {"borderWidth", 1},
                            {"background", "#FFFFFF"},
                            {"headerBackground", "#E5E7EB"},
                            {"borderColor", "#9CA3AF"}};
    const QJsonObject options{{"enabled", true}, {"maximumDimension", 2400}, {"jpegQuality", 0.8}};
    const QJsonObject shared{
        {"headerEnabled", true}, {"footerEnabled", true}, {"headerText", ""}, {"footerText", ""}};
    // The style holds only bold, so the other style keys may be absent. The row that adds fontSize
    // fails for its string value, not for being an extra key.
    const QJsonObject run{{"location", 0}, {"length", 2}, {"style", QJsonObject{{"bold", true}}}};
    // A value of the wrong JSON type gives type-mismatch; a string whose text cannot be read as an
    // id, a kind or base64 gives data-corrupted. Whole numbers are judged by value: 2.0 is
    // accepted as a column count and 1.5 is not, while 1e19 is whole but above the signed 64-bit
    // maximum of about 9.22e18, so it fails too. Ids may be lower-case or braced but need their
    // hyphens. Image data needs its padding and the standard alphabet, and may hold no line break.
    const QList<DecodingCase> cases = {
        {"contentWidth null", {"contentWidth"}, QJsonValue(), "ok"},
        {"contentWidth string", {"contentWidth"}, "wide", "type-mismatch"},
        {"title missing", {"title"}, QJsonValue::Undefined, "key-not-found"},
        {"title null", {"title"}, QJsonValue(), "value-not-found"},
        {"pages empty", {"pages"}, QJsonArray(), "ok"},
        {"page without sections", {"pages", "0", "sections"}, QJsonValue::Undefined, "key-not-found"},
        {"page with no sections", {"pages", "0", "sections"}, QJsonArray(), "ok"},
        {"section without padding", under(sectionPath, "padding"), QJsonValue::Undefined, "key-not-found"},
        {"section columns 2.0", under(sectionPath, "columns"), 2.0, "ok"},
        {"section columns 1.5", under(sectionPath, "columns"), 1.5, "type-mismatch"},
        {"headingLevel 2.5", under(componentPath, "headingLevel"), 2.5, "type-mismatch"},
        {"headingLevel null", under(componentPath, "headingLevel"), QJsonValue(), "ok"},
        {"headingLevel beyond 64 bits", under(componentPath, "headingLevel"), 1e19, "type-mismatch"},
        {"usesSiteFontSize 1", under(componentPath, "usesSiteFontSize"), 1, "type-mismatch"},
        {"unknown kind", under(componentPath, "kind"), "Heading", "data-corrupted"},
        {"lower-case id", under(componentPath, "id"), "5a4c2b1e-0000-4000-8000-00000000000f", "ok"},
        {"braced id", under(componentPath, "id"), "{5A4C2B1E-0000-4000-8000-00000000000F}", "ok"},
        {"id without hyphens", under(componentPath, "id"), "5A4C2B1E000040008000000000000001",
         "data-corrupted"},
        {"id too short", under(componentPath, "id"), "5A4C2B1E-0000-4000-8000-00000000001", "data-corrupted"},
        {"id as number", under(componentPath, "id"), 7, "type-mismatch"},
        {"targetPageID not a UUID", under(componentPath, "targetPageID"), "home", "data-corrupted"},
        {"imageData padded", under(componentPath, "imageData"), "YWJjZA==", "ok"},
        {"imageData unpadded", under(componentPath, "imageData"), "YWJjZA", "data-corrupted"},
        {"imageData URL alphabet", under(componentPath, "imageData"), "_-8=", "data-corrupted"},
        {"imageData with line break", under(componentPath, "imageData"), "YWJj\nZA==", "data-corrupted"},
        {"optional string as number", under(componentPath, "link"), 3, "type-mismatch"},
        {"textRuns object", under(componentPath, "textRuns"), QJsonObject(), "type-mismatch"},
        {"run", under(componentPath, "textRuns"), QJsonArray{run}, "ok"},
        {"run without style", under(componentPath, "textRuns"),
         QJsonArray{withValue(run, {"style"}, QJsonValue::Undefined)}, "key-not-found"},
        {"run location fraction", under(componentPath, "textRuns"),
         QJsonArray{withValue(run, {"location"}, 0.5)}, "type-mismatch"},
        {"style fontSize string", under(componentPath, "textRuns"),
         QJsonArray{withValue(run, {"style", "fontSize"}, "12")}, "type-mismatch"},
        {"table", under(componentPath, "tableData"), table, "ok"},
        {"table without cells", under(componentPath, "tableData"),
         withValue(table, {"cells"}, QJsonValue::Undefined), "key-not-found"},
        {"table cell not a string", under(componentPath, "tableData"),
         withValue(table, {"cells"}, QJsonArray{QJsonArray{1}}), "type-mismatch"},
        {"merge without span", under(componentPath, "tableData"),
         withValue(table, {"merges"}, QJsonArray{QJsonObject{{"row", 0}, {"column", 0}, {"rowSpan", 2}}}),
         "key-not-found"},
        {"cell style width string", under(componentPath, "tableData"),
         withValue(table, {"cellStyles"}, QJsonObject{{"0:0", QJsonObject{{"borderWidth", "2"}}}}),
         "type-mismatch"},
        {"column size string", under(componentPath, "tableData"),
         withValue(table, {"columnSizes"}, QJsonObject{{"0", "2"}}), "type-mismatch"},
        {"button without radius", under(componentPath, "buttonStyle"),
         QJsonObject{{"background", "#000000"}, {"horizontalPadding", 1}, {"verticalPadding", 1}},
         "key-not-found"},
        {"image options", {"imageExportOptions"}, options, "ok"},
        {"image options without quality",
         {"imageExportOptions"},
         withValue(options, {"jpegQuality"}, QJsonValue::Undefined),
         "key-not-found"},
        {"shared content", {"sharedContent"}, shared, "ok"},
        {"shared content without footerText",
         {"sharedContent"},
         withValue(shared, {"footerText"}, QJsonValue::Undefined),
         "key-not-found"},
        {"header style not an object",
         {"sharedContent"},
         withValue(shared, {"headerStyle"}, "plain"),
         "type-mismatch"},
        {"connection port 21.5",
         {"publishingConnection"},
         QJsonObject{{"host", "h"}, {"port", 21.5}, {"username", "u"}, {"remoteFolder", "."}},
         "type-mismatch"},
        {"design without fontFamily",
         {"design"},
         QJsonObject{{"bodySize", 1}, {"headingSize", 1}, {"sectionPadding", 1}},
         "key-not-found"},
        {"library ids not strings", {"libraryAssetIDs"}, QJsonArray{1}, "type-mismatch"},
        {"saved colours object", {"savedColors"}, QJsonObject(), "type-mismatch"},
        {"favicon as number", {"faviconAssetID"}, 1, "type-mismatch"},
    };
    // Each row starts from a new minimalDocument, so no row affects the next. EXPECT lets the loop
    // go on after a failure, and the name tells which row it was.
    for (const DecodingCase& c : cases)
        EXPECT_EQ(decodingOutcome(withValue(minimalDocument(), c.path, c.value)), c.outcome) << c.name;
}

TEST(WebsiteJson, MalformedJsonAndANonObjectTopLevelFail)
{
    // A cut-off object, an array at the top, no input at all, and NaN, which is not a JSON
    // literal. Syntax errors use the same exception type as a wrong field, so one catch covers
    // both.
    for (const QByteArray& json : {QByteArray("{\"version\": 2,"), QByteArray("[]"), QByteArray(""),
                                   QByteArray("{\"version\": NaN}")}) {
        EXPECT_THROW(Website::decode(json, std::nullopt), JsonDecodingError) << json.toStdString();
    }
}

TEST(WebsiteJson, UnknownKeysAreIgnoredAndNotWrittenBack)
{
    // One unknown key sits at the top level and one deep inside a component, so that more than one
    // record type is covered.
    QJsonObject document = withValue(minimalDocument(), {"extra"}, 1);
    document = withValue(document, under(componentPath, "futureField"), QJsonObject{{"x", 1}});
    const Website website = Website::decode(QJsonDocument(document).toJson(), std::nullopt);
    // Website keeps no copy of keys it does not know, so opening and saving a document drops them.
    const QByteArray written = website.encode();
    EXPECT_FALSE(written.contains("extra"));
    EXPECT_FALSE(written.contains("futureField"));
}

TEST(WebsiteJson, AbsentOptionalsAreLeftOutAndRequiredFieldsAlwaysWritten)
{
    Website website;
    // A new Website has shared content, and a new component has usesSiteFontSize set. Both are
    // cleared by hand, since otherwise their keys would appear in the lists below.
    website.sharedContent.reset();
    website.pages[0].sections = {Section()};
    Component component(ComponentKind::Image);
    component.usesSiteFontSize.reset();
    website.pages[0].sections[0].components = {component};
    const QJsonObject written = parsed(website.encode());
    const QStringList topKeys = written.keys();
    // QJsonObject::keys returns sorted keys, so the expected list is alphabetical. Comparing whole
    // lists catches a key too many as well as one missing, and shows that empty collections are
    // still written.
    EXPECT_EQ(topKeys, (QStringList{"assets", "contentWidth", "libraryAssetIDs", "pages", "savedColors",
                                    "title", "version"}));
    const QJsonObject componentObject = written["pages"][0]["sections"][0]["components"][0].toObject();
    EXPECT_EQ(componentObject.keys(),
              (QStringList{"alignment", "color", "content", "fontSize", "id", "kind"}));
    // Kinds are written in lower case, which is why "Heading" is refused when reading.
    EXPECT_EQ(componentObject["kind"], "image");
}

TEST(WebsiteJson, NonFiniteNumberMakesWritingFailWithAClearError)
{
    // JSON has no form for these three values, and Qt's JSON writer would put null in their place.
    // The number would then be lost without notice, so encode has to throw.
    const double badValues[] = {std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
    for (double bad : badValues) {
        Website website;
        Component component(ComponentKind::Image);
        component.cropX = bad;
        // The bad value goes into the second component of the second section. A path that always
        // named position 0 would not match.
        website.pages[0].sections = {Section(), Section()};
        website.pages[0].sections[1].components = {Component(ComponentKind::Text), component};
        // The marker stays in place only if encode throws before it returns anything to assign,
        // which the check after the catch block confirms.
        QByteArray written = "untouched";
        try {
            written = website.encode();
            FAIL() << "a non-finite crop was written";
        } catch (const JsonEncodingError& error) {
            EXPECT_EQ(error.path(), "pages[0].sections[1].components[1].cropX");
            EXPECT_EQ(error.code(), JsonEncodingError::InvalidValue);
            EXPECT_TRUE(error.text().contains(QStringLiteral("not a finite number")));
        }
        EXPECT_EQ(written, "untouched");
    }
    Website website;
    website.contentWidth = std::nan("");
    EXPECT_THROW(website.encode(), JsonEncodingError);
    // A table written by itself reports a path that starts at the table, without pages or
    // sections. The entry is a map key, not an array position, so it follows a dot: columnSizes.1.
    SiteTable table;
    table.columnSizes = QMap<QString, double>{{QStringLiteral("1"), INFINITY}};
    try {
        table.toJson();
        FAIL() << "an infinite column size was written";
    } catch (const JsonEncodingError& error) {
        EXPECT_EQ(error.path(), "columnSizes.1");
    }
}

TEST(WebsiteJson, FullWebsiteRoundTripsToAnEqualWebsiteAndStableBytes)
{
    const Website website = testing::fullWebsite({"first image", "second image", "third"});
    const QByteArray first = website.encode();
    // Two encodings of one object must match byte for byte, so neither a hash order nor a newly
    // drawn id may find its way into the output.
    EXPECT_EQ(website.encode(), first);

    // The source files are handed over beside the JSON and come from the website that was just
    // written.
    const Website read = Website::decode(first, testing::sourceFilesOf(website));
    EXPECT_EQ(read, website);
    // Field by field as well, so that a fault in equality cannot hide one in coding.
    EXPECT_EQ(read.pages, website.pages);
    EXPECT_EQ(read.sharedContent, website.sharedContent);
    EXPECT_EQ(read.libraryAssetIDs, website.libraryAssetIDs);
    EXPECT_EQ(read.assets.keys(), website.assets.keys());
    // Encoding what was read must give the first bytes again, so reading may not add, drop or
    // reorder anything that shows in the file.
    EXPECT_EQ(read.encode(), first);
}

TEST(WebsiteJson, WrittenFormIsPrettyPrintedSortedAndUpperCase)
{
    Website website;
    // The order c, a, b is deliberate: the sorted array expected below can then only come from the
    // writer.
    website.libraryAssetIDs = {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")};
    // The id is given in lower case with braces. The search text has its quotes directly around
    // the upper-case digits, so it would not match if the braces were written too.
    website.pages[0].id = QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"));
    const QByteArray written = website.encode();
    EXPECT_TRUE(written.contains("\"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\""));
    EXPECT_EQ(parsed(written)["libraryAssetIDs"].toArray(), (QJsonArray{"a", "b", "c"}));
    // Fixes the indentation at four spaces and assets as the first key, which follows from the
    // alphabetical order.
    EXPECT_TRUE(written.startsWith("{\n    \"assets\": {\n"));
    EXPECT_LT(written.indexOf("\"contentWidth\""), written.indexOf("\"title\""));
}

TEST(WebsiteJson, DoublesRoundTripExactlyAndLocaleIndependent)
{
    // These values show a loss of digits or range. 0.1 + 0.2 is 0.30000000000000004 and would come
    // back as 0.3 if only 15 digits were written, and 5e-324 is the smallest positive double.
    const double values[] = {0.1, 1.0 / 3.0, 1e-300, 123456789.123456789, -2.5, 1e300, 5e-324, 0.1 + 0.2};
    for (double value : values) {
        Website website;
        website.contentWidth = value;
        const QByteArray written = website.encode();
        // A null would be read back as the default of 1100, so it is ruled out in the bytes
        // themselves.
        EXPECT_FALSE(written.contains("\"contentWidth\": null"));
        const Website read = Website::decode(written, std::nullopt);
        // Compares the bits of the two doubles, which leaves no room for a rounding tolerance.
        EXPECT_EQ(std::memcmp(&read.contentWidth, &value, sizeof value), 0) << value;
        EXPECT_EQ(read.encode(), written) << value;
    }
    Website website;
    // The decimal sign must be a point and the thousands must not be grouped, whatever the locale.
    // The comma in the search text ends the number right after the 5.
    website.contentWidth = 1234.5;
    EXPECT_TRUE(website.encode().contains("\"contentWidth\": 1234.5,"));
}

TEST(WebsiteJson, TextStyleCodingOfTheEmptyStyleAndAnExplicitFalse)
{
    EXPECT_EQ(TextStyle().toJson(), QJsonObject());
    EXPECT_EQ(TextStyle::fromJson(JsonReader(QJsonObject())), TextStyle());
    // Unset and false are different states: an unset field writes no key, while an explicit false
    // is written and so survives a round trip.
    TextStyle notBold;
    notBold.bold = false;
    EXPECT_EQ(notBold.toJson(), (QJsonObject{{"bold", false}}));
    EXPECT_EQ(TableCellStyle().toJson(), QJsonObject());
    // Coding does not check the range of a run, so a location of -1 and a length of 0 come back
    // unchanged.
    const TextRun run{-1, 0, notBold};
    EXPECT_EQ(TextRun::fromJson(JsonReader(run.toJson())), run);
}

TEST(WebsiteJson, VersionOneReadsAndKeepsItsInlineImagesUntilMigrated)
{
    // The four base64 characters stand for the three bytes 0, 1 and 2 that are expected below.
    const QJsonObject document =
        withValue(withValue(minimalDocument(), {"version"}, 1), under(componentPath, "imageData"), "AAEC");
    const Website website = Website::decode(QJsonDocument(document).toJson(), std::nullopt);
    // Decoding leaves the version at 1 and does not raise it to 2.
    EXPECT_EQ(website.version, 1);
    // The length is given because the data starts with a zero byte, which would end a plain C
    // string at once.
    EXPECT_EQ(website.pages[0].sections[0].components[0].imageData, QByteArray("\x00\x01\x02", 3));
}

} // namespace
} // namespace tovalen
