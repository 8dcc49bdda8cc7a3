// The journey after the restart: the application started with the saved package
// shows everything the first run made; then export, the browser preview and
// publishing.
#include "HeadlessChromium.h"
#include "JourneyFacts.h"
#include "JourneyFixture.h"
#include "JourneyFolder.h"
#include "OpenedAddresses.h"
#include "PictureProbe.h"
#include "PublishServerPeer.h"
#include "TextAgreement.h"
#include "canvas/PageItem.h"
#include "publish/PublishSession.h"
#include "publish/PublishingSetupModel.h"
#include "publishing/PublishSheet.h"
#include "publishing/PublishingSetupSheet.h"
#include "sheets/StandardEditorDialogs.h"
#include "window/EditorAlert.h"
#include "window/PageListModel.h"
#include "window/PageListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <iostream>

namespace tovalen {
namespace {

using namespace test;
namespace facts = test::journey;

// Compares channel by channel and ignores alpha. The limit is inclusive: with the default of 4, a
// red of 200 matches an expected 204 but not 205.
bool closeColour(QRgb seen, const QColor& expected, int tolerance = 4)
{
    return std::abs(qRed(seen) - expected.red()) <= tolerance &&
           std::abs(qGreen(seen) - expected.green()) <= tolerance &&
           std::abs(qBlue(seen) - expected.blue()) <= tolerance;
}

// What the step compares between the canvas and the browser, in page coordinates.
// The section shows the site's background, as the body below it does in the browser:
// its bottom edge shows in neither picture, so the picture's bottom edge, a fixed
// padding above it in both, stands in for it.
struct PageMeasures
{
    // The value -1 stands for "not found". measurePage() clamps bandTop to 0 before using it as an
    // offset.
    int bandTop = -1; // the first row of the section band, below the navigation
    int bandLeft = -1;
    int bandRight = -1;
    int pictureBottom = -1;
    int firstColumn = -1;  // where the picture starts, in the first column
    int secondColumn = -1; // where the text's letters start, in the second column
    QRgb background = 0;
    bool pictureUpright = false;
};

// Serves both the console line and the scoped trace of the comparison, so a failed check shows the
// full set of measures for each picture.
std::ostream& operator<<(std::ostream& out, const PageMeasures& m)
{
    return out << "band top " << m.bandTop << ", sides " << m.bandLeft << "–" << m.bandRight
               << ", picture bottom " << m.pictureBottom << ", columns " << m.firstColumn << " and "
               << m.secondColumn << ", background " << QColor(m.background).name().toStdString()
               << (m.pictureUpright ? ", upright" : ", not upright");
}

// Measures the page shown in `page` of `image` the same way for both pictures.
PageMeasures measurePage(const QImage& image, const QRect& page)
{
    PageMeasures m;
    const auto isBackground = [](QRgb c) { return closeColour(c, facts::siteBackground); };
    // Looks down a strip one pixel wide near the left edge; the first row in the site's background
    // colour is the top of the band.
    const QRect band = pixelBox(image, QRect(page.left() + 3, page.top(), 1, page.height()), isBackground);
    m.bandTop = band.top() - page.top();
    // The search runs in image coordinates, so it starts from band.top() and not from m.bandTop,
    // which is already relative to the page. Ten rows down keeps the scan inside the band.
    const QRect row = pixelBox(image, QRect(page.left(), band.top() + 10, page.width(), 1), isBackground);
    m.bandLeft = row.left() - page.left();
    // QRect::right() is the last column inside the box, so a band filling a page 1180 wide gives
    // 1179, not 1180. Both pictures are measured alike, so the comparison is unaffected.
    m.bandRight = row.right() - page.left();
    const PictureBoxes picture = pictureBoxes(image, page);
    m.pictureUpright = picture.upright();
    m.pictureBottom = picture.whole().bottom() - page.top();
    m.firstColumn = picture.whole().left() - page.left();
    // The text's dark letters right of the page's middle, in the band's first rows.
    const QRect textArea(page.left() + page.width() / 2, page.top() + std::max(m.bandTop, 0),
                         page.width() / 2, 120);
    // Letters are told from the background by darkness alone: black has a grey value of 0 and
    // counts, a mid grey of 128 does not. On a page 1180 wide the search starts at column 590,
    // which keeps the picture in the first column out of it.
    const QRect letters = pixelBox(image, textArea, [](QRgb c) { return qGray(c) < 110; });
    // An empty box has no meaningful left edge, so a text that was not found is reported as -1 and
    // not as a plausible column.
    m.secondColumn = letters.isEmpty() ? -1 : letters.left() - page.left();
    // One sample stands for the whole background: 40 pixels in from the right edge and 200 rows
    // below the band's top. The point must lie inside the image, since QImage::pixel() has no
    // valid colour for one outside it.
    m.background = image.pixel(page.right() - 40, page.top() + std::max(m.bandTop, 0) + 200);
    return m;
}

// The steps run in one fixed order on one window. Opening selects the About page, which export,
// preview and publishing then work on; the export fills `opened` and `alertText`; the restore
// needs the backups that the two publishes made.
class JourneyAfterRestart : public JourneyFixture
{
protected:
    // Step 5, second half: the same pages, texts, runs, picture and colours.
    void openedThePackage()
    {
        // A fatal assertion only leaves the function it stands in. Without this wrapper the lines
        // below would go on to use `editor`, which stays empty until openAtLaunch() has succeeded.
        ASSERT_NO_FATAL_FAILURE(openAtLaunch());
        // completeBaseName() drops only the last suffix, so a name such as "a.b.c" would be
        // expected as "a.b".
        EXPECT_EQ(editor->window()->displayName(), QFileInfo(facts::packageName).completeBaseName());
        EXPECT_EQ(editor->site().title, facts::siteTitle);
        EXPECT_EQ(editor->navigator().titleLabel()->text(), facts::siteTitle);
        PageListModel& pages = *editor->navigator().pageModel();
        ASSERT_EQ(pages.rowCount(), 2);
        EXPECT_EQ(pages.index(0).data().toString(), QStringLiteral("Home"));
        EXPECT_EQ(pages.index(1).data().toString(), facts::aboutPage);

        PageListView& list = *editor->navigator().pageList();
        // The mouse event goes to the viewport because that is the widget in which an item view
        // receives clicks. The later steps rely on this selection: the canvas picture and the
        // changed word both come from the selected page.
        input::click(list.viewport(), list.visualRect(pages.index(1)).center());
        const Page* about = editor->selectedPage();
        ASSERT_NE(about, nullptr);
        ASSERT_EQ(about->title, facts::aboutPage);
        ASSERT_EQ(about->sections.size(), 1);
        const Section& section = about->sections[0];
        EXPECT_EQ(section.effectiveColumns(), 2);
        // Fatal because the indexes below depend on it: component 1 is the text and component 2
        // the picture. changeTheLastWord() uses the same index for the text.
        ASSERT_EQ(section.components.size(), 3);
        const Component& text = section.components[1];
        EXPECT_EQ(text.content, facts::typedText);
        EXPECT_TRUE(boldInModel(text).isEmpty()) << "Ctrl+B was taken back";
        // The checks above read only the model; this one compares the text item on the canvas with
        // it.
        expectCanvasShowsModel(editor->textItem(text.id), &text, QStringLiteral("after the restart"));
        const Component& image = section.components[2];
        // Must be fatal, as the next line dereferences the optional.
        ASSERT_TRUE(image.assetID.has_value());
        EXPECT_TRUE(editor->site().assets.contains(*image.assetID));
        EXPECT_EQ(editor->site().faviconAssetID, image.assetID);
        // An exact comparison, unlike closeColour(): this is the stored value, not a pixel that
        // was drawn.
        EXPECT_EQ(QColor(editor->site().styles().background()), facts::siteBackground);
    }

