/*
 * Checks the image library sheet on a sample website with three images: what it lists, which
 * buttons it enables and what they write. The listing tests build the browser directly on a
 * prepared site, choose a filter, then select, and compare the list, captions, buttons and note
 * with a table. The window tests open the sheet through the toolbar's action, so clicks and keys
 * travel through it into the editor's document, and results are read back from the harness's site,
 * undo count and open sheets. Thumbnails are decoded asynchronously, so the tests that look at
 * pixels or at the cache poll until a picture is there.
 */
#include "ImageLibraryTestSupport.h"
#include "WidgetTestSupport.h"

#include "common/UuidText.h"
#include "sheets/AssetBrowser.h"
#include "sheets/AssetCellDelegate.h"
#include "sheets/AssetListModel.h"
#include "sheets/EditorSheetHost.h"
#include "widgets/AssetThumbnail.h"
#include "widgets/AssetThumbnailCache.h"
#include "window/EditorToolbar.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace tovalen::test {
namespace {

// Three stored images, named by colour, on the sample website.
struct LibrarySite
{
    SampleEditorSite sample;
    MediaAsset red = libraryAsset(Qt::red);
    MediaAsset blue = libraryAsset(Qt::blue, "JPEG");
    MediaAsset green = libraryAsset(Qt::darkGreen);

