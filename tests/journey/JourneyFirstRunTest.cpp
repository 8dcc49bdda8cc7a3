// The journey's first run: a new user starts the application with no arguments,
// builds an "About Us" page, types on the canvas, adds a picture and colours, saves
// the website as a package and quits; then starts the application again with the
// package (JourneyRestartTest.cpp), as a separate process.
#include "JourneyFacts.h"
#include "JourneyFixture.h"
#include "JourneyFolder.h"
#include "JourneyWindow.h"
#include "PictureProbe.h"
#include "QtMessageWatch.h"
#include "TextAgreement.h"
#include "TurnedPicture.h"
#include "UserInput.h"
#include "inspector/ColorWell.h"
#include "inspector/InspectorCard.h"
#include "inspector/InspectorCardHeader.h"
#include "inspector/InspectorPanel.h"
#include "inspector/InspectorPicker.h"
#include "sheets/AssetBrowser.h"
#include "sheets/NameEntrySheet.h"
#include "shell/DocumentController.h"
#include "shell/StandardDocumentDialogs.h"
#include "window/PageListModel.h"
#include "window/PageListView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;
namespace facts = test::journey;

// The steps of the journey, written as methods that share the open editor and textID. Each builds
// on the window as the one before left it, so their order in the test is fixed. A failed ASSERT
// leaves just the method it stands in, which is why calls are wrapped in ASSERT_NO_FATAL_FAILURE:
// it also ends the caller.
class JourneyFirstRun : public JourneyFixture
{
protected:
    // Step 1: one untitled window with the navigator on "Home", the canvas and the inspector.
    void startWithNoArguments()
    {
        ASSERT_NO_FATAL_FAILURE(openAtLaunch());
        ASSERT_TRUE(editor->window()->windowTitle().startsWith(QStringLiteral("Untitled")))
            << editor->window()->windowTitle().toStdString();
        const QModelIndexList selected = editor->navigator().pageList()->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.first().data().toString(), QStringLiteral("Home"));
        EXPECT_TRUE(editor->canvas().isVisible());
        EXPECT_TRUE(editor->inspector().isVisible());
        EXPECT_TRUE(editor->navigator().isVisible());
    }

    // Answers the name sheet that `opener` shows with `name`.
    void enterName(QWidget* opener, const QString& name)
    {
        // The click returns before the sheet is sure to be ready, so the wait looks for it afresh
        // each time. It also waits for the field to have focus, because key presses go to the
        // focused widget.
        input::click(opener);
        NameEntrySheet* sheet = nullptr;
        ASSERT_TRUE(input::waitFor([&] {
            sheet = editor->window()->findChild<NameEntrySheet*>();
            return sheet && sheet->isVisible() && sheet->field()->hasFocus();
        }));
        // Selects what the field already holds, so that the typed name replaces it instead of
        // being added to it.
        input::key(Qt::Key_A, Qt::ControlModifier);
        input::type(name);
        input::key(Qt::Key_Return);
        // Waits until the sheet is gone from the window's children, not just hidden; otherwise the
        // next call could find the old sheet. The keyboard must be back in the window too, or
        // later keys would be lost.
        ASSERT_TRUE(input::waitFor([&] { return !editor->window()->findChild<NameEntrySheet*>(); }));
        ASSERT_NO_FATAL_FAILURE(input::expectKeysBack(editor->window()));
    }

    void addComponent(const QString& menuTitle)
    {
        EditorToolbar& toolbar = editor->toolbar();
        // The toolbar click is handed over as a function, so that the helper can make it at the
        // moment it is ready for the menu.
        input::chooseFromMenu([&] { input::clickAction(&toolbar, toolbar.componentsAction()); }, menuTitle);
    }

    // Step 2.
    void buildTheAboutPage()
    {
        enterName(editor->navigator().renameButton(), facts::siteTitle);
        EXPECT_EQ(editor->site().title, facts::siteTitle);
        enterName(editor->navigator().addButton(), facts::aboutPage);
        // Looked up by title in the model, then compared by address with the selected page, so a
        // second page of the same name would not pass for it.
        const Page* about = editor->page(facts::aboutPage);
        ASSERT_NE(about, nullptr);
        ASSERT_EQ(editor->selectedPage(), about) << "the new page is selected";

        EditorToolbar& toolbar = editor->toolbar();
        input::clickAction(&toolbar, toolbar.sectionAction());
        // One section after one click also shows that the new page started with none.
        ASSERT_EQ(editor->selectedPage()->sections.size(), 1);
        openInspectorGroup(QStringLiteral("Section layout"));
        chooseInPicker(QStringLiteral("Columns"), QStringLiteral("2"));
        EXPECT_EQ(editor->selectedPage()->sections[0].effectiveColumns(), 2);

        addComponent(QStringLiteral("Heading"));
        addComponent(QStringLiteral("Text"));
        // Taken after both additions, so the list holds their result. New components go to the end
        // of the section: the heading at 0, the text at 1.
        const QList<Component>& components = editor->selectedPage()->sections[0].components;
        ASSERT_EQ(components.size(), 2);
        EXPECT_EQ(components[0].kind, ComponentKind::Heading);
        EXPECT_EQ(components[1].kind, ComponentKind::Text);
        // The id is kept, not a pointer or an index, so that later steps can look up the text
        // again after the document has changed.
        textID = components[1].id;
    }

    // Step 3: after each key the canvas shows what the model holds.
    void typeOnTheCanvas()
    {
        CanvasTextItem* item = editor->textItem(textID);
        ASSERT_NE(item, nullptr);
        // A click in the middle of the text starts editing; the keys that follow need the item to
        // have the focus.
        input::click(editor->canvas().viewport(), editor->viewportCentre(*item));
        ASSERT_TRUE(input::waitFor([item] { return item->hasFocus(); }));
        // Finds the item and the component by id at each call, so the comparison does not lean on
        // pointers from before an edit.
        const auto agree = [&](const QString& when) {
            expectCanvasShowsModel(editor->textItem(textID), editor->component(textID), when);
        };
        // Selects the text the new component came with, so the first key replaces it. Otherwise
        // the content could not equal what has been typed so far.
        input::key(Qt::Key_A, Qt::ControlModifier);
        // The callback gets the text typed up to that key, so a character that is lost, doubled or
        // late shows at the key that caused it.
        input::type(facts::typedText, [&](const QString& typed) {
            EXPECT_EQ(editor->component(textID)->content, typed);
            agree(QStringLiteral("typed ") + typed);
        });
        // Four steps back from the end select "done" and stop short of the emoji, which takes two
        // UTF-16 units.
        for (int i = 0; i < 4; ++i) {
            input::key(Qt::Key_Left, Qt::ShiftModifier);
            agree(QStringLiteral("Shift+Left"));
        }
        // The text is 18 units long, so the range is start 14, length 4. It is given from its left
        // end although the selection was made from right to left.
        EXPECT_EQ(item->contentSelection(), (TextRange{facts::typedText.size() - 4, 4}));
        input::key(Qt::Key_B, Qt::ControlModifier);
        agree(QStringLiteral("Ctrl+B"));
        // Bold must cover exactly the selected range in the model, here 14 to 18, and nothing
        // beside it.
        EXPECT_EQ(boldInModel(*editor->component(textID)), (BoldRanges{{facts::typedText.size() - 4, 4}}));
        // Bold is an undo step of its own: the first undo clears it and leaves the typed text
        // whole.
        input::key(Qt::Key_Z, Qt::ControlModifier);
        agree(QStringLiteral("first Ctrl+Z"));
        EXPECT_TRUE(boldInModel(*editor->component(textID)).isEmpty());
        EXPECT_EQ(editor->component(textID)->content, facts::typedText);
        input::key(Qt::Key_Z, Qt::ControlModifier);
        agree(QStringLiteral("second Ctrl+Z"));
        // Only a difference is asked for, so the test does not fix how much of the typing one undo
        // takes back.
        EXPECT_NE(editor->component(textID)->content, facts::typedText) << "the typing is taken back";
        // A single redo must bring back the whole text, so it restores exactly what the second
        // undo took.
        input::key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        agree(QStringLiteral("Ctrl+Shift+Z"));
        EXPECT_EQ(editor->component(textID)->content, facts::typedText);
    }

    // Needs the asset sheet to be open already. Leaves it open with the keyboard back in it and
    // the new picture as its one asset.
    void importIntoLibrary(const QString& file)
    {
        AssetBrowser* sheet = assetSheet();
        ASSERT_NE(sheet, nullptr);
        // The click does not return while the file panel is open, so the panel has to be answered
        // by the second function, which runs during the click.
        input::withBlockingWindow([&] { input::click(sheet->importButton()); },
                                  [&](QWidget* window) {
                                      auto* panel = qobject_cast<QFileDialog*>(window);
                                      ASSERT_NE(panel, nullptr);
                                      ASSERT_NO_FATAL_FAILURE(input::refocus(panel));
                                      // "fileNameEdit" is the name Qt gives the field in its own
                                      // file dialog. A native panel has no such child, and the
                                      // check below would fail.
                                      auto* name =
                                          panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                                      ASSERT_NE(name, nullptr);
                                      ASSERT_TRUE(input::waitFor([name] { return name->hasFocus(); }));
                                      input::type(file);
                                      input::key(Qt::Key_Return);
                                  });
        ASSERT_NO_FATAL_FAILURE(input::expectKeysBack(sheet));
        // The library was empty before, so one asset means the import is done. It also lets
        // selectOnlyImage() rely on row 0.
        ASSERT_TRUE(input::waitFor([sheet] { return sheet->shownAssets().size() == 1; }));
    }

    void selectOnlyImage()
    {
        QListView* grid = assetSheet()->grid();
        // visualRect() gives viewport coordinates, so the click goes to the viewport and not to
        // the list view around it.
        input::click(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center());
        ASSERT_TRUE(assetSheet()->selectedID().has_value());
    }

    // Step 4.
    void addThePicture()
    {
        // The file must be on disk before the panel asks for it.
        writeTurnedJpeg(JourneyFolder::file(facts::imageName));
        EditorToolbar& toolbar = editor->toolbar();
        input::clickAction(&toolbar, toolbar.assetsAction());
        ASSERT_TRUE(input::waitFor([this] { return assetSheet() != nullptr; }));
        ASSERT_NO_FATAL_FAILURE(importIntoLibrary(JourneyFolder::file(facts::imageName)));
        ASSERT_NO_FATAL_FAILURE(selectOnlyImage());
        // Copied before the click, because Add to Page closes the sheet and the selection goes
        // with it.
        const QString assetID = *assetSheet()->selectedID();
        input::click(assetSheet()->addButton());
        ASSERT_TRUE(input::waitFor([this] { return !assetSheet(); })) << "Add to Page closes the sheet";
        ASSERT_NO_FATAL_FAILURE(input::expectKeysBack(editor->window()));
        const QList<Component>& components = editor->selectedPage()->sections[0].components;
        // Heading and text are already there, so the picture comes third, at index 2. Its asset id
        // ties it to the picture selected in the library.
        ASSERT_EQ(components.size(), 3);
        EXPECT_EQ(components[2].kind, ComponentKind::Image);
        EXPECT_EQ(components[2].assetID, assetID);
        ASSERT_NO_FATAL_FAILURE(expectUprightPicture(components[2].id));
    }

    // The canvas draws the turned picture upright: red above blue.
    void expectUprightPicture(const QUuid& imageID)
    {
        ComponentCellItem* cell = nullptr;
        // The cell may appear some time after the model has the component. The assignment inside
        // the condition keeps the cell that ended the wait.
        ASSERT_TRUE(input::waitFor([&] { return (cell = editor->canvas().cellOf(imageID)) != nullptr; }));
        QWidget* viewport = editor->canvas().viewport();
        // The picture is searched for in a grab of the viewport, so the cell's scene rectangle is
        // mapped there first. Mapping a rectangle gives a polygon, hence the bounding rectangle.
        const QRect area = editor->canvas().mapFromScene(cell->sceneBoundingRect()).boundingRect();
        QImage shot;
        // The picture may be drawn later than its cell, so the viewport is grabbed again until
        // coloured areas are found. The check below uses the grab that ended the wait.
        ASSERT_TRUE(input::waitFor([&] {
            shot = viewport->grab().toImage();
            return !pictureBoxes(shot, area).whole().isEmpty();
        })) << "the picture is drawn";
        EXPECT_TRUE(pictureBoxes(shot, area).upright());
    }

    // Relies on addThePicture() having left exactly one picture in the library.
    void useThePictureAsSiteIcon()
    {
        ASSERT_NO_FATAL_FAILURE(openInspectorGroup(QStringLiteral("Site icon")));
        auto* choose =
            input::named<QPushButton>(&editor->inspector(), QStringLiteral("Choose Favicon from Assets…"));
        // The button may lie outside the visible part of the inspector, where a click would not
        // reach it.
        ASSERT_NO_FATAL_FAILURE(reveal(choose));
        input::click(choose);
        ASSERT_TRUE(input::waitFor([this] { return assetSheet() != nullptr; }));
        ASSERT_NO_FATAL_FAILURE(selectOnlyImage());
        // Read while the sheet is surely open, since choosing the icon may close it.
        const QString assetID = *assetSheet()->selectedID();
        input::click(assetSheet()->faviconButton());
        ASSERT_TRUE(input::waitFor([&] { return editor->site().faviconAssetID == assetID; }));
        // The sheet may close by itself or stay open after the choice; both are accepted, and
        // either way it is gone before the next step.
        if (assetSheet())
            input::click(assetSheet()->closeButton());
        ASSERT_TRUE(input::waitFor([this] { return !assetSheet(); }));
        ASSERT_NO_FATAL_FAILURE(input::expectKeysBack(editor->window()));
    }

    void colourTheSiteBackground()
    {
        ASSERT_NO_FATAL_FAILURE(openInspectorGroup(QStringLiteral("Site layout")));
        // The well is clicked first because the hex field belongs to the Site Colors card and is
        // looked up only afterwards.
        auto* well = input::named<ColorWell>(&editor->inspector(), QStringLiteral("Site background"));
        ASSERT_NO_FATAL_FAILURE(reveal(well));
        input::click(well);
        auto* hex = input::named<QLineEdit>(&editor->inspector(), QStringLiteral("Site Colors hex color"));
        ASSERT_NO_FATAL_FAILURE(reveal(hex));
        input::click(hex);
        ASSERT_TRUE(hex->hasFocus());
        input::key(Qt::Key_A, Qt::ControlModifier);
        // name() writes lower-case digits, so toUpper() makes this "#F4E3C1". The old value was
        // selected first and is replaced; Return confirms the entry.
        input::type(facts::siteBackground.name(QColor::HexRgb).toUpper());
        input::key(Qt::Key_Return);
        // Compared as colours, not as text, so the way the model spells the value does not matter.
        EXPECT_EQ(QColor(editor->site().styles().background()), facts::siteBackground);
    }

    // Step 5, first half: Save As a package, then Quit.
    void saveAsPackageAndQuit(const QString& package)
    {
        // The file panel blocks the key press that opens it, so it is answered from the second
        // function, as with the import.
        input::withBlockingWindow([] { input::key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); },
                                  [&](QWidget* window) { answerFilePanel(window, package); });
        // The package is a folder, and website.json inside it shows that writing has got that far.
        // The modified mark is waited for as well, because the file may exist before the save is
        // complete.
        ASSERT_TRUE(
            input::waitFor([&] { return QFileInfo::exists(package + QStringLiteral("/website.json")); }));
        ASSERT_TRUE(input::waitFor([&] { return !editor->window()->isWindowModified(); }));
        // For "Fleur.tovalen" the window must now be called "Fleur".
        EXPECT_EQ(editor->window()->displayName(), QFileInfo(package).completeBaseName());
        ASSERT_NO_FATAL_FAILURE(input::expectKeysBack(editor->window()));
        // A QPointer becomes null when the window is destroyed, so it can be watched after the
        // quit. The editor is let go first, so that the test holds on to nothing belonging to the
        // window; later steps must not use it.
        QPointer<DocumentWindow> window = editor->window();
        editor.reset();
        input::key(Qt::Key_Q, Qt::ControlModifier);
        ASSERT_TRUE(input::waitFor([&] { return window.isNull() && documents.windows().isEmpty(); }));
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                    std::none_of(QApplication::topLevelWidgets().cbegin(),
                                 QApplication::topLevelWidgets().cend(),
                                 [](QWidget* widget) { return widget->isVisible(); }));
    }

    // Step 5, second half: `tovalen PACKAGE`, this executable again with the rest of the journey.
    static void startAgainWith(const QString& package)
    {
        // If the wait below runs out, the destructor of QProcess kills the child, so no restarted
        // run is left behind.
        QProcess restarted;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Set in the child's environment alone, to the folder that holds the package, where the
        // restarted run finds the files of the journey.
        environment.insert(QString::fromLatin1(JourneyFolder::variable), QFileInfo(package).absolutePath());
        restarted.setProcessEnvironment(environment);
        // The child's test output goes straight to this run's output, so a failure there can be
        // read here.
        restarted.setProcessChannelMode(QProcess::ForwardedChannels);
        // The filter leaves out this test, which would otherwise start yet another process. The
        // package follows as an ordinary argument, as on a user's command line.
        restarted.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=JourneyAfterRestart.*"), package});
        ASSERT_TRUE(restarted.waitForStarted(10000));
        ASSERT_TRUE(restarted.waitForFinished(240000)) << "the restarted journey ends";
        // A crash is checked separately, because the exit code means something only after a normal
        // exit.
        EXPECT_EQ(restarted.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(restarted.exitCode(), 0) << "the restarted journey passes";
    }

    // The text component made in step 2, which typing on the canvas finds again by this id.
    QUuid textID;
};