    // The canvas at the desktop width and full size, as a user makes it: a window wide
    // enough (the window manager's part), then "100%".
    QImage canvasAtDesktopWidth(QRect& page)
    {
        // Resizing a top-level window is a request that the window system may carry out later,
        // hence the wait before anything is measured.
        editor->window()->resize(2300, 1900);
        // ASSERT macros return without a value, so they cannot stand directly in a function that
        // returns an image. Inside the lambda a failure marks the test as failed but does not stop
        // this function; the caller's check of the page width comes after it.
        [&] { ASSERT_TRUE(input::waitFor([&] { return editor->window()->width() == 2300; })); }();
        input::click(editor->canvasColumn().fullSizeButton());
        CanvasView& canvas = editor->canvas();
        // The page's place in the viewport's own coordinates. At 100% one page unit is one pixel,
        // so the page's size can be used as a size in the picture; at another zoom the two would
        // not match.
        page = QRect(canvas.viewportPoint({0, 0}),
                     QSize(int(editor->view().viewportWidth()), int(canvas.page()->boundingRect().height())));
        // Grabbing the viewport and not the whole view leaves out frame and scroll bars, so the
        // picture has the same origin as viewportPoint().
        return canvas.viewport()->grab().toImage();
    }

    // Reads the window's alert, which must start with `start`, and presses its OK.
    void acknowledgeAlert(const QString& start)
    {
        QMessageBox* box = nullptr;
        // The box is looked up again on each poll, because the alert may appear some time after
        // the action that causes it.
        ASSERT_TRUE(input::waitFor([&] {
            return (box = editor->content().alert()->box()) && box->isVisible();
        })) << "an alert";
        // Copied before OK is pressed, since the box is gone afterwards and the export step still
        // checks the rest of the text.
        alertText = box->text();
        EXPECT_TRUE(alertText.startsWith(start)) << alertText.toStdString();
        // value(0) gives null for a box without buttons, which the next line reports; indexing an
        // empty list would be undefined.
        QAbstractButton* ok = box->buttons().value(0);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        input::click(ok);
        ASSERT_TRUE(input::waitFor([&] { return !editor->content().alert()->box(); }));
    }

