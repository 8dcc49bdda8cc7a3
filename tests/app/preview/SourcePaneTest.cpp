/*
 * Drives the source pane with a small two-page site and compares what it shows with what
 * HTMLRenderer makes of the same site and page. Content goes in through setContent, the language
 * changes by a button click or setLanguage, and the text comes back from the source view, the
 * labels and the clipboard. The last test gives the pane no content, because the close callback
 * does not depend on it.
 */
#include "preview/SourcePane.h"
#include "preview/HighlightedSource.h"
#include "render/HTMLRenderer.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tovalen;

namespace {

// One append is enough for two pages: the tests use pages[0] as index.html and pages[1] as
// about-us.html, so a Website is expected to start with a page of its own.
Website twoPages()
{
    Website site;
    site.title = "Pane";
    site.pages.append(Page("About us"));
    return site;
}

} // namespace

TEST(SourcePane, LabelsAndTextFollowTheLanguageAndPage)
{
    const Website site = twoPages();
    const struct
    {
        int page;
        bool css;
        QString label;
        QString tooltip;
        QString text;
    } cases[] = {
        {0, false, "Read-only · index.html", "Copy the complete generated HTML",
         HTMLRenderer::html(site, site.pages[0], false)},
        {1, false, "Read-only · about-us.html", "Copy the complete generated HTML",
         HTMLRenderer::html(site, site.pages[1], false)},
        {0, true, "Read-only · styles.css", "Copy the complete generated CSS",
         HTMLRenderer::stylesheet(site)},
    };
    for (const auto& c : cases) {
        // A new pane for each case, so the CSS choice of one case cannot carry over; the HTML
        // cases click nothing and rely on the starting language.
        SourcePane pane;
        pane.setContent(site, site.pages[c.page]);
        if (c.css)
            QTest::mouseClick(pane.cssButton(), Qt::LeftButton);
        EXPECT_EQ(pane.language(), c.css ? SourceLanguage::CSS : SourceLanguage::HTML);
        EXPECT_EQ(pane.fileLabel(), c.label);
        EXPECT_EQ(pane.copyButton()->toolTip(), c.tooltip);
        EXPECT_EQ(pane.source()->toPlainText(), c.text);
    }
}

TEST(SourcePane, StartsAtHtmlWithTheExportedLinks)
{
    SourcePane pane;
    const Website site = twoPages();
    pane.setContent(site, site.pages.first());
    EXPECT_TRUE(pane.htmlButton()->isChecked());
    EXPECT_TRUE(pane.source()->toPlainText().contains("href=\"styles.css\""));
    EXPECT_EQ(pane.copyButton()->text(), "Copy");
    EXPECT_EQ(pane.hideButton()->toolTip(), "Hide code pane");
    EXPECT_EQ(pane.hideButton()->accessibleName(), "Hide code pane");
}

TEST(SourcePane, CopyReplacesTheClipboardWithTheGeneratedCode)
{
    SourcePane pane;
    const Website site = twoPages();
    pane.setContent(site, site.pages.first());
    for (const SourceLanguage language : {SourceLanguage::HTML, SourceLanguage::CSS}) {
        // Overwrites what the round before copied, so a click that copies nothing leaves
        // "previous" behind and fails both comparisons.
        QGuiApplication::clipboard()->setText("previous");
        pane.setLanguage(language);
        QTest::mouseClick(pane.copyButton(), Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), pane.generatedSource());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), pane.source()->toPlainText());
    }
}

TEST(SourcePane, HideButtonCallsClose)
{
    SourcePane pane;
    // A counter and not a flag, so that a click reported twice fails as well.
    int closed = 0;
    pane.setClose([&] { ++closed; });
    QTest::mouseClick(pane.hideButton(), Qt::LeftButton);
    EXPECT_EQ(closed, 1);
}
