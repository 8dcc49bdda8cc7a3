// A document's pages are measured in the background only once its window has drawn
// itself, so that the measuring never takes the processors from the window's first
// appearance.
#include "PicturePageSite.h"
#include "ShellTestSupport.h"

#include "document/SiteDocument.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"

#include <QEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

using namespace tovalen;
using namespace tovalen::test;

namespace {

// Whether the document's survey was still waiting when the window first painted itself.
class FirstPaintWatch : public QObject
{
public:
    explicit FirstPaintWatch(DocumentWindow& window) : m_document(window.siteDocument())
    {
        window.installEventFilter(this);
    }

    std::optional<bool> surveyWaitingAtFirstPaint;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !surveyWaitingAtFirstPaint)
            surveyWaitingAtFirstPaint = m_document.hasPageSizeSurveyToStart();
        return false;
    }

private:
    const SiteDocument& m_document;
};

} // namespace

TEST(PageSizeSurveyStart, WaitsForTheWindowsFirstPaint)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Harbour.tovalen"));
    writePackage(picturePageSite(3), path);
    DocumentController controller(std::make_unique<FakeDialogs>(), idleTimers());

    DocumentWindow* window = controller.openDocument(path);
    ASSERT_NE(window, nullptr);
    const SiteDocument& document = window->siteDocument();
    // Opened and shown; the event loop has not yet let it draw.
    EXPECT_TRUE(document.hasPageSizeSurveyToStart());
    FirstPaintWatch watch(*window);

    EXPECT_TRUE(QTest::qWaitFor([&] { return !document.hasPageSizeSurveyToStart(); }, 60000))
        << "the survey starts once the window has drawn itself";
    EXPECT_EQ(watch.surveyWaitingAtFirstPaint, true);
    window->close();
}