    // Returns once the folder is chosen, without waiting for the export to end; the caller waits
    // for the files. `parent` must already exist, and the site gets a folder of its own inside it.
    void exportWithOptimisedImages(const QString& parent)
    {
        EditorToolbar& toolbar = editor->toolbar();
        const auto answerOptions = [](QWidget* window) {
            auto* optimize = input::named<QCheckBox>(window, QStringLiteral("Optimize images"));
            ASSERT_NE(optimize, nullptr);
            // A click toggles, so a box that is already on must be left alone. The click aims at
            // the box's left end, where its indicator is, because the middle of a wide check box
            // can lie beyond its label and do nothing.
            if (!optimize->isChecked())
                input::click(optimize, QPoint(6, optimize->height() / 2));
            ASSERT_TRUE(optimize->isChecked());
            input::click(input::named<QPushButton>(window, QStringLiteral("Choose Folder…")));
        };
        const auto answerFolder = [&](QWidget* window) { answerFilePanel(window, parent); };
        // The answers are listed in the order in which their windows appear: first the options,
        // then the folder panel that "Choose Folder…" opens.
        input::chooseFromMenu([&] { input::clickAction(&toolbar, toolbar.publishAction()); },
                              QStringLiteral("Export Website…"), {answerOptions, answerFolder});
        // Options equal to those the website gives are not stored again; optimised images are.
        EXPECT_TRUE(editor->site().exportPreferences().enabled);
    }

