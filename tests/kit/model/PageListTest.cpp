/*
 * Checks a chunked, copy-on-write page list against a plain QList that takes the same operations.
 * A seeded random run applies each step to both and compares them, along with copies kept from
 * earlier steps, so a write that leaks through a shared chunk shows up at once. Two further tests
 * count the chunks still shared after single edits and the page comparisons pagesAgree makes.
 * Pages get identifiers of their own on creation, so a mirror must copy pages from the list rather
 * than create others with the same titles.
 */
#include "model/PageList.h"
#include "model/PagesAgree.h"

#include <QList>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace tovalen {
namespace {

constexpr qsizetype chunk = PageList::chunkSize;

QList<Page> numberedPages(qsizetype count)
{
    QList<Page> pages;
    for (qsizetype index = 0; index < count; ++index)
        pages.append(Page(QStringLiteral("Page %1").arg(index)));
    return pages;
}

// Everything a reader of the list can see agrees with the QList it mirrors, and the
// chunks are cut as the type promises: all full but the last.
void expectMirrors(const PageList& pages, const QList<Page>& expected, const char* step)
{
    SCOPED_TRACE(step);
    // A fatal failure leaves only this helper, before the indexed reads below; the caller has to
    // ask HasFatalFailure to stop as well.
    ASSERT_EQ(pages.size(), expected.size());
    EXPECT_EQ(pages.isEmpty(), expected.isEmpty());
    // Division rounded up: an empty list has 0 chunks, and one page more than a full chunk gives
    // 2.
    EXPECT_EQ(pages.chunkCount(), (expected.size() + chunk - 1) / chunk);
    EXPECT_EQ(pages.toList(), expected);
    EXPECT_TRUE(std::equal(pages.cbegin(), pages.cend(), expected.cbegin(), expected.cend()));
    for (qsizetype index = 0; index < expected.size(); ++index)
        ASSERT_EQ(pages.at(index), expected.at(index)) << "at " << index;
    if (!expected.isEmpty()) {
        EXPECT_EQ(pages.first(), expected.first());
        EXPECT_EQ(pages.last(), expected.last());
    }
    // Compares with a list built afresh from the QList, so equality cannot depend on how this list
    // came about.
    EXPECT_EQ(pages, PageList(expected));
}

struct Mirrored
{
    PageList pages;
    QList<Page> expected;
};

// Each operation is applied to a PageList and to the QList<Page> it must behave as.
class Operations
{
public:
    explicit Operations(unsigned seed) : m_random(seed) {}

