/*
 * Tests the web preview from the rule that sorts link addresses, through pages loaded in a live
 * web engine, to modules that are missing, broken or foreign. The fixture's callbacks record where
 * the preview wanted to go, and the tests compare those records with the page still shown. Answers
 * from the engine and from the loading thread arrive later, so the tests keep the event loop
 * running until a condition holds or a time limit ends the wait. The loading tests also talk to a
 * small foreign module through files beside it and an exported variable.
 */
#include "WidgetTestSupport.h"

#include "preview/WebPreview.h"
#include "preview/PreviewNavigation.h"
#include "preview/PreviewPage.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace tovalen;
using tovalen::test::QtWarningGuard;

namespace {

using Action = PreviewLinkDecision::Action;

// Resolves the name against the preview's own address, as the engine does with a relative href, so
// the tests hold no fixed host.
QUrl sitePage(const QString& relative)
{
    return previewPageAddress().resolved(QUrl(relative));
}

// Loads the HTML and waits for the web engine to finish.
bool loadAndWait(WebPreview& preview, const QString& html)
{
    // The HTML must differ from what the preview already holds: equal HTML is not loaded again, so
    // no signal would come and the wait would return false after 30 seconds. Otherwise the result
    // is the success flag that the signal carries.
    QSignalSpy loaded(&preview, &WebPreview::pageLoaded);
    preview.setHtml(html);
    if (!loaded.wait(30000))
        return false;
    return loaded.constFirst().constFirst().toBool();
}

QString pageText(WebPreview& preview)
{
    QString text;
    bool done = false;
    preview.page()->toPlainText([&](const QString& result) {
        text = result;
        done = true;
    });
    // The page answers through the callback, which needs a running event loop. On a timeout the
    // caller gets a text of its own, so a silent page is not mistaken for an empty one.
    const bool answered = QTest::qWaitFor([&] { return done; }, 10000);
    return answered ? text : QStringLiteral("<no answer from the page>");
}

// The tag of the element that the page's layout puts under the point, asked in a
// world of its own, since the page's scripts are off.
QString tagAt(WebPreview& preview, QPoint point)
{
    QString tag;
    bool done = false;
    preview.page()->runJavaScript(
        QStringLiteral("(function(){const e=document.elementFromPoint(%1,%2);return e?e.tagName:'';})()")
            .arg(point.x())
            .arg(point.y()),
        QWebEngineScript::ApplicationWorld, [&](const QVariant& result) {
            tag = result.toString();
            done = true;
        });
    // No element and no answer both give an empty string. The caller polls for "A" and "BODY", so
    // either simply means another try.
    const bool answered = QTest::qWaitFor([&] { return done; }, 10000);
    return answered ? tag : QString();
}

} // namespace

TEST(PreviewNavigation, DecidesWhereAClickedLinkLeads)
{
    // Only the last part of a site path counts: "deeper/path/contact.html" gives "contact.html".
    // The upper-case HTTPS case passes because QUrl turns the scheme into lower case. Schemes
    // other than http, https and mailto are ignored here, as is an empty address, and the file
    // name stays empty unless a site page is to be shown.
    const struct
    {
        QUrl address;
        Action action;
        QString page;
    } cases[] = {
        {sitePage("about.html"), Action::ShowSitePage, "about.html"},
        {sitePage("index.html"), Action::ShowSitePage, "index.html"},
        {sitePage("deeper/path/contact.html"), Action::ShowSitePage, "contact.html"},
        {QUrl("https://example.com/a"), Action::OpenOutside, ""},
        {QUrl("HTTPS://example.com/a"), Action::OpenOutside, ""},
        {QUrl("http://example.com"), Action::OpenOutside, ""},
        {QUrl("mailto:someone@example.com"), Action::OpenOutside, ""},
        {QUrl("javascript:alert(1)"), Action::Ignore, ""},
        {QUrl("file:///etc/passwd"), Action::Ignore, ""},
        {QUrl("ftp://example.com/file"), Action::Ignore, ""},
        {QUrl(), Action::Ignore, ""},
    };
    for (const auto& c : cases) {
        const PreviewLinkDecision decision = decidePreviewLink(c.address);
        EXPECT_EQ(decision.action, c.action) << c.address.toString().toStdString();
        EXPECT_EQ(decision.pageFileName, c.page) << c.address.toString().toStdString();
    }
    // The top-level name "invalid" is reserved and does not resolve in public DNS, so the made-up
    // host cannot coincide with a real site.
    EXPECT_TRUE(previewHost().endsWith(".invalid"));
}