    LibrarySite()
    {
        // An image is entered twice, in the asset table and in the set of library ids, and
        // removeAllImages() has to clear both again.
        for (const MediaAsset& asset : {red, blue, green}) {
            sample.site.assets.insert(asset.id(), asset);
            sample.site.libraryAssetIDs.insert(asset.id());
        }
    }
    // Turns an id back into a name for comparisons and failure messages. An id that is neither red
    // nor blue comes back as "green", so this suits only sites that hold just these three images.
    QString name(const QString& id) const
    {
        return id == red.id()    ? QStringLiteral("red")
               : id == blue.id() ? QStringLiteral("blue")
                                 : QStringLiteral("green");
    }
    // The inverse of name(), with the same fallback: an unknown or misspelt name gives the green
    // image.
    QString id(const QString& name) const
    {
        return name == QLatin1String("red")    ? red.id()
               : name == QLatin1String("blue") ? blue.id()
                                               : green.id();
    }
    // Appends to the first section of the page, so the image placed last is also that section's
    // last component. AssetSheetClosing relies on this to find the red image.
    void place(const QString& name, int page, int times = 1)
    {
        for (int count = 0; count < times; ++count)
            sample.site.pages[page].sections[0].components.append(
                imageComponentOf(sample.site.assets.value(id(name), red)));
    }
};

// One row of the listing table. Rows are filled in by position, so a new field or a changed order
// here means changing every row.
struct ListingCase
{
    const char* title;
    std::function<void(LibrarySite&)> arrange;
    // "all", "unused" or a page index as text.
    QString filter;
    QStringList shown; // in order, by name
    // Caption of each shown image, by name.
    QHash<QString, QString> captions;
    // Names of the images expected to be marked as favicon. Only shown rows are compared, so a
    // favicon hidden by the filter is not listed here.
    QStringList favicons;
    // Without a value nothing is selected, and the four buttons that act on a selected image must
    // then be disabled.
    std::optional<QString> select;
    bool removeEnabled;
    bool inUseNote;
};

// Turns the table's text into the value the browser filters by. "1" parses as a number and becomes
// the id of the second page; "all" and "unused" do not parse and pass through unchanged.
QString filterValue(const LibrarySite& library, const QString& filter)
{
    bool number = false;
    const int page = filter.toInt(&number);
    return number ? uuidText(library.sample.site.pages[page].id) : filter;
}

// The browser lists images by id, while the table names them by colour. Sorting the expected names
// by their ids here lets a row give them in any order.
QStringList namesInIDOrder(const LibrarySite& library, QStringList names)
{
    std::sort(names.begin(), names.end(),
              [&library](const QString& a, const QString& b) { return library.id(a) < library.id(b); });
    return names;
}

class AssetBrowserListing : public testing::TestWithParam<ListingCase>
{};

// A page without a title is named as the page list names it, in the filter and the captions.
TEST(AssetBrowserTexts, AnUntitledPageIsUntitledPageAndOneImageIsSingular)
{
    const QtWarningGuard warnings;
    LibrarySite library;
    // Page 1 is "About" in the sample site; clearing its title makes it the untitled page, and red
    // is placed there so that a caption has to name it.
    library.sample.site.pages[1].title.clear();
    library.place(QStringLiteral("red"), 1);
    AssetBrowser browser(library.sample.site, true, true, {});
    QStringList filters;
    for (int index = 0; index < browser.filterPicker()->count(); ++index)
        filters.append(browser.filterPicker()->itemText(index));
    // Two fixed filters come first, then one for each page in page order, which gives five entries
    // for three pages.
    EXPECT_EQ(filters, (QStringList{"All images", "Unused images", "On page: Home", "On page: Untitled Page",
                                    "On page: Contact"}));
    const QAbstractItemModel& model = *browser.grid()->model();
    QStringList captions;
    for (int row = 0; row < model.rowCount(); ++row)
        captions.append(model.index(row, 0).data(AssetListModel::UsageCaptionRole).toString());
    // Rows follow the images' ids, so the test looks for the caption anywhere in the list and not
    // at a fixed row.
    EXPECT_TRUE(captions.contains(QStringLiteral("Used on: Untitled Page")))
        << captions.join(u'|').toStdString();

    browser.chooseFilter(uuidText(library.sample.site.pages[1].id));
    EXPECT_EQ(browser.countLabel()->text(), "1 image");
    browser.chooseFilter(QStringLiteral("all"));
    EXPECT_EQ(browser.countLabel()->text(), "3 images");
}

TEST_P(AssetBrowserListing, ShowsTheFilteredImagesWithTheirCaptionsAndStates)
{
    const ListingCase& listing = GetParam();
    LibrarySite library;
    listing.arrange(library);
    AssetBrowser browser(library.sample.site, true, true, {});
    browser.chooseFilter(filterValue(library, listing.filter));
    // Selection comes after the filter: changing the filter clears the selection, as
    // ChangingTheFilterClearsTheSelection shows for the picker.
    if (listing.select)
        browser.selectAsset(library.id(*listing.select));

    QStringList shown;
    for (const MediaAsset& asset : browser.shownAssets())
        shown.append(library.name(asset.id()));
    EXPECT_EQ(shown, namesInIDOrder(library, listing.shown));
    // One image is "1 image"; every other count takes the plural.
    EXPECT_EQ(browser.countLabel()->text(), shown.size() == 1
                                                ? QStringLiteral("1 image")
                                                : QString::number(shown.size()) + QStringLiteral(" images"));
    // Being current in the stack is what counts as shown. The two sides are compared as booleans,
    // so the test also fails if the empty state covers a list that has images.
    EXPECT_EQ(browser.emptyState()->parentWidget() &&
                  browser.findChild<QStackedWidget*>()->currentWidget() == browser.emptyState(),
              shown.isEmpty());
    const QAbstractItemModel& model = *browser.grid()->model();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        const QString name = library.name(index.data(AssetListModel::AssetIDRole).toString());
        // A row of the table may leave captions out, as AllInIdentifierOrder does for green; only
        // the named ones are compared.
        if (listing.captions.contains(name)) {
            EXPECT_EQ(index.data(AssetListModel::UsageCaptionRole).toString(), listing.captions[name])
                << qPrintable(name);
        }
        EXPECT_EQ(index.data(AssetListModel::IsFaviconRole).toBool(), listing.favicons.contains(name))
            << qPrintable(name);
    }
    // These four buttons depend on the selection alone. Remove has its own expected value because
    // the selected image must also be unused.
    const bool selected = listing.select.has_value();
    EXPECT_EQ(browser.addButton()->isEnabled(), selected);
    EXPECT_EQ(browser.faviconButton()->isEnabled(), selected);
    EXPECT_EQ(browser.replaceButton()->isEnabled(), selected);
    EXPECT_EQ(browser.backgroundButton()->isEnabled(), selected);
    EXPECT_TRUE(browser.importButton()->isEnabled());
    EXPECT_TRUE(browser.closeButton()->isEnabled());
    EXPECT_EQ(browser.removeButton()->isEnabled(), listing.removeEnabled);
    // Its warning colour is for the enabled button only.
    EXPECT_EQ(browser.removeButton()->palette().color(QPalette::Disabled, QPalette::ButtonText),
              browser.closeButton()->palette().color(QPalette::Disabled, QPalette::ButtonText));
    EXPECT_EQ(browser.removeNote()->text(),
              listing.inUseNote
                  ? "This image is in use. Remove its page placements or favicon assignment first."
                  : "Unused images can be removed and restored with Undo.");
}

