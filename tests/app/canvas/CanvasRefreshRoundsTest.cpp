#include "EditorTestSupport.h"
#include "canvas/CanvasView.h"
#include "document/SiteDocument.h"
#include "editor/EditorSiteBinding.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

// The messages of one logging category while the catcher lives.
class CategoryCatcher
{
public:
    explicit CategoryCatcher(const char* category) : m_category(category)
    {
        current() = this;
        m_previous = qInstallMessageHandler(&CategoryCatcher::handle);
    }
    ~CategoryCatcher()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    QList<std::pair<QtMsgType, QString>> messages;

private:
    static CategoryCatcher*& current()
    {
        static CategoryCatcher* catcher = nullptr;
        return catcher;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        CategoryCatcher* catcher = current();
        if (catcher && context.category && QByteArray(context.category) == catcher->m_category)
            catcher->messages.append({type, message});
    }
    QByteArray m_category;
    QtMessageHandler m_previous = nullptr;
};

// A canvas whose every sync asks for another refresh, as a faulty item would: the
// refresh ends after a bounded number of rounds and says so in the canvas's category;
// the rest follows from the event loop.
TEST(CanvasRefreshRounds, ARefreshAskedForAtEverySyncEndsAndIsLogged)
{
    const SampleEditorSite sample;
    SiteDocument document(sample.site, WebsiteHistory());
    EditorSiteBinding binding = EditorSiteBinding::of(document);
    CanvasView* canvas = nullptr;
    // How many more times reading the website asks the canvas again.
    int askingLeft = 0;
    const auto site = binding.site;
    binding.site = [&]() -> const Website& {
        if (canvas && askingLeft > 0) {
            --askingLeft;
            canvas->refresh();
        }
        return site();
    };
    InspectorGroupFlags groups;
    FakeEditorDialogs dialogs;
    EditorView view(binding, groups, dialogs);
    QObject::connect(&document, &SiteDocument::siteChanged, &view, &EditorView::siteDidChange);
    view.state().setPageID(sample.home);
    CanvasView shown(view);
    shown.resize(1000, 700);
    canvas = &shown;

    const int asked = 20000;
    askingLeft = asked;
    {
        CategoryCatcher catcher("tovalen.canvas");
        shown.refresh();
        EXPECT_GT(askingLeft, asked - 1000) << "the refresh ended long before the asking did";
        ASSERT_EQ(catcher.messages.size(), 1);
        EXPECT_EQ(catcher.messages[0].first, QtWarningMsg);
        EXPECT_TRUE(catcher.messages[0].second.contains(QStringLiteral("refresh")));
    }
    // The asking stops: an edit refreshes in the usual few rounds, without a word.
    askingLeft = 0;
    CategoryCatcher catcher("tovalen.canvas");
    Website edited = document.site();
    edited.pages[0].sections[0].components[0].content = QStringLiteral("Edited");
    document.edit(edited);
    QCoreApplication::processEvents();
    EXPECT_TRUE(catcher.messages.isEmpty());
}

} // namespace
} // namespace tovalen