    // Step 6.
    void exportAndCompareWithTheBrowser()
    {
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        ASSERT_FALSE(chromium.isEmpty()) << "scripts/install-deps installs chromium";
        const QString parent = JourneyFolder::file(QStringLiteral("export"));
        ASSERT_TRUE(QDir().mkpath(parent));
        ASSERT_NO_FATAL_FAILURE(exportWithOptimisedImages(parent));
        QString exported;
        // The page file alone could be seen while others are still being written, so the wait also
        // asks for the parent folder to have been opened. Until a folder appears, `exported` is
        // empty and the wait goes on.
        ASSERT_TRUE(input::waitFor([&] {
            const QStringList made = QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            exported = made.isEmpty() ? QString() : QDir(parent).filePath(made.first());
            return !exported.isEmpty() && QFileInfo::exists(exported + QStringLiteral("/about-us.html")) &&
                   opened.addresses().contains(QUrl::fromLocalFile(parent));
        })) << "the export ends and shows its folder";
        ASSERT_NO_FATAL_FAILURE(acknowledgeAlert(QStringLiteral("Exported 2 pages to ") + exported));
        EXPECT_TRUE(alertText.contains(QStringLiteral("Optimized 1 of 1 image,"))) << alertText.toStdString();

        QRect page;
        const QImage canvasShot = canvasAtDesktopWidth(page);
        // The browser is started with this page's size, so a different width would lay out the
        // exported page differently and make the comparison meaningless.
        ASSERT_EQ(page.width(), 1180) << "the desktop width";
        PageMeasures onCanvas = measurePage(canvasShot, page);
        // The canvas draws each component inside its cell's padding (room for the
        // selection outline): its columns start that much before what they show.
        const int cellPadding = int(ComponentCellItem::padding);
        // Only the two column starts are shifted; the band's edges and the picture's bottom are
        // compared as measured.
        onCanvas.firstColumn -= cellPadding;
        onCanvas.secondColumn -= cellPadding;
        canvasShot.copy(page).save(JourneyFolder::screenshot(QStringLiteral("journey-canvas.png")));

        // Declared before the process, so it is destroyed after it: on an early return the browser
        // is ended before its folder is removed.
        QTemporaryDir scratch;
        const QString shot = JourneyFolder::screenshot(QStringLiteral("journey-export.png"));
        // A picture left by an earlier run would otherwise be read and compared if the browser
        // wrote none this time.
        QFile::remove(shot);
        QProcess browser;
        startChromiumScreenshot(browser, chromium,
                                QUrl::fromLocalFile(exported + QStringLiteral("/about-us.html")).toString(),
                                page.size(), shot, scratch.path());
        ASSERT_TRUE(browser.waitForFinished(120000));
        ASSERT_EQ(browser.exitCode(), 0) << browser.readAll().toStdString();
        // A missing or unreadable file gives a null image of width 0, which the width check below
        // turns into a failure.
        const QImage browserShot(shot);
        ASSERT_EQ(browserShot.width(), page.width());
        const PageMeasures inBrowser = measurePage(browserShot, browserShot.rect());

        std::cout << "canvas: " << onCanvas << "\nbrowser: " << inBrowser << '\n';
        // Attaches both sets of measures to each failure from here to the end of the function, so
        // a single wrong edge can be judged beside the others.
        SCOPED_TRACE(::testing::Message() << "canvas: " << onCanvas << "; browser: " << inBrowser);
        // Each measure may differ by up to 2 pixels: 100 against 102 passes, 100 against 103
        // fails.
        EXPECT_NEAR(onCanvas.bandTop, inBrowser.bandTop, 2);
        EXPECT_NEAR(onCanvas.bandLeft, inBrowser.bandLeft, 2);
        EXPECT_NEAR(onCanvas.bandRight, inBrowser.bandRight, 2);
        EXPECT_NEAR(onCanvas.pictureBottom, inBrowser.pictureBottom, 2);
        EXPECT_NEAR(onCanvas.firstColumn, inBrowser.firstColumn, 2);
        EXPECT_NEAR(onCanvas.secondColumn, inBrowser.secondColumn, 2);
        // Each background is held against the chosen colour and not against the other picture, so
        // both being wrong in the same way cannot pass.
        EXPECT_TRUE(closeColour(onCanvas.background, facts::siteBackground));
        EXPECT_TRUE(closeColour(inBrowser.background, facts::siteBackground));
        EXPECT_TRUE(onCanvas.pictureUpright);
        EXPECT_TRUE(inBrowser.pictureUpright);
    }