void removeAllImages(LibrarySite& library)
{
    library.sample.site.assets.clear();
    library.sample.site.libraryAssetIDs.clear();
}

// The cases keep apart three ideas of use. A favicon still reads "Not placed yet" but counts as in
// use; a section background is named in the caption but does not appear under its page's filter;
// an image component counts for all three.
const ListingCase listingCases[] = {
    {"NoImagesUnderAll", removeAllImages, "all", {}, {}, {}, std::nullopt, false, false},
    {"NoImagesUnderUnused", removeAllImages, "unused", {}, {}, {}, std::nullopt, false, false},
    {"NoImagesUnderAPage", removeAllImages, "0", {}, {}, {}, std::nullopt, false, false},
    {"AllInIdentifierOrder",
     [](LibrarySite&) {},
     "all",
     {"red", "blue", "green"},
     {{"red", "Not placed yet"}, {"blue", "Not placed yet"}},
     {},
     std::nullopt,
     false,
     false},
    {"FaviconOnlyIsInUse",
     [](LibrarySite& library) { library.sample.site.faviconAssetID = library.blue.id(); },
     "all",
     {"red", "blue", "green"},
     {{"blue", "Not placed yet"}},
     {"blue"},
     QStringLiteral("blue"),
     false,
     true},
    {"FaviconOnlyIsNotUnused",
     [](LibrarySite& library) { library.sample.site.faviconAssetID = library.blue.id(); },
     "unused",
     {"red", "green"},
     {},
     {},
     std::nullopt,
     false,
     false},
    {"BackgroundOnlyReadsUsedButIsNotOnThePage",
     [](LibrarySite& library) {
         // Green is the background of a section on page 1, yet that page's filter is expected to
         // be empty, because the filter looks at image components.
         library.sample.site.pages[1].sections[0].backgroundAssetID = library.green.id();
     },
     "1",
     {},
     {},
     {},
     std::nullopt,
     false,
     false},
    {"BackgroundOnlyCaption",
     [](LibrarySite& library) {
         library.sample.site.pages[1].sections[0].backgroundAssetID = library.green.id();
     },
     "all",
     {"red", "blue", "green"},
     {{"green", "Used on: About"}},
     {},
     QStringLiteral("green"),
     false,
     true},
    {"UsedOnTwoPagesInPageOrder",
     [](LibrarySite& library) {
         // Red is placed on page 1 first and several times on both pages. The caption must still
         // name each page once and in page order: "Home, About".
         library.place(QStringLiteral("red"), 1, 2);
         library.place(QStringLiteral("red"), 0, 3);
     },
     "all",
     {"red", "blue", "green"},
     {{"red", "Used on: Home, About"}},
     {},
     QStringLiteral("red"),
     false,
     true},
    {"PageFilterTakesComponents",
     [](LibrarySite& library) { library.place(QStringLiteral("red"), 1); },
     "1",
     {"red"},
     {{"red", "Used on: About"}},
     {},
     std::nullopt,
     false,
     false},
    {"UnusedSelectedCanBeRemoved",
     [](LibrarySite& library) { library.place(QStringLiteral("red"), 0); },
     "unused",
     {"blue", "green"},
     {},
     {},
     QStringLiteral("green"),
     true,
     false},
};

// The title becomes part of the test's name. GoogleTest accepts only letters, digits and
// underscores there and needs the names to be unique.
INSTANTIATE_TEST_SUITE_P(Sites, AssetBrowserListing, testing::ValuesIn(listingCases),
                         [](const testing::TestParamInfo<ListingCase>& info) { return info.param.title; });

