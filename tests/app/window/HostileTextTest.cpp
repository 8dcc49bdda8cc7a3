/*
 * Writes awkward texts into a document window as site title, page title and alert message, and
 * checks that the labels showing them are set to plain text. One window serves all the texts: each
 * round edits the site, selects its first page, sets the message that brings up the alert,
 * collects the matching labels and closes the alert again. The window's width is expected to stay
 * at 1280 throughout, so that a title that widens the layout is noticed.
 */
#include "CanvasTestSupport.h"

#include "ShellTestSupport.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"
#include "window/EditorAlert.h"
#include "window/EditorContent.h"
#include "window/PageCanvasColumn.h"
#include "window/SiteNavigator.h"

#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

// Texts that Qt would take for markup if a label guessed the format.
struct HostileText
{
    const char* name;
    QString text;
};

QList<HostileText> hostileTexts()
{
    // The last text holds no markup: its 10000 letters are there for the width checks.
    return {{"bold tag", QStringLiteral("Tom <b>and</b> Jerry")},
            {"local picture", QStringLiteral("Home<img src=\"file:///etc/hostname\">")},
            {"entity", QStringLiteral("Fish &amp; Chips")},
            {"italic file name", QStringLiteral("<i>oops.png")},
            {"very long", QString(10000, u'W')}};
}

// Every label of the window that shows one of the site's texts shows it as written:
// the site's title, the page's title, the alert quoting a file's name.
TEST(HostileTextTest, TitlesAndMessagesShowExactlyTheirCharacters)
{
    test::startWebEngineOnce();
    const test::QtWarningGuard warnings;
    auto fake = std::make_unique<test::FakeDialogs>();
    DocumentController controller(std::move(fake), test::idleTimers());
    controller.setEditorDialogs(std::make_unique<test::FakeEditorDialogs>());
    DocumentWindow* window = controller.newDocument();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->resize(1280, 800);
    // The resize may take effect later, and the width checks below compare with 1280.
    ASSERT_TRUE(QTest::qWaitFor([window] { return window->width() == 1280; }, 2000));
    EditorContent& content = *window->editorContent();
    auto* canvas = qobject_cast<PageCanvasColumn*>(content.canvas());
    ASSERT_NE(canvas, nullptr);

    for (const HostileText& hostile : hostileTexts()) {
        SCOPED_TRACE(hostile.name);
        Website site = test::sampleSite();
        site.title = hostile.text;
        site.pages[0].title = hostile.text;
        window->siteDocument().edit(site);
        // The ID comes from the site just written, so the page shown is the one with this round's
        // title.
        window->editorView().state().setPageID(site.pages[0].id);
        window->editorView().state().setMessage(QStringLiteral("“%1” is not a PNG or JPEG image.").arg(hostile.text));
        QMessageBox* alert = content.alert()->box();
        ASSERT_NE(alert, nullptr);

        QList<QLabel*> showing;
        for (QWidget* top : {static_cast<QWidget*>(window), static_cast<QWidget*>(alert)}) {
            for (QLabel* label : top->findChildren<QLabel*>()) {
                // Contains, not equals: the alert has the text inside a longer sentence.
                if (label->text().contains(hostile.text))
                    showing.append(label);
            }
        }
        EXPECT_TRUE(showing.contains(content.navigator()->titleLabel()));
        EXPECT_TRUE(showing.contains(canvas->titleLabel()));
        // The two title labels make two entries, so a third has to come from another label.
        EXPECT_GE(showing.size(), 3) << "the alert too";
        for (QLabel* label : std::as_const(showing)) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        }
        EXPECT_EQ(alert->textFormat(), Qt::PlainText);
        // A long title is cut off by the column, not widening the window.
        EXPECT_EQ(window->width(), 1280);
        EXPECT_LE(canvas->titleLabel()->width(), canvas->width());
        const QString shots = qEnvironmentVariable("TOVALEN_SCREENSHOT_DIR");
        // The pictures are taken in the first round alone.
        if (!shots.isEmpty() && QString::fromLatin1(hostile.name) == QStringLiteral("bold tag")) {
            window->grab().save(shots + QStringLiteral("/hostile-text-window.png"));
            alert->grab().save(shots + QStringLiteral("/hostile-text-alert.png"));
        }
        // Closes the box before the next round sets its own message.
        alert->done(0);
    }
    window->close();
}

} // namespace
} // namespace tovalen