    // Step 7: the browser preview's address answers with the page.
    void openTheBrowserPreview()
    {
        // The export has already recorded its folder here. Without clearing, the wait below would
        // end at once and first() would be that folder's file address.
        opened.clear();
        EditorToolbar& toolbar = editor->toolbar();
        input::clickAction(&toolbar, toolbar.browserAction());
        ASSERT_TRUE(input::waitFor([&] { return !opened.addresses().isEmpty(); }));
        const QUrl address = opened.addresses().first();
        EXPECT_EQ(address.scheme(), QStringLiteral("http"));
        EXPECT_EQ(address.host(), QStringLiteral("127.0.0.1"));
        QNetworkAccessManager network;
        // Declared after the manager, so the reply is deleted first and the manager, its parent,
        // does not delete it again.
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(address)));
        // A failed request also counts as finished; without an HTTP answer the status read below
        // is 0, not 200.
        ASSERT_TRUE(input::waitFor([&] { return reply->isFinished(); }));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        const QString body = QString::fromUtf8(reply->readAll());
        EXPECT_TRUE(body.contains(facts::typedText)) << body.toStdString();
        EXPECT_TRUE(body.contains(QStringLiteral("About Us")));
    }

    // A hidden sheet counts as none, so callers can use the same lookup to wait for the sheet to
    // open and to wait for it to close.
    PublishingSetupSheet* setupSheet() const
    {
        auto* sheet = editor->window()->findChild<PublishingSetupSheet*>();
        return sheet && sheet->isVisible() ? sheet : nullptr;
    }
    PublishSheet* publishSheet() const
    {
        auto* sheet = editor->window()->findChild<PublishSheet*>();
        return sheet && sheet->isVisible() ? sheet : nullptr;
    }

    void chooseInPublishMenu(const QString& title)
    {
        EditorToolbar& toolbar = editor->toolbar();
        input::chooseFromMenu([&] { input::clickAction(&toolbar, toolbar.publishAction()); }, title);
    }

    // Clicks into `field` and types `text` over what it holds.
    static void fillIn(QWidget* sheet, const QString& fieldName, const QString& text)
    {
        auto* field = input::named<QLineEdit>(sheet, fieldName);
        ASSERT_NE(field, nullptr) << fieldName.toStdString();
        input::click(field);
        // Typing goes to whichever widget has the focus, so without it the text would land in
        // another control.
        ASSERT_TRUE(field->hasFocus()) << fieldName.toStdString();
        input::key(Qt::Key_A, Qt::ControlModifier);
        input::type(text);
        // Catches a field that refuses or alters characters, for example while the port is typed.
        EXPECT_EQ(field->text(), text);
    }

    // Safe to call for a switch in either state: one that is already on is only checked.
    static void clickSwitchOn(QCheckBox* box)
    {
        if (!box->isChecked())
            input::click(box, QPoint(6, box->height() / 2));
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    }