// The browser as the window presents it, driven through its own buttons.
class AssetSheetInWindow : public testing::Test
{
protected:
    // Declared first, so it is constructed before the other members and destroyed after them.
    QtWarningGuard warnings;
    LibrarySite library;
    std::unique_ptr<EditorWindowHarness> harness;
    std::unique_ptr<EditorToolbar> toolbar;

    void SetUp() override
    {
        // Red goes on the home page before the harness is built from the site, so the window tests
        // start with red in use and blue and green unused.
        library.place(QStringLiteral("red"), 0);
        harness = std::make_unique<EditorWindowHarness>(library.sample.site);
        toolbar = std::make_unique<EditorToolbar>(*harness->view);
        harness->state().setPageID(library.sample.home);
    }
    void TearDown() override
    {
        // The toolbar was built on the harness's view, so it goes first. The view's services are
        // stopped while the view still exists, and the harness goes last.
        toolbar.reset();
        harness->view->stopServices();
        harness.reset();
    }

    // Opens the sheet the way a user does. The result is null when the sheet did not open, so
    // callers assert it before use.
    AssetBrowser* openBrowser()
    {
        EXPECT_TRUE(toolbar->assetsAction()->isEnabled());
        toolbar->assetsAction()->trigger();
        return browser();
    }
    // Returns the sheet only if exactly one sheet is open and it is an asset browser. A null
    // result therefore also serves as the sign that the sheet has closed.
    AssetBrowser* browser() const
    {
        const QList<QDialog*> open = harness->content->sheets()->openSheets();
        return open.size() == 1 ? qobject_cast<AssetBrowser*>(open.first()) : nullptr;
    }
    void clickCell(AssetBrowser& sheet, const QString& id)
    {
        // The cast gives access to rowOf(), which finds an image's row under the current filter.
        // An image that is not listed must not lead to a click, so the index is checked first.
        const auto& model = static_cast<const AssetListModel&>(*sheet.grid()->model());
        const QModelIndex index = model.index(model.rowOf(id));
        ASSERT_TRUE(index.isValid());
        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the list view itself.
        QTest::mouseClick(sheet.grid()->viewport(), Qt::LeftButton, {},
                          sheet.grid()->visualRect(index).center());
    }
    void chooseFilterInPicker(AssetBrowser& sheet, const QString& value)
    {
        QComboBox& picker = *sheet.filterPicker();
        const int index = picker.findData(value);
        ASSERT_GE(index, 0);
        picker.setCurrentIndex(index);
        // QComboBox emits activated() only for a user's choice, not for setCurrentIndex(), so the
        // signal is sent by hand to make the sheet react as it would to a user.
        Q_EMIT picker.activated(index);
    }
};

enum class SheetAction
{
    Close,
    Escape,
    AddToPage,
    ReturnKey,
    Replace,
    Background,
    Favicon,
    Remove
};

struct ClosingCase
{
    const char* title;
    SheetAction action;
    bool closes;
};

// The base fixture is already a testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second testing::Test base.
class AssetSheetClosing : public AssetSheetInWindow, public testing::WithParamInterface<ClosingCase>
{};

