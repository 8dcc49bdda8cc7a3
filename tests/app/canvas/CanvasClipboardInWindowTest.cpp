/*
 * Drives the paste action in the toolbar of a real document window, opened on a package written
 * from the sample site. The first loop runs with nothing copied in the editor and expects the
 * document to stay as it is; the second runs after a section has been copied and expects that
 * section each time. Both go through the same system clipboard texts, so a text that found its way
 * into a paste would show as a different website.
 */
#include "CanvasTestSupport.h"
#include "ShellTestSupport.h"
#include "canvas/CanvasClipboard.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/EditorToolbar.h"
#include "window/PageCanvasColumn.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

// What other programs may leave on the system clipboard; none of it is site content.
QStringList hostileClipboardTexts(const EditorView& view, const Website& site)
{
    // The first text is JSON cut off after a real section identifier, the second is complete JSON
    // for a section with an image, the third is a drag token the view itself makes, and the last
    // is 2 * 1024 * 1024 = 2,097,152 characters long.
    const QUuid first = site.pages[0].sections[0].id;
    return {
        QStringLiteral("{\"id\": \"") + uuidText(first) + QStringLiteral("\", \"components\": [{"),
        QStringLiteral(
            "{\"id\":\"%1\",\"components\":[{\"id\":\"%2\",\"kind\":\"image\",\"assetID\":\"x\"}]}")
            .arg(uuidText(QUuid::createUuid()), uuidText(QUuid::createUuid())),
        view.dragToken(QStringLiteral("section"), first),
        QString(2 * 1024 * 1024, u'y'),
    };
}

// The toolbar's Paste of a real window pastes the editor's own clipboard through
// the canvas, whatever the system clipboard holds, and leaves that alone.
TEST(CanvasClipboardInWindow, TheToolbarPastesTheEditorsClipboardNeverTheSystems)
{
    startWebEngineOnce();
    QtWarningGuard warnings;
    // Declared before the controller, so it is destroyed after it and the package's folder is
    // still there while the controller goes.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Site.tovalen"));
    const SampleEditorSite sample;
    writePackage(sample.site, path);
    DocumentController controller(std::make_unique<FakeDialogs>(), idleTimers());
    DocumentWindow* window = controller.openDocument(path);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_NE(qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas()), nullptr);
    EditorView& view = window->editorContent()->view();
    SiteDocument& document = window->siteDocument();
    auto* toolbar = window->findChild<EditorToolbar*>();
    ASSERT_NE(toolbar, nullptr);
    QAction* paste = toolbar->pasteAction();
    QClipboard* system = QGuiApplication::clipboard();
    const Website original = document.site();

    for (const QString& text : hostileClipboardTexts(view, original)) {
        system->setText(text);
        EXPECT_FALSE(paste->isEnabled()) << "the editor's clipboard is empty";
        paste->trigger();
        EXPECT_EQ(document.site(), original);
    }

    view.state().setPageID(sample.home);
    CanvasClipboard(view).copy(sample.homeFirstSection);
    EXPECT_TRUE(paste->isEnabled());
    view.state().setSectionID(sample.homeFirstSection);
    view.state().setPreview(true);
    for (const QString& text : hostileClipboardTexts(view, original)) {
        system->setText(text);
        document.edit(original);
        paste->trigger();
        const QList<Section>& sections = document.site().pages[0].sections;
        // Two sections plus the pasted one, which stands at 1, right after the selected section,
        // and moves the old second section to 2.
        ASSERT_EQ(sections.size(), 3);
        EXPECT_EQ(sections[2].id, sample.homeSecondSection);
        const Section& pasted = sections[1];
        EXPECT_NE(pasted.id, sample.homeFirstSection);
        ASSERT_EQ(pasted.components.size(), 2);
        EXPECT_EQ(pasted.components[0].content, QStringLiteral("Welcome"));
        EXPECT_NE(pasted.components[0].id, sample.heading);
        EXPECT_EQ(view.state().sectionID(), pasted.id);
        EXPECT_FALSE(view.state().preview());
        EXPECT_EQ(system->text(), text) << "the system clipboard is left as it was";
        // One undo step takes the paste back.
        document.undo();
        EXPECT_EQ(document.site(), original);
        // The paste selected its new section, which undo() has just removed, so the next round
        // needs its target selected again.
        view.state().setSectionID(sample.homeFirstSection);
    }
    view.state().setPageID(std::nullopt);
    EXPECT_FALSE(paste->isEnabled()) << "no page to paste on";
}

} // namespace
} // namespace tovalen
