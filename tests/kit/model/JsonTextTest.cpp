#include "JsonTestDocuments.h"

#include "common/ByteBuffer.h"
#include "model/Website.h"
#include "model/json/JsonEncodingError.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <new>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tovalen {
namespace {

// What every document was written as before the writer wrote text itself.
QByteArray throughQJsonDocument(const Website& website)
{
    return QJsonDocument(website.toJson()).toJson(QJsonDocument::Indented);
}

// Texts and keys that need escapes or several UTF-8 bytes, and keys whose order
// differs between UTF-16 units and code points.
Website siteWithAwkwardTexts()
{
    Website website = testing::fullWebsite({"image"});
    Component& text = website.pages[0].sections[0].components[0];
    text.content = QStringLiteral("quote \" backslash \\ slash / tab \t line \n return \r feed \f back \b");
    text.content += QChar(0x01);
    text.content += QChar(0x1f);
    text.content += QChar(0x7f);
    text.content += QStringLiteral(" café € 😀 ");
    text.content += QChar(0xd800); // a high surrogate alone
    text.content += QStringLiteral("x");
    text.content += QChar(0xdc00); // a low surrogate alone
    text.content += QChar(0xdbff); // a high surrogate at the end
    website.title = QString();
    SiteTable table = text.table();
    table.columnSizes = QMap<QString, double>{{QStringLiteral("a"), 1},
                                              {QString(QChar(0xe000)), 2},
                                              {QStringLiteral("😀"), 3},
                                              {QStringLiteral("Z"), 4},
                                              {QStringLiteral("é\"\n"), 5}};
    text.setTable(table);
    website.savedColors = {QStringLiteral("#000000"), QString()};
    website.libraryAssetIDs = {QStringLiteral("b"), QStringLiteral("😀"), QStringLiteral("a")};
    return website;
}

TEST(JsonText, WrittenBytesAreQJsonDocumentsBytes)
{
    const QList<std::pair<const char*, Website>> websites = {
        {"new website", Website()},
        {"every record", testing::fullWebsite({"first image", "second image", "third"})},
        {"awkward texts", siteWithAwkwardTexts()},
        {"no pages",
         [] {
             Website website;
             website.pages.clear();
             website.sharedContent.reset();
             return website;
         }()},
    };
    for (const auto& [name, website] : websites) {
        SCOPED_TRACE(name);
        EXPECT_EQ(website.encode(), throughQJsonDocument(website));
    }
}

// The full website's page, copied `count` times with identifiers of their own and a
// padding telling them apart: enough pages that they are written on several threads.
Website manyPages(int count)
{
    Website website = siteWithAwkwardTexts();
    const Page model = website.pages[0];
    website.pages.clear();
    for (int index = 0; index < count; ++index) {
        Page page = model;
        page.id = QUuid::createUuid();
        page.title = QStringLiteral("Page %1").arg(index);
        page.sections[0].padding = index + 0.5;
        website.pages.append(page);
    }
    return website;
}

// Whether the pages are written on one thread or several, the bytes are the same and
// the first bad number in page order is the one reported.
TEST(JsonText, ManyPagesAreWrittenAsOneByOne)
{
    const Website website = manyPages(80);
    const QByteArray reference = throughQJsonDocument(website);
    for (const int workers : {1, 2, 8, 0}) {
        SCOPED_TRACE(workers);
        EXPECT_EQ(website.encode(workers), reference);
        for (const int bad : {0, 47, 79}) {
            SCOPED_TRACE(bad);
            Website broken = website;
            broken.pages[bad].sections[0].padding = std::numeric_limits<double>::quiet_NaN();
            broken.pages[bad + (bad < 79 ? 1 : -1)].sections[0].padding =
                std::numeric_limits<double>::infinity();
            const int first = bad < 79 ? bad : 78;
            try {
                broken.encode(workers);
                ADD_FAILURE() << "no error";
            } catch (const JsonEncodingError& error) {
                EXPECT_EQ(error.path(), QStringLiteral("pages[%1].sections[0].padding").arg(first));
            }
        }
    }
}

// Room far beyond any memory, asked for as the text asks for its room.
constexpr qsizetype roomBeyondAnyMemory = qsizetype(1) << 50;

// Whether asking for room beyond any memory fails, as the text expects it to, rather than
// ending the process, as some allocators do (those of the sanitizers by default). Asked
// once, in a child process that the allocator may end without harm; its report, if any,
// goes nowhere.
bool roomBeyondAnyMemoryFails()
{
    static const bool fails = [] {
        const pid_t child = ::fork();
        if (child < 0)
            return false;
        if (child == 0) {
            const int nowhere = ::open("/dev/null", O_WRONLY);
            if (nowhere >= 0)
                ::dup2(nowhere, STDERR_FILENO);
            try {
                ByteBuffer::withRoomFor(roomBeyondAnyMemory);
            } catch (const std::bad_alloc&) {
                ::_exit(0);
            }
            ::_exit(1);
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0) {
            if (errno != EINTR)
                return false;
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }();
    return fails;
}

// Room made ahead for the text, from a size given by the caller or from the first
// pages written, changes none of its bytes: for lists shorter than, as long as and
// just longer than the part written before room is made, and sizes expected too
// small, exact, too large and (where asking for that fails rather than ends the
// process) far more than any memory, on one thread and on several.
TEST(JsonText, RoomMadeAheadLeavesTheBytes)
{
    for (const int count : {0, 1, 31, 32, 33, 34, 64, 65, 150}) {
        SCOPED_TRACE(count);
        const Website website = manyPages(count);
        const QByteArray reference = throughQJsonDocument(website);
        const qsizetype exact = reference.size();
        QList<qsizetype> expectedSizes = {0, 1, exact / 3, exact - 1, exact, exact * 4};
        if (roomBeyondAnyMemoryFails())
            expectedSizes.append(roomBeyondAnyMemory);
        for (const qsizetype expected : std::as_const(expectedSizes)) {
            SCOPED_TRACE(expected);
            for (const int workers : {1, 3, 0}) {
                SCOPED_TRACE(workers);
                EXPECT_EQ(website.encode(workers, expected), reference);
            }
        }
    }
}

// Long texts whose units all take their longest form (escapes of six bytes, three
// bytes of UTF-8, pairs of surrogates as four), longer than a fresh text's first
// buffer, in the site's title, in a page's content and as the last page's title, are
// written as QJsonDocument writes them.
TEST(JsonText, LongTextsOfWideUnitsAreQJsonDocumentsBytes)
{
    const auto repeated = [](const QString& unit, int count) { return unit.repeated(count); };
    const QList<std::pair<const char*, QString>> texts = {
        {"empty", QString()},
        {"control characters", repeated(QString(QChar(0x01)), 5000)},
        {"short escapes", repeated(QStringLiteral("\"\\\n\t"), 3000)},
        {"three-byte units", repeated(QStringLiteral("€"), 4000)},
        {"surrogate pairs", repeated(QStringLiteral("😀"), 4000)},
        {"lone surrogates", repeated(QString(QChar(0xd800)) + QChar(0xdfff), 3000)},
        {"high surrogate at the end", repeated(QStringLiteral("a"), 4095) + QChar(0xdbff)},
        {"mixed",
         repeated(QStringLiteral("x\u00e9") + QChar(0x01) + QStringLiteral("😀\"") + QChar(0xdc00), 2000)},
    };
    for (const auto& [name, content] : texts) {
        SCOPED_TRACE(name);
        Website website = manyPages(40);
        website.title = content;
        website.pages[0].sections[0].components[0].content = content;
        website.pages[39].title = content;
        const QByteArray reference = throughQJsonDocument(website);
        for (const int workers : {1, 3}) {
            SCOPED_TRACE(workers);
            EXPECT_EQ(website.encode(workers), reference);
        }
    }
}

TEST(JsonText, NumbersAreWrittenAsQJsonValueHoldsThem)
{
    const double values[] = {0.0,
                             -0.0,
                             1100,
                             -2.5,
                             0.1,
                             0.1 + 0.2,
                             1.0 / 3.0,
                             1e15,
                             9007199254740992.0,
                             9007199254740994.0,
                             std::ldexp(1.0, 60),
                             -std::ldexp(1.0, 63),
                             std::ldexp(1.0, 63),
                             1e20,
                             -1e20,
                             1e300,
                             5e-324,
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::max(),
                             123456789.123456789};
    for (const double value : values) {
        SCOPED_TRACE(value);
        Website website;
        website.contentWidth = value;
        website.pages[0].sections = {Section()};
        website.pages[0].sections[0].padding = -value;
        website.pages[0].sections[0].columns = qint64(value > 0 && value < 1e18 ? value : -7);
        EXPECT_EQ(website.encode(), throughQJsonDocument(website));
    }
}

} // namespace
} // namespace tovalen