TEST_P(AssetSheetClosing, ClosesOnlyForTheActionsThatPlaceOrLeave)
{
    const ClosingCase& closing = GetParam();
    // An image component and its section are selected, so every action is enabled.
    harness->state().setSectionID(library.sample.homeFirstSection);
    // SetUp appended the red image to this section, so the last component is that image. Replace
    // needs it as its target, and green then takes its place.
    harness->state().setComponentID(harness->site().pages[0].sections[0].components.last().id);
    AssetBrowser* sheet = openBrowser();
    ASSERT_NE(sheet, nullptr);
    clickCell(*sheet, library.green.id());
    ASSERT_EQ(sheet->selectedID(), library.green.id());
    // Counted after the page, component and cell are selected, so the difference below belongs to
    // the action alone.
    const qsizetype stepsBefore = harness->undoSteps();
    switch (closing.action) {
    case SheetAction::Close:
        QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
        break;
    case SheetAction::Escape:
        QTest::keyClick(sheet->grid(), Qt::Key_Escape);
        break;
    case SheetAction::AddToPage:
        QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
        break;
    case SheetAction::ReturnKey:
        QTest::keyClick(sheet->grid(), Qt::Key_Return);
        break;
    case SheetAction::Replace:
        QTest::mouseClick(sheet->replaceButton(), Qt::LeftButton);
        break;
    case SheetAction::Background:
        QTest::mouseClick(sheet->backgroundButton(), Qt::LeftButton);
        break;
    case SheetAction::Favicon:
        QTest::mouseClick(sheet->faviconButton(), Qt::LeftButton);
        break;
    case SheetAction::Remove:
        QTest::mouseClick(sheet->removeButton(), Qt::LeftButton);
        break;
    }
    // The editor's state flag and the list of open sheets are checked separately, because each
    // could be left behind when the other changes.
    EXPECT_EQ(harness->state().showAssets(), !closing.closes);
    EXPECT_EQ(browser() == nullptr, closing.closes);
    // Close and Escape must leave the undo history alone; each other action must add exactly one
    // step, so that a single Undo takes it back.
    const bool writes = closing.action != SheetAction::Close && closing.action != SheetAction::Escape;
    EXPECT_EQ(harness->undoSteps(), stepsBefore + (writes ? 1 : 0));
    const Website& site = harness->site();
    // The sheet pointer is used only in the Favicon and Remove cases, where the sheet stays open.
    // After the others it may no longer point to a living sheet, so they look at the site or the
    // view.
    switch (closing.action) {
    case SheetAction::AddToPage:
    case SheetAction::ReturnKey:
    case SheetAction::Replace:
        // After adding, the new image component is the selected one, so the same check covers
        // adding and replacing.
        EXPECT_EQ(harness->view->selectedImage()->assetID, library.green.id());
        break;
    case SheetAction::Background:
        EXPECT_EQ(site.pages[0].sections[0].backgroundAssetID, library.green.id());
        break;
    case SheetAction::Favicon:
        EXPECT_EQ(site.faviconAssetID, library.green.id());
        EXPECT_EQ(sheet->selectedID(), library.green.id());
        break;
    case SheetAction::Remove:
        EXPECT_FALSE(site.assets.contains(library.green.id()));
        // The selected id must go with the image, or the buttons would still act on an image the
        // library no longer has.
        EXPECT_FALSE(sheet->selectedID());
        break;
    default:
        break;
    }
}

const ClosingCase closingCases[] = {
    {"Close", SheetAction::Close, true},
    {"Escape", SheetAction::Escape, true},
    {"AddToPage", SheetAction::AddToPage, true},
    {"ReturnIsAddToPage", SheetAction::ReturnKey, true},
    {"ReplaceSelectedImage", SheetAction::Replace, true},
    {"UseAsSectionBackground", SheetAction::Background, true},
    {"UseAsFaviconStaysOpen", SheetAction::Favicon, false},
    {"RemoveFromLibraryStaysOpen", SheetAction::Remove, false},
};

INSTANTIATE_TEST_SUITE_P(Actions, AssetSheetClosing, testing::ValuesIn(closingCases),
                         [](const testing::TestParamInfo<ClosingCase>& info) { return info.param.title; });

TEST_F(AssetSheetInWindow, ChangingTheFilterClearsTheSelection)
{
    AssetBrowser* sheet = openBrowser();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->filter(), QStringLiteral("all"));
    EXPECT_FALSE(sheet->selectedID());
    clickCell(*sheet, library.red.id());
    EXPECT_EQ(sheet->selectedID(), library.red.id());
    chooseFilterInPicker(*sheet, uuidText(library.sample.home));
    EXPECT_FALSE(sheet->selectedID());
    EXPECT_FALSE(sheet->addButton()->isEnabled());
    // Red is the only image SetUp placed on the home page, so that page's filter lists it alone.
    EXPECT_EQ(sheet->shownAssets(), QList<MediaAsset>({library.red}));
}