    // Returns the name of the operation, which the caller puts in its failure messages. Random
    // values are drawn once and used for both lists; drawing them separately would make the lists
    // differ.
    const char* applyOne(Mirrored& lists)
    {
        PageList& pages = lists.pages;
        QList<Page>& expected = lists.expected;
        const qsizetype size = expected.size();
        // An empty list gets just the first three cases, which add a page; several of the others
        // would call below(0) or reach for a first or last page. Otherwise 0 to 17 are drawn, and
        // 17 falls to the default.
        switch (below(size == 0 ? 3 : 18)) {
        case 0: {
            const Page page = newPage();
            pages.append(page);
            expected.append(page);
            return "append";
        }
        case 1: {
            Page page = newPage();
            // The mirror copies the page first, as the move below may leave it empty.
            expected.append(page);
            pages.append(std::move(page));
            return "append moved";
        }
        case 2: {
            const Page page = newPage();
            const qsizetype index = below(size + 1);
            pages.insert(index, page);
            expected.insert(index, page);
            return "insert";
        }
        case 3: {
            const qsizetype index = below(size);
            pages.removeAt(index);
            expected.removeAt(index);
            return "removeAt";
        }
        case 4: {
            const qsizetype index = below(size);
            EXPECT_EQ(pages.takeAt(index), expected.takeAt(index));
            return "takeAt";
        }
        case 5: {
            const qsizetype from = below(size);
            const qsizetype to = below(size);
            pages.move(from, to);
            expected.move(from, to);
            return "move";
        }
        case 6: {
            const qsizetype first = below(size);
            const qsizetype second = below(size);
            pages.swapItemsAt(first, second);
            expected.swapItemsAt(first, second);
            return "swapItemsAt";
        }
        case 7:
        case 8: {
            const qsizetype index = below(size);
            const QString title = newTitle();
            pages[index].title = title;
            expected[index].title = title;
            return "write through operator[]";
        }
        case 9: {
            const qsizetype index = below(size);
            const QString title = newTitle();
            (pages.begin() + index)->title = title;
            (expected.begin() + index)->title = title;
            return "write through an iterator";
        }
        case 10: {
            const QString title = newTitle();
            pages.first().title = title;
            expected.first().title = title;
            pages.last().showInNavigation = false;
            expected.last().showInNavigation = false;
            return "write first and last";
        }
        case 11: {
            const qsizetype from = below(size);
            // The end may equal the start or the list's end: with size 10 and from 7, below(4)
            // gives 0 to 3, so to is 7 to 10.
            const qsizetype to = from + below(size - from + 1);
            std::reverse(pages.begin() + from, pages.begin() + to);
            std::reverse(expected.begin() + from, expected.begin() + to);
            return "reverse a range";
        }
        case 12: {
            const auto byTitle = [](const Page& a, const Page& b) { return a.title < b.title; };
            // Pages added by a resize all have empty titles, so ties can occur and their order has
            // to match too.
            std::stable_sort(pages.begin(), pages.end(), byTitle);
            std::stable_sort(expected.begin(), expected.end(), byTitle);
            return "stable sort";
        }
        case 13: {
            const QChar digit(char16_t(u'0' + below(10)));
            const auto endsWithDigit = [digit](const Page& page) { return page.title.endsWith(digit); };
            EXPECT_EQ(pages.removeIf(endsWithDigit), expected.removeIf(endsWithDigit));
            return "removeIf";
        }
        case 14: {
            const qsizetype newSize = below(size + 1);
            pages.resize(newSize);
            expected.resize(newSize);
            return "resize smaller";
        }
        case 15: {
            // Adds 0 to chunk + 1 pages, enough at the top end to fill the last chunk and start
            // another from whatever size.
            const qsizetype newSize = size + below(chunk + 2);
            pages.resize(newSize);
            EXPECT_TRUE(std::all_of(pages.cbegin() + size, pages.cend(), [](const Page& page) {
                return page.title.isEmpty() && !page.id.isNull();
            }));
            // New pages get identifiers of their own: take the list's for the mirror.
            for (qsizetype index = size; index < newSize; ++index)
                expected.append(pages.at(index));
            return "resize larger";
        }
        case 16:
            if (below(2) == 0) {
                pages.removeFirst();
                expected.removeFirst();
                return "removeFirst";
            }
            pages.removeLast();
            expected.removeLast();
            return "removeLast";
        default:
            if (below(4) == 0) {
                pages.clear();
                expected.clear();
                return "clear";
            }
            const Page page = newPage();
            pages.prepend(page);
            expected.prepend(page);
            return "prepend";
        }
    }

    // bound must be at least 1, since 0 would give the distribution an upper limit below its lower
    // one. The test draws its own choices from this same generator, so the seed alone fixes the
    // whole run.
    qsizetype below(qsizetype bound)
    {
        return std::uniform_int_distribution<qsizetype>(0, bound - 1)(m_random);
    }

private:
    QString newTitle() { return QStringLiteral("Title %1").arg(m_next++); }
    Page newPage() { return Page(newTitle()); }