TEST_F(JourneyFirstRun, BuildsSavesQuitsAndStartsAgainWithThePackage)
{
    if (JourneyFolder::restarted())
        GTEST_SKIP() << "the restarted run goes on from the saved package";
    // Lives until the end of the test, so the package is still there while the restarted process
    // reads it.
    QTemporaryDir folder;
    // Set before the first step, because the picture file and the screenshot are placed through
    // JourneyFolder.
    qputenv(JourneyFolder::variable, folder.path().toUtf8());
    ASSERT_NO_FATAL_FAILURE(startWithNoArguments());
    ASSERT_NO_FATAL_FAILURE(buildTheAboutPage());
    ASSERT_NO_FATAL_FAILURE(typeOnTheCanvas());
    ASSERT_NO_FATAL_FAILURE(tourByKeyboard());
    ASSERT_NO_FATAL_FAILURE(addThePicture());
    ASSERT_NO_FATAL_FAILURE(useThePictureAsSiteIcon());
    ASSERT_NO_FATAL_FAILURE(colourTheSiteBackground());
    // Taken here because the window no longer exists after the next step.
    EXPECT_TRUE(
        editor->window()->grab().save(JourneyFolder::screenshot(QStringLiteral("journey-window.png"))));
    const QString package = QDir(folder.path()).filePath(facts::packageName);
    ASSERT_NO_FATAL_FAILURE(saveAsPackageAndQuit(package));
    // The folder is deleted with this test, so the rest of this process must not go on using it;
    // the child gets its own setting.
    qunsetenv(JourneyFolder::variable);
    startAgainWith(package);
}

} // namespace
} // namespace tovalen