    // Step 8: the setup for the test server, tested.
    void setUpPublishing(const PublishingConnection& connection)
    {
        ASSERT_NO_FATAL_FAILURE(chooseInPublishMenu(QStringLiteral("Publishing Setup…")));
        ASSERT_TRUE(input::waitFor([this] { return setupSheet() != nullptr; }));
        PublishingSetupSheet* sheet = setupSheet();
        ASSERT_NO_FATAL_FAILURE(input::refocus(sheet));
        // The protocol is not chosen here, only compared, so the connection must use the one the
        // sheet starts with. A connection without a protocol name matches a picker entry whose
        // data is empty.
        ASSERT_EQ(sheet->protocolPicker()->currentData().toString(),
                  connection.protocolName.value_or(QString()));
        ASSERT_NO_FATAL_FAILURE(fillIn(sheet, QStringLiteral("Server"), connection.host));
        ASSERT_NO_FATAL_FAILURE(fillIn(sheet, QStringLiteral("Port"), QString::number(connection.port)));
        ASSERT_NO_FATAL_FAILURE(fillIn(sheet, QStringLiteral("Username"), connection.username));
        ASSERT_NO_FATAL_FAILURE(fillIn(sheet, QStringLiteral("Remote folder"), connection.remoteFolder));
        // The password is asked for again in each publish run, because the keyring set up for this
        // test keeps nothing.
        ASSERT_NO_FATAL_FAILURE(fillIn(sheet, QStringLiteral("Password"), PublishServerPeer::password()));
        input::click(input::named<QPushButton>(sheet, QStringLiteral("Test Connection")));
        // The status text is read only once the connection test has ended, which may take up to a
        // minute.
        ASSERT_TRUE(input::waitFor([sheet] { return !sheet->model().isRunning(); }, 60000));
        EXPECT_TRUE(sheet->statusLabel()->text().startsWith(QStringLiteral("Connection successful.")))
            << sheet->statusLabel()->text().toStdString();
        ASSERT_TRUE(editor->site().publishingConnection.has_value()) << "a tested connection is kept";
        EXPECT_EQ(*editor->site().publishingConnection, connection);
        input::click(input::named<QPushButton>(sheet, QStringLiteral("Close")));
        ASSERT_TRUE(input::waitFor([this] { return !setupSheet(); }));
        ASSERT_NO_FATAL_FAILURE(input::expectKeysBack(editor->window()));
    }

    // Opens the publish sheet and waits until it has compared the site with the server and
    // has the site check's findings (from the window's check, on a worker).
    PublishSheet* openPublishSheet()
    {
        // Wrapped in a lambda because this function returns a pointer. A failure inside does not
        // end it; the wait below then runs out and the caller gets null.
        [&] { ASSERT_NO_FATAL_FAILURE(chooseInPublishMenu(QStringLiteral("Publish Website…"))); }();
        PublishSheet* sheet = nullptr;
        const bool ready = input::waitFor(
            [&] { return (sheet = publishSheet()) && !sheet->session().state().preparing && sheet->findings(); },
            60000);
        // The wait can run out with a sheet that is open but not ready, so null is returned
        // explicitly and not `sheet`.
        if (!ready)
            return nullptr;
        [&] { ASSERT_NO_FATAL_FAILURE(input::refocus(sheet)); }();
        return sheet;
    }

    // Enters the password and starts the sheet's run with its main button, answering
    // the question about items to review.
    void runWithPassword(PublishSheet* sheet)
    {
        ASSERT_NO_FATAL_FAILURE(fillIn(sheet, QStringLiteral("Password"), PublishServerPeer::password()));
        input::click(sheet->publishButton());
        // Looked up once, straight after the click. When there is nothing to review there is no
        // question, and the run goes on without an answer.
        if (QMessageBox* question = sheet->confirmationAlert()) {
            for (QAbstractButton* button : question->buttons())
                if (button->text() == QStringLiteral("Publish Anyway"))
                    input::click(button);
        }
        // Waits for the run to end, not to succeed. Whether it worked is judged by the callers
        // from the server's files and its command log.
        ASSERT_TRUE(input::waitFor([sheet] { return !sheet->session().state().isBusy(); }, 120000));
    }

    void closePublishSheet(PublishSheet* sheet)
    {
        input::click(sheet->closeButton());
        ASSERT_TRUE(input::waitFor([this] { return !publishSheet(); }));
        ASSERT_NO_FATAL_FAILURE(input::expectKeysBack(editor->window()));
    }

    // Used for both publishes. The backup of the second run holds the first version's files, which
    // is what the restore step brings back.
    void publishWithBackup()
    {
        PublishSheet* sheet = openPublishSheet();
        ASSERT_NE(sheet, nullptr) << "the publish sheet is ready";
        clickSwitchOn(sheet->backupSwitch());
        ASSERT_NO_FATAL_FAILURE(runWithPassword(sheet));
        std::cout << "published: " << sheet->statusLabel()->text().toStdString() << '\n';
        ASSERT_NO_FATAL_FAILURE(closePublishSheet(sheet));
    }