TEST_F(AssetSheetInWindow, FaviconKeepsTheSelectionWhileTheImageLeavesUnused)
{
    AssetBrowser* sheet = openBrowser();
    ASSERT_NE(sheet, nullptr);
    // Watches for full resets of the model. A reset also clears a view's selection, so the list
    // has to change by smaller steps if the selection is to survive; the count is checked at the
    // end.
    QSignalSpy resets(sheet->grid()->model(), &QAbstractItemModel::modelReset);
    chooseFilterInPicker(*sheet, QStringLiteral("unused"));
    clickCell(*sheet, library.blue.id());
    EXPECT_TRUE(sheet->removeButton()->isEnabled());
    QTest::mouseClick(sheet->faviconButton(), Qt::LeftButton);
    ASSERT_EQ(browser(), sheet);
    // As favicon, blue is no longer unused and drops out of the list, but it stays the selected
    // image. The selection is therefore not tied to a visible row, and the buttons go on acting on
    // blue.
    EXPECT_FALSE(sheet->shownAssets().contains(library.blue));
    EXPECT_EQ(sheet->selectedID(), library.blue.id());
    EXPECT_TRUE(sheet->addButton()->isEnabled());
    EXPECT_FALSE(sheet->removeButton()->isEnabled());
    EXPECT_EQ(
        sheet->removeNote()->text(),
        QStringLiteral("This image is in use. Remove its page placements or favicon assignment first."));
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(AssetSheetInWindow, RemovedImageLeavesEveryListAndUndoBringsItBack)
{
    AssetBrowser* sheet = openBrowser();
    ASSERT_NE(sheet, nullptr);
    clickCell(*sheet, library.blue.id());
    QTest::mouseClick(sheet->removeButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet->selectedID());
    EXPECT_FALSE(sheet->shownAssets().contains(library.blue));
    chooseFilterInPicker(*sheet, QStringLiteral("unused"));
    EXPECT_FALSE(sheet->shownAssets().contains(library.blue));
    // The undo goes to the document and not to the sheet, so this also checks that an open sheet
    // follows changes made elsewhere. Under the "unused" filter blue and green are listed again,
    // while red is on the home page.
    harness->document.undo();
    EXPECT_TRUE(sheet->shownAssets().contains(library.blue));
    EXPECT_EQ(sheet->countLabel()->text(), QStringLiteral("2 images"));
}

TEST_F(AssetSheetInWindow, AFilterNamingAGonePageShowsTheEmptyState)
{
    // The editor moves to the about page first, so that the page removed below is not the one
    // being edited.
    harness->state().setPageID(library.sample.about);
    AssetBrowser* sheet = openBrowser();
    ASSERT_NE(sheet, nullptr);
    chooseFilterInPicker(*sheet, uuidText(library.sample.home));
    EXPECT_EQ(sheet->shownAssets().size(), 1);
    Website site = harness->site();
    site.pages.removeFirst();
    harness->view->write(site);
    // The filter still holds the removed page's id, which no entry matches, so the picker shows no
    // choice. It does not fall back to "all"; the list becomes empty instead.
    EXPECT_EQ(sheet->filterPicker()->currentIndex(), -1);
    // Two fixed filters plus the two pages that are left.
    EXPECT_EQ(sheet->filterPicker()->count(), 2 + 2);
    EXPECT_TRUE(sheet->shownAssets().isEmpty());
    EXPECT_EQ(sheet->findChild<QStackedWidget*>()->currentWidget(), sheet->emptyState());
}

TEST_F(AssetSheetInWindow, ImportClosesTheSheetOnlyWhenAFileWasRefused)
{
    QTemporaryDir folder;
    // Writes a file into the temporary folder and returns its path. The QFile is destroyed on
    // return, which closes it, so the bytes are on disk before the import reads them.
    const auto write = [&folder](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    AssetBrowser* sheet = openBrowser();
    ASSERT_NE(sheet, nullptr);
    // The harness's dialogs answer the file question with this list, so no real file dialog is
    // needed.
    harness->dialogs.imageFilesAnswer = {
        write(QStringLiteral("new.png"), libraryImageBytes("PNG", Qt::yellow))};
    QTest::mouseClick(sheet->importButton(), Qt::LeftButton);
    EXPECT_EQ(browser(), sheet);
    // The three images of the library plus the imported yellow one; the sheet stays open and its
    // list has already been updated.
    EXPECT_EQ(sheet->shownAssets().size(), 4);
    // The name says PNG but the content is plain text, so the file is refused. The sheet then
    // closes and the editor's message ends with the name of the refused file.
    harness->dialogs.imageFilesAnswer = {write(QStringLiteral("words.png"), "words")};
    QTest::mouseClick(sheet->importButton(), Qt::LeftButton);
    EXPECT_EQ(browser(), nullptr);
    EXPECT_FALSE(harness->state().showAssets());
    ASSERT_TRUE(harness->state().message());
    EXPECT_TRUE(harness->state().message()->endsWith(QStringLiteral(": words.png")));
}

// Arrows move the selection, Return is "Add to Page", Escape is "Close"; also run on
// a real X server, where the platform's own key handling takes part.
TEST_F(AssetSheetInWindow, KeysOnX11)
{
    AssetBrowser* sheet = openBrowser();
    ASSERT_NE(sheet, nullptr);
    // Ids decide the order, so the test takes the first two images from the list as shown and does
    // not assume which colours they are.
    const QList<MediaAsset> shown = sheet->shownAssets();
    clickCell(*sheet, shown[0].id());
    QTest::keyClick(sheet->grid(), Qt::Key_Right);
    EXPECT_EQ(sheet->selectedID(), shown[1].id());
    const QModelIndex cell = sheet->grid()->model()->index(1, 0);
    EXPECT_TRUE(cell.data(Qt::AccessibleTextRole).toString().startsWith(QStringLiteral("Image used on")));
    QTest::keyClick(sheet->grid(), Qt::Key_Return);
    EXPECT_EQ(browser(), nullptr);
    ASSERT_NE(harness->view->selectedImage(), nullptr);
    EXPECT_EQ(harness->view->selectedImage()->assetID, shown[1].id());
    // The earlier sheet has closed, so the pointer is fetched anew. The new sheet must start
    // without the selection of the previous one.
    sheet = openBrowser();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->selectedID());
    const qsizetype steps = harness->undoSteps();
    QTest::keyClick(sheet->grid(), Qt::Key_Escape);
    EXPECT_EQ(browser(), nullptr);
    EXPECT_EQ(harness->undoSteps(), steps);
}

// The picture: the selected cell's 2-pixel accent outline, the others' 1-pixel
// separator outline, and each image's pixels inside its thumbnail rectangle.
TEST_F(AssetSheetInWindow, GrabShowsOutlinesAndThumbnails)
{
    Website site = harness->site();
    // The favicon is set before the sheet opens, so the picture also covers a cell that is marked
    // as favicon.
    site.faviconAssetID = library.blue.id();
    harness->view->write(site);
    AssetBrowser* sheet = openBrowser();
    ASSERT_NE(sheet, nullptr);
    clickCell(*sheet, library.green.id());
    // Decoding runs in the background. A picture grabbed before all three thumbnails are ready
    // could show placeholders in place of the images' colours.
    for (const MediaAsset& asset : {library.red, library.blue, library.green})
        QTRY_VERIFY(AssetThumbnailCache::application().thumbnail(asset).has_value());
    const QImage picture = sheet->grab().toImage();
    // The grab is measured in device pixels; dividing by the device pixel ratio gives the sheet's
    // logical size.
    EXPECT_EQ(picture.size() / picture.devicePixelRatio(), QSize(680, 560));
    const QPalette& palette = sheet->grid()->palette();
    // Cell rectangles are relative to the viewport while the picture covers the whole sheet, so
    // each one is shifted by the viewport's position in the sheet.
    const QPoint origin = sheet->grid()->viewport()->mapTo(sheet, QPoint());
    const QHash<QString, QColor> fills = {
        {library.red.id(), Qt::red}, {library.blue.id(), Qt::blue}, {library.green.id(), Qt::darkGreen}};
    for (int row = 0; row < 3; ++row) {
        const QModelIndex index = sheet->grid()->model()->index(row, 0);
        const QString id = index.data(AssetListModel::AssetIDRole).toString();
        const QRect cell = sheet->grid()->visualRect(index).translated(origin);
        const bool selected = id == library.green.id();
        const QColor outline = palette.color(selected ? QPalette::Highlight : QPalette::Mid);
        // The middle of the top edge: the outline's line, 2 pixels or 1 pixel thick.
        const int x = cell.center().x();
        EXPECT_EQ(picture.pixel(x, cell.top()), outline.rgb()) << qPrintable(library.name(id));
        // The second pixel row tells the two outlines apart: it has the outline's colour in the
        // selected cell and not in the others. Three pixels in, both kinds must show the plain
        // background.
        EXPECT_EQ(picture.pixel(x, cell.top() + 1) == outline.rgb(), selected)
            << qPrintable(library.name(id));
        EXPECT_EQ(picture.pixel(x, cell.top() + 3), palette.color(QPalette::Base).rgb());
        // The thumbnail's top third is the image's own colour (the band across its middle is white).
        const QRect thumbnail = AssetCellDelegate::thumbnailRect(cell);
        // A sixth of the height is the middle of the top third. For a thumbnail 90 pixels high,
        // that is 15 pixels below its top edge, clear of the white band.
        const QColor drawn =
            picture.pixelColor(thumbnail.center().x(), thumbnail.top() + thumbnail.height() / 6);
        const QColor expected = fills[id];
        // The tolerance of 40 per channel leaves room for blue, which is stored as a JPEG and does
        // not come back with exact colours.
        EXPECT_NEAR(drawn.red(), expected.red(), 40) << qPrintable(library.name(id));
        EXPECT_NEAR(drawn.green(), expected.green(), 40) << qPrintable(library.name(id));
        EXPECT_NEAR(drawn.blue(), expected.blue(), 40) << qPrintable(library.name(id));
    }
}

TEST(AssetThumbnails, DecodedOnceBoundedAndPlaceholderForBrokenFiles)
{
    AssetThumbnailCache cache(1);
    const MediaAsset large(libraryImageBytes("PNG", Qt::red, QSize(1000, 500)), QStringLiteral("png"));
    const MediaAsset broken(QByteArray("not an image"), QStringLiteral("png"));
    // The first request returns nothing and queues the decoding, for a broken file just as for a
    // good one, so two are pending.
    EXPECT_FALSE(cache.thumbnail(large));
    EXPECT_FALSE(cache.thumbnail(broken));
    EXPECT_EQ(cache.pendingCount(), 2);
    QSignalSpy ready(&cache, &AssetThumbnailCache::thumbnailReady);
    // The signal also comes for the image that could not be decoded, so a waiting view learns that
    // nothing more will arrive.
    QTRY_COMPARE(ready.count(), 2);
    // The latest request first.
    EXPECT_EQ(ready[0][0].toString(), broken.id());
    // A failure is remembered: asking again gives no thumbnail and queues nothing, so a broken
    // file is not decoded over and over.
    EXPECT_TRUE(cache.hasFailed(broken.id()));
    EXPECT_FALSE(cache.thumbnail(broken));
    EXPECT_EQ(cache.pendingCount(), 0);
    // A budget of one byte keeps nothing: the next request decodes again.
    EXPECT_FALSE(cache.thumbnail(large));
    // A second cache with the default budget shares nothing with the first, so its first request
    // also returns nothing before the decoding is done.
    AssetThumbnailCache roomy;
    EXPECT_FALSE(roomy.thumbnail(large));
    QTRY_VERIFY(roomy.thumbnail(large).has_value());
    // The picture is scaled down with its proportions kept: 1000 × 500 times 0.32 gives 320 × 160.
    EXPECT_EQ(roomy.thumbnail(large)->size(), QSize(320, 160));
}

TEST(AssetThumbnails, TheWidgetShowsThePlaceholderThenThePicture)
{
    // A colour of its own, so that no earlier test has decoded this image yet.
    const QColor colour(10, 150, 200);
    const MediaAsset asset = libraryAsset(colour);
    AssetThumbnail view;
    view.resize(160, 120);
    view.setAsset(asset);
    view.show();
    // Taken before the picture has been waited for, as a sample of the placeholder. The last check
    // compares it with the image's colour, so that a widget showing that colour from the start
    // would fail.
    const QColor background = view.grab().toImage().pixelColor(80, 10);
    QTRY_VERIFY(AssetThumbnailCache::application().thumbnail(asset).has_value());
    // The widget repaints some time after the cache has the thumbnail, so the grab is repeated
    // until the colour appears.
    QTRY_COMPARE(view.grab().toImage().pixel(80, 25), colour.rgb());
    EXPECT_NE(background.rgb(), colour.rgb());
}

} // namespace
} // namespace tovalen::test
