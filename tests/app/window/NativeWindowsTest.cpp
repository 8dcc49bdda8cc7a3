#include "ShellTestSupport.h"

#include "canvas/CanvasView.h"
#include "canvas/NavigationBandItem.h"
#include "canvas/PageItem.h"
#include "editor/EditorView.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/PageCanvasColumn.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <gtest/gtest.h>

using namespace tovalen;
using namespace tovalen::test;

namespace {

// The windows of the window system the process has, shown or not.
struct WindowCount
{
    qsizetype windows = 0;
    qsizetype topLevelWidgets = 0;
    bool operator==(const WindowCount&) const = default;
};

void PrintTo(const WindowCount& count, std::ostream* out)
{
    *out << count.windows << " windows, " << count.topLevelWidgets << " top-level widgets";
}

WindowCount windowsNow()
{
    return {QGuiApplication::allWindows().size(), QApplication::topLevelWidgets().size()};
}

// A site of `pageCount` pages, each in the site's navigation as a new page is.
Website siteOfPages(int pageCount)
{
    Website site;
    site.pages.clear();
    for (int index = 0; index < pageCount; ++index) {
        Page page(QStringLiteral("Page %1").arg(index));
        Section section;
        Component text(ComponentKind::Text);
        text.content = QStringLiteral("Words of page %1").arg(index);
        section.components.append(text);
        page.sections.append(section);
        site.pages.append(page);
    }
    return site;
}

class NativeWindows : public ::testing::Test
{
protected:
    NativeWindows() : controller(std::make_unique<FakeDialogs>(), idleTimers()) {}

    // The windows while a document of `pageCount` pages is open in its window, on
    // its first page and on its last: the window is closed again before returning.
    std::pair<WindowCount, WindowCount> windowsWithSiteOfPages(int pageCount)
    {
        const QString path = folder.filePath(QStringLiteral("Pages%1.tovalen").arg(pageCount));
        writePackage(siteOfPages(pageCount), path);
        QPointer<DocumentWindow> window = controller.openDocument(path);
        if (!window || !QTest::qWaitForWindowExposed(window))
            return {};
        const auto* column = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
        // The canvas shows the page once its navigation has a link a page and marks the page's.
        const auto showsPage = [&](int index) {
            const PageItem* page = column->canvas()->page();
            const QList<QPushButton*> links = page ? page->navigation()->links() : QList<QPushButton*>();
            return links.size() == pageCount && links[index]->font().bold();
        };
        std::pair<WindowCount, WindowCount> counts;
        if (QTest::qWaitFor([&] { return showsPage(0); }))
            counts.first = windowsNow();
        window->editorView().state().setPageID(window->siteDocument().site().pages.last().id);
        if (QTest::qWaitFor([&] { return showsPage(pageCount - 1); }))
            counts.second = windowsNow();
        window->close();
        // A window still open would count in the next site's windows.
        if (!QTest::qWaitFor([&] { return window.isNull(); }))
            return {};
        return counts;
    }

    QTemporaryDir folder;
    DocumentController controller;
};

// Every page is a link in the navigation on the canvas; none of them is a window of
// its own: a site of hundreds of pages has the windows of a site of one.
TEST_F(NativeWindows, ABigSiteHasTheWindowsOfASiteOfOnePage)
{
    const auto [onePage, onePageAtItsEnd] = windowsWithSiteOfPages(1);
    ASSERT_GT(onePage.windows, 0);
    ASSERT_EQ(onePageAtItsEnd, onePage);
    const auto [manyPages, manyPagesAtTheirEnd] = windowsWithSiteOfPages(300);
    ASSERT_GT(manyPages.windows, 0);
    EXPECT_EQ(manyPages, onePage);
    EXPECT_EQ(manyPagesAtTheirEnd, onePage) << "on the last page";
}

} // namespace