    // Selects the last word of the text on the canvas and types `word` over it.
    void changeTheLastWord(const QString& word)
    {
        // The id is copied because typing changes the model. Item and component are then looked up
        // by it after each keystroke instead of being held across the edits.
        const QUuid textID = editor->selectedPage()->sections[0].components[1].id;
        CanvasTextItem* item = editor->textItem(textID);
        ASSERT_NE(item, nullptr);
        input::click(editor->canvas().viewport(), editor->viewportCentre(*item));
        ASSERT_TRUE(input::waitFor([item] { return item->hasFocus(); }));
        // End goes to the end of the line that was clicked, which is the end of the text only if
        // that line is the last.
        input::key(Qt::Key_End);
        // Selects exactly four characters, the length of "done", with which the first published
        // text ends. The word typed over it may have another length.
        for (int i = 0; i < 4; ++i)
            input::key(Qt::Key_Left, Qt::ShiftModifier);
        input::type(word, [&](const QString&) {
            expectCanvasShowsModel(editor->textItem(textID), editor->component(textID),
                                   QStringLiteral("changing"));
        });
        // For a text ending in "done" and the word "soon", chopped(4) leaves what stands before
        // "done" and the new word follows it.
        EXPECT_EQ(editor->component(textID)->content, facts::typedText.chopped(4) + word);
    }