    std::mt19937 m_random;
    int m_next = 0;
};

TEST(PageList, BehavesAsAQListOfPagesUnderEveryOperationAndKeepsEarlierCopiesAsTheyWere)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        Operations operations(seed);
        Mirrored current{PageList(numberedPages(150)), numberedPages(150)};
        // The two calls above made pages with different identifiers, so the mirror takes over the
        // list's own pages.
        current.expected = current.pages.toList();
        // Copies kept from earlier steps: later writes to the current list or to
        // another copy never reach them.
        std::vector<Mirrored> copies;
        for (int step = 0; step < 400; ++step) {
            const char* operation = nullptr;
            // Once copies exist, about one step in five writes to one of them instead of the
            // current list.
            if (!copies.empty() && operations.below(5) == 0) {
                // Writing a copy, as the editor writes the copy of a website it was given.
                operation = operations.applyOne(copies[size_t(operations.below(qsizetype(copies.size())))]);
            } else {
                operation = operations.applyOne(current);
            }
            expectMirrors(current.pages, current.expected, operation);
            // Every copy is checked after every step, including those not written, since a missed
            // detach would change them without any error.
            for (const Mirrored& copy : copies) {
                expectMirrors(copy.pages, copy.expected, operation);
                EXPECT_EQ(copy.pages == current.pages, copy.expected == current.expected) << operation;
            }
            if (operations.below(8) == 0) {
                // At most six copies are kept; a random one makes room, so old and recent copies
                // stay mixed.
                if (copies.size() == 6)
                    copies.erase(copies.begin() + operations.below(6));
                copies.push_back(current);
            }
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

TEST(PageList, WritingOnePageOfACopyLeavesEveryOtherChunkShared)
{
    const PageList original(numberedPages(5 * chunk + 10));
    PageList copy = original;
    EXPECT_TRUE(copy.isSharedWith(original));
    // Five full chunks and one of 10 pages.
    EXPECT_EQ(copy.sharedChunksWith(original), 6);

    // Index 2 * chunk + 5 lies in chunk 2, so that one is detached and the other 5 of 6 stay
    // shared.
    const qsizetype written = 2 * chunk + 5;
    copy[written].title = QStringLiteral("Changed");
    EXPECT_FALSE(copy.isSharedWith(original));
    EXPECT_EQ(copy.sharedChunksWith(original), 5);
    EXPECT_FALSE(copy.sharesChunkWith(original, written / chunk));
    EXPECT_EQ(original[written].title, QStringLiteral("Page %1").arg(written));

    // A write through an iterator of a copy detaches the copy's chunks, not the original's.
    PageList another = original;
    (another.begin() + 1)->title = QStringLiteral("Through an iterator");
    EXPECT_EQ(original[1].title, QStringLiteral("Page 1"));

    // Appending copies only the last chunk; inserting rebuilds from the chunk it lands in.
    PageList appended = original;
    appended.append(Page(QStringLiteral("New")));
    EXPECT_EQ(appended.sharedChunksWith(original), 5);
    PageList inserted = original;
    inserted.insert(3 * chunk + 1, Page(QStringLiteral("New")));
    // Index 3 * chunk + 1 lands in chunk 3; chunks 0, 1 and 2 lie before it and stay shared.
    EXPECT_EQ(inserted.sharedChunksWith(original), 3);
}

TEST(PageList, PagesAgreeReadsOnlyTheChunksTheListsDoNotShare)
{
    const PageList original(numberedPages(20 * chunk));
    PageList edited = original;
    // Changes chunk 7 without changing a title, so the lists differ while sameTitle still agrees
    // on every page.
    edited[7 * chunk + 3].sections.append(Section());
    int read = 0;
    const auto sameTitle = [&read](const Page& a, const Page& b) {
        ++read;
        return a.title == b.title;
    };
    EXPECT_TRUE(pagesAgree(original, edited, sameTitle));
    // 19 of the 20 chunks are shared and skipped; the one written costs one call per page in it.
    EXPECT_EQ(read, chunk);

    edited[19 * chunk].title = QStringLiteral("Renamed");
    EXPECT_FALSE(pagesAgree(original, edited, sameTitle));
    EXPECT_FALSE(original == edited);
}

} // namespace
} // namespace tovalen