// Gives each test a visible preview of its own with empty records. The callbacks only note the
// request, so a link reported as outside opens no browser during the tests.
class WebPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The size matters to the test with real clicks, whose points are chosen for a page about
        // 800 pixels wide.
        preview.resize(800, 600);
        preview.setNavigate([this](const QString& page) { navigated << page; });
        preview.setOpenOutside([this](const QUrl& address) { openedOutside << address; });
        preview.show();
    }

    WebPreview preview;
    QStringList navigated;
    QList<QUrl> openedOutside;
};

TEST_F(WebPreviewTest, LinkClicksNeverNavigateThePreview)
{
    ASSERT_TRUE(loadAndWait(preview, "<html><body>Start</body></html>"));
    // Asks the page the question the engine asks before it follows a link. False tells the engine
    // to stay, so no navigation starts, while the callbacks have already run by the time the call
    // returns.
    const auto click = [this](const QUrl& address) {
        return preview.page()->acceptNavigationRequest(address, QWebEnginePage::NavigationTypeLinkClicked,
                                                       true);
    };
    EXPECT_FALSE(click(sitePage("about.html")));
    EXPECT_FALSE(click(QUrl("https://example.com/")));
    EXPECT_FALSE(click(QUrl("javascript:alert(1)")));
    EXPECT_FALSE(click(QUrl("file:///etc/passwd")));
    // Four clicks leave one entry in each list: the javascript and file addresses are refused
    // without being reported to either callback.
    EXPECT_EQ(navigated, QStringList({"about.html"}));
    EXPECT_EQ(openedOutside, QList<QUrl>({QUrl("https://example.com/")}));
    // The same address arrives as a typed navigation here, which shows that the kind of navigation
    // decides too. If these were refused as well, setHtml could not show anything.
    EXPECT_TRUE(preview.page()->acceptNavigationRequest(previewPageAddress(),
                                                        QWebEnginePage::NavigationTypeTyped, true))
        << "the preview's own loads go ahead";

    // An empty function takes the callback away. The click must still be refused, and the list
    // keeps the one entry from before.
    preview.setNavigate({});
    EXPECT_FALSE(click(sitePage("about.html")));
    EXPECT_EQ(navigated.size(), 1) << "without a callback internal links do nothing";
}

TEST_F(WebPreviewTest, ARealClickOnAPageLinkReportsItsFileName)
{
    ASSERT_TRUE(loadAndWait(preview,
                            "<html><body style=\"margin:0\"><a href=\"about.html\" "
                            "style=\"display:block;width:50vw;height:100vh\">About</a></body></html>"));
    // QWebEngineView hands its input to an inner widget, which it names as its focus proxy; mouse
    // events have to be sent there to reach the page.
    QWidget* surface = preview.view()->focusProxy();
    ASSERT_NE(surface, nullptr);
    // The link is 50vw wide, about 400 of the preview's 800 pixels, and as high as the view, so x
    // = 100 falls on it and x = 600 on the bare body.
    const QPoint onTheLink(100, 200);
    const QPoint besideTheLink(600, 200);
    // Laid out at the view's size: the link lies under one point and not the other.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tagAt(preview, onTheLink) == "A" && tagAt(preview, besideTheLink) == "BODY"; }, 20000));
    // The click beside the link comes first and reports nothing.
    QTest::mouseClick(surface, Qt::LeftButton, {}, besideTheLink);
    QTest::mouseClick(surface, Qt::LeftButton, {}, onTheLink);
    // The click travels through the engine before it is reported, hence the wait. The list must
    // hold exactly one name, so a report from the first click would fail here too.
    QTRY_COMPARE_WITH_TIMEOUT(navigated, QStringList({"about.html"}), 10000);
    EXPECT_EQ(pageText(preview), "About") << "the preview stayed on its page";
}