    // Reads the file from the server's folder on disk, past the publishing code. A file that
    // cannot be opened gives an empty text, so a check that something is absent needs one beside
    // it that something is present.
    QString remoteText(const QString& name) const
    {
        QFile file(QDir(server.home()).filePath(remoteFolder + u'/' + name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    void publishTwiceAndRestore()
    {
        // A server that could not be used fails the test here, even when it gives a reason to
        // skip.
        ASSERT_TRUE(server.skipReason.isEmpty()) << server.skipReason.toStdString();
        ASSERT_TRUE(server.failure.isEmpty()) << server.failure.toStdString();
        ASSERT_TRUE(QDir(server.home()).mkpath(remoteFolder));
        // Works on a copy of the view's tools and hands it back below, so those not replaced here
        // stay as they were. This has to happen before the first publishing sheet opens.
        PublishingTools tools = editor->view().publishingTools();
        // Trusts the server's throwaway certificate authority; verification stays on.
        tools.curl = server.trusting();
        // No Secret Service runs here: a keyring of the test's own that keeps nothing.
        tools.keyring.password = [](const QString&) { return QString(); };
        tools.keyring.save = [](const QString&, const QString&) {};
        tools.keyring.remove = [](const QString&) {};
        editor->view().setPublishingTools(tools);

        ASSERT_NO_FATAL_FAILURE(setUpPublishing(server.connection(remoteFolder)));
        // Emptied before each publish, so that the uploads listed afterwards belong to that run
        // alone.
        server.clearLog();
        ASSERT_NO_FATAL_FAILURE(publishWithBackup());
        const QStringList firstUploads = server.commands(QStringLiteral("STOR"));
        EXPECT_TRUE(firstUploads.contains(QStringLiteral("STOR about-us.html")))
            << firstUploads.join(u' ').toStdString();
        EXPECT_TRUE(remoteText(QStringLiteral("about-us.html")).contains(QStringLiteral("done")));

        ASSERT_NO_FATAL_FAILURE(changeTheLastWord(QStringLiteral("soon")));
        server.clearLog();
        ASSERT_NO_FATAL_FAILURE(publishWithBackup());
        // Compares the complete list, so a second upload of the same page or of another one fails
        // too.
        EXPECT_EQ(server.commands(QStringLiteral("STOR")), QStringList{QStringLiteral("STOR about-us.html")})
            << "only the changed page is uploaded";
        EXPECT_TRUE(remoteText(QStringLiteral("about-us.html")).contains(QStringLiteral("soon")));

        ASSERT_NO_FATAL_FAILURE(restoreTheFirstBackup());
        // Checked before the absence of "soon", which a missing file would also satisfy.
        EXPECT_TRUE(remoteText(QStringLiteral("about-us.html")).contains(QStringLiteral("done")))
            << "the first version is back";
        EXPECT_FALSE(remoteText(QStringLiteral("about-us.html")).contains(QStringLiteral("soon")));
    }

    void restoreTheFirstBackup()
    {
        PublishSheet* sheet = openPublishSheet();
        ASSERT_NE(sheet, nullptr);
        QComboBox* versions = sheet->backupPicker();
        ASSERT_TRUE(versions->isVisible());
        QStringList items;
        for (int i = 0; i < versions->count(); ++i)
            items << versions->itemText(i);
        std::cout << "backups: " << items.join(QStringLiteral(" | ")).toStdString() << '\n';
        // The oldest backup that holds files: the first publish's, taken before the
        // second replaced them (the one before the first publish found nothing to keep).
        int first = -1;
        // Walks up from the last row, the oldest, and stops at the first backup with files; row 0
        // is never taken. With the first publish's " 0 files" in row 2 and the second's backup in
        // row 1, row 2 is passed over and `first` becomes 1. The leading space keeps "10 files"
        // from being mistaken for "0 files".
        for (int row = versions->count() - 1; row > 0 && first < 0; --row)
            if (!versions->itemText(row).endsWith(QStringLiteral(" 0 files")))
                first = row;
        // Still -1 when no row qualified, which must stop the test before the picker is asked for
        // that row.
        ASSERT_GT(first, 0) << "a backup to restore";
        ASSERT_NO_FATAL_FAILURE(chooseInComboBox(versions, first));
        input::click(sheet->reviewRestoreButton());
        ASSERT_TRUE(input::waitFor([sheet] { return !sheet->session().state().preparing; }, 60000));
        // The main button is shared by publishing and restoring, so the session must be in its
        // restoring state before runWithPassword() presses it; otherwise that press would not test
        // a restore.
        ASSERT_TRUE(sheet->session().state().restoring) << sheet->statusLabel()->text().toStdString();
        EXPECT_EQ(sheet->publishButton()->text(), QStringLiteral("Restore Files Now"));
        ASSERT_NO_FATAL_FAILURE(runWithPassword(sheet));
        std::cout << "restored: " << sheet->statusLabel()->text().toStdString() << '\n';
        ASSERT_NO_FATAL_FAILURE(closePublishSheet(sheet));
    }

    // Filled through the opener that the test hands to the editor dialogs; the export step looks
    // for the folder in it, the preview step for the web address.
    OpenedAddresses opened;
    // The text of the alert acknowledged last, kept for checks made after its box has closed.
    QString alertText;
    // One server for the whole test: the second publish is compared with the files the first one
    // left there.
    PublishServerPeer server{true};
    // Relative to the server's home folder, both in the connection and when the files are read
    // from disk.
    const QString remoteFolder = QStringLiteral("site");
};

TEST_F(JourneyAfterRestart, ShowsTheSavedSiteExportsPreviewsAndPublishes)
{
    // Skips before any window is opened. TearDown() then leaves out its count of the controls
    // used, which would otherwise fail.
    if (!JourneyFolder::restarted())
        GTEST_SKIP() << "started by the first run with the saved package";
    // Set before the window opens, so that what the steps open is recorded in `opened` for them to
    // check.
    documents.setEditorDialogs(std::make_unique<StandardEditorDialogs>(opened.opener()));
    // Each step starts from the state the one before it left, so the first fatal failure ends the
    // test.
    ASSERT_NO_FATAL_FAILURE(openedThePackage());
    ASSERT_NO_FATAL_FAILURE(exportAndCompareWithTheBrowser());
    ASSERT_NO_FATAL_FAILURE(openTheBrowserPreview());
    ASSERT_NO_FATAL_FAILURE(publishTwiceAndRestore());
}

} // namespace
} // namespace tovalen