TEST_F(WebPreviewTest, ScriptsNeverRunAndEqualHtmlIsNotReloaded)
{
    // The script would change both the title and the body if it ran, so the two checks below each
    // notice it.
    const QString html =
        "<html><head><title>Still</title></head><body>"
        "<script>document.title='ran';document.body.textContent='ran';</script>Page</body></html>";
    ASSERT_TRUE(loadAndWait(preview, html));
    EXPECT_EQ(preview.page()->title(), "Still");
    EXPECT_EQ(pageText(preview), "Page");
    EXPECT_EQ(preview.loadCount(), 1);
    preview.setHtml(html);
    EXPECT_EQ(preview.loadCount(), 1);
    // One added space makes the text different, and that alone counts as a new load. The count is
    // checked without waiting, so it has to rise as the load is asked for, not when it ends.
    preview.setHtml(html + " ");
    EXPECT_EQ(preview.loadCount(), 2);
}

TEST_F(WebPreviewTest, ShowsPagesLargerThanTwoMegabytes)
{
    // 3 * 1024 * 1024 is 3,145,728 characters, well beyond the 2 MB at which QWebEnginePage's own
    // setHtml stops showing content. The filler sits in an HTML comment, so it adds size but no
    // text, and "End" follows it, so a page cut short fails.
    const QString filler(3 * 1024 * 1024, u'x');
    const QString html = "<html><body><p>Beginning</p><!--" + filler + "--><p>End</p></body></html>";
    ASSERT_TRUE(loadAndWait(preview, html));
    EXPECT_EQ(pageText(preview), "Beginning\n\nEnd");
}

TEST(WebPreviewWithoutItsModule, SaysSoOnceAndLoadsNothing)
{
    QTemporaryDir folder;
    QFile notALibrary(folder.filePath("text.so"));
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not a library\n");
    notALibrary.close();
    // One path leads to no file at all and the other to a file that exists but cannot be loaded as
    // a library; both must end in the same state.
    const QString cases[] = {folder.filePath("missing.so"), notALibrary.fileName()};
    for (const QString& module : cases) {
        SCOPED_TRACE(module.toStdString());
        // The outer braces matter: with round brackets this line would declare a function with a
        // parameter named module instead of creating a preview.
        WebPreview preview{WebPreviewModule(module)};
        QSignalSpy loaded(&preview, &WebPreview::pageLoaded);
        preview.resize(400, 300);
        preview.show();
        // Content and zoom are set while there is no web view, and content twice, so the checks
        // below also cover calls made before the failure is known: one message, no load and no
        // pageLoaded signal, not even one that reports failure.
        preview.setHtml("<p>One</p>");
        preview.setZoomFactor(2);
        preview.setHtml("<p>Two</p>");
        preview.start();
        // The module is read on a thread of its own: the failure comes a little later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.isStarting(); }, 30000));

        EXPECT_TRUE(preview.isUnavailable());
        EXPECT_FALSE(preview.isStarted());
        EXPECT_EQ(preview.view(), nullptr);
        EXPECT_EQ(preview.page(), nullptr);
        EXPECT_EQ(preview.loadCount(), 0);
        // findChildren looks through all levels below the preview, so a second message would be
        // counted wherever it was placed.
        const QList<QLabel*> said = preview.findChildren<QLabel*>();
        ASSERT_EQ(said.size(), 1) << "said once";
        EXPECT_TRUE(QTest::qWaitFor([&] { return said.first()->isVisible(); }, 2000));
        EXPECT_EQ(said.first()->text(), preview.unavailableText());
        EXPECT_TRUE(preview.unavailableText().startsWith("The preview cannot be shown"));
        EXPECT_TRUE(preview.unavailableText().contains(QFileInfo(module).fileName()))
            << preview.unavailableText().toStdString();
        EXPECT_TRUE(loaded.isEmpty());
    }
}

TEST(WebPreviewWithItsModule, SaysNothingOfItsModule)
{
    // Built without a module argument, the preview uses its own module. Nothing calls start()
    // here: being shown and given HTML must be enough to start it.
    WebPreview preview;
    QSignalSpy loaded(&preview, &WebPreview::pageLoaded);
    preview.resize(400, 300);
    preview.show();
    preview.setHtml("<p>Shown</p>");
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_TRUE(preview.isStarted());
    EXPECT_TRUE(preview.unavailableText().isEmpty());
    EXPECT_TRUE(preview.findChildren<QLabel*>().isEmpty());
}

namespace {

// A copy of a module that is not the preview's, in a folder of its own, so that it
// loads anew (see module/NotThePreviewModule.cpp).
class ModuleCopy
{
public:
    // The folder member is created before the constructor's body runs, so path() is already usable
    // here. A failed copy is only noted; tests check copied() before they use the module.
    ModuleCopy() { m_copied = QFile::copy(QStringLiteral(TOVALEN_NOT_THE_PREVIEW_MODULE), path()); }

    bool copied() const { return m_copied; }
    QString path() const { return m_folder.filePath(QStringLiteral("libnot_the_preview.so")); }
    QString beside(const QString& name) const { return m_folder.filePath(name); }

    // The kernel's id of the thread that loaded it; 0 while it is not loaded.
    long loadingThread() const
    {
        // RTLD_NOLOAD gives a handle only if the library is already in the process, so asking does
        // not load it and run its start-up code on the wrong thread. A handle obtained this way
        // still counts as a reference, which the dlclose below gives back.
        void* handle = dlopen(QFile::encodeName(path()).constData(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            return 0;
        const auto* thread = static_cast<const long*>(dlsym(handle, "tovalenModuleLoadingThread"));
        // dlsym yields the variable's address, so the number is copied before dlclose, after which
        // the address may no longer be valid. A library without the symbol gives 0, just like one
        // that is not loaded.
        const long id = thread ? *thread : 0;
        dlclose(handle);
        return id;
    }

private:
    QTemporaryDir m_folder;
    bool m_copied = false;
};

} // namespace

TEST(WebPreviewModuleLoading, LoadsOnAThreadOfItsOwnAndSaysWhenItIsNotThePreviewsModule)
{
    const ModuleCopy module;
    ASSERT_TRUE(module.copied());
    WebPreview preview{WebPreviewModule(module.path())};
    preview.resize(400, 300);
    preview.show();
    preview.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.isStarting(); }, 30000));

    // The module noted this id while it was being loaded. It can still be read after the preview
    // has refused the module, so the library stays in the process.
    const long loadingThread = module.loadingThread();
    ASSERT_NE(loadingThread, 0) << "the module was loaded";
    EXPECT_NE(loadingThread, long(syscall(SYS_gettid))) << "loaded on the main thread";
    EXPECT_TRUE(preview.isUnavailable());
    EXPECT_TRUE(preview.unavailableText().endsWith("This is not the preview's module."))
        << preview.unavailableText().toStdString();
}

TEST(WebPreviewModuleLoading, ThePreviewMayGoWhileItsModuleLoads)
{
    QtWarningGuard warnings;
    const ModuleCopy module;
    ASSERT_TRUE(module.copied());
    // The file must exist before start(): the module's start-up code loops for as long as it finds
    // "hold" beside itself, which keeps the loading thread busy until the test removes the file.
    QFile hold(module.beside(QStringLiteral("hold")));
    ASSERT_TRUE(hold.open(QIODevice::WriteOnly));
    hold.close();
    // The layout makes the window the preview's parent, so destroying the window destroys the
    // preview with it.
    auto window = std::make_unique<QWidget>();
    auto* preview = new WebPreview(WebPreviewModule(module.path()));
    (new QVBoxLayout(window.get()))->addWidget(preview);
    window->resize(400, 300);
    window->show();
    preview->start();
    // The module writes "loading" just before it begins to look for "hold", so once the file
    // exists the loading is known to be under way and held.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(module.beside(QStringLiteral("loading"))); }, 30000));

    // Destroyed while "hold" is still there: a preview that waited for its loading thread to
    // finish would hang here, since the file is removed only on the next line.
    window.reset();
    ASSERT_TRUE(hold.remove());
    // Another preview of the same module answers after the first one's loading has
    // ended and its answer, with nobody left to take it, has been dropped.
    WebPreview next{WebPreviewModule(module.path())};
    next.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !next.isStarting(); }, 30000));
    EXPECT_TRUE(next.isUnavailable());
    EXPECT_NE(module.loadingThread(), 0);
}
