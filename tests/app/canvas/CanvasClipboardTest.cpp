/*
 * Checks copying, pasting and duplicating sections and components with CanvasClipboard. What is
 * copied lives in the editor's state as a section with its assets, not in the CanvasClipboard
 * object, so a copy made through one object can be pasted through another. Pasting and duplicating
 * act on the page selected in that state, and the tests compare the website, the selection, the
 * undo steps and the log of calls. The fixture's tests run on the harness's document; the last
 * test supplies its own website store without history, to follow the life of a picture's file.
 */
#include "canvas/CanvasClipboard.h"
#include "EditorTestSupport.h"
#include "model/IndexOfID.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

QSet<QUuid> identifiersOf(const Website& site)
{
    // Page identifiers are left out and repeated ones count once, so the set tells whether an
    // identifier is in use, not how often.
    QSet<QUuid> ids;
    for (const Page& page : site.pages) {
        for (const Section& section : page.sections) {
            ids.insert(section.id);
            for (const Component& component : section.components)
                ids.insert(component.id);
        }
    }
    return ids;
}

// One undo step of its own: the open group is closed before the only write.
void expectOneWriteAfterEndingEditing(const QStringList& calls)
{
    // count() rules out a second write anywhere in the log, while mid(0, 2) fixes the order of the
    // first two calls; others may follow them.
    EXPECT_EQ(calls.count(QStringLiteral("write")), 1) << calls.join(u' ').toStdString();
    EXPECT_EQ(calls.mid(0, 2), (QStringList{"endEditing", "write"})) << calls.join(u' ').toStdString();
}

QList<QUuid> sectionIDs(const Page& page)
{
    QList<QUuid> ids;
    for (const Section& section : page.sections)
        ids.append(section.id);
    return ids;
}

// The clipboard over a real document, on the sample site with "Home" selected.
class CanvasClipboardTest : public ::testing::Test
{
protected:
    CanvasClipboardTest() { harness.state().setPageID(sample.home); }

    CanvasClipboard clipboard() { return CanvasClipboard(*harness.view); }
    // Looks the page up in the current website and throws when it is missing, which fails the test
    // in place of reading outside the list. The reference points into that website, so it is
    // fetched again after a write.
    const Page& page(const QUuid& id) const
    {
        const std::optional<qsizetype> index = indexOfID(harness.site().pages, id);
        if (!index)
            throw std::logic_error("no such page");
        return harness.site().pages[*index];
    }

    SampleEditorSite sample;
    EditorHarness harness{sample.site};
};

TEST_F(CanvasClipboardTest, PasteGoesWhereTheTargetSaysAndSelectsWhatItPasted)
{
    enum class Copied
    {
        Section,
        Text
    };
    struct Case
    {
        const char* what;
        Copied copied;
        QUuid pageID;
        std::optional<QUuid> target;
        // Where the pasted or receiving section stands on the page afterwards.
        qsizetype at;
        // Whether the paste put a new section on the page.
        bool addsSection;
    };
    const QUuid stale = QUuid::createUuid();
    // Home has two sections and About one, so 1 is the place after the first section and 2 the end
    // of Home. In the row that pastes into the second section, 1 is where that section already
    // stands, as no section is added.
    const QList<Case> cases = {
        {"a section after the target", Copied::Section, sample.home, sample.homeFirstSection, 1, true},
        {"a section without a target goes to the end", Copied::Section, sample.home, std::nullopt, 2, true},
        {"a section whose target is gone goes to the end", Copied::Section, sample.home, stale, 2, true},
        {"a target on another page counts as none", Copied::Section, sample.home, sample.aboutSection, 2,
         true},
        {"a section of Home onto About after its section", Copied::Section, sample.about, sample.aboutSection,
         1, true},
        {"a component into the target section", Copied::Text, sample.home, sample.homeSecondSection, 1,
         false},
        {"a component without a target into a new section", Copied::Text, sample.home, std::nullopt, 2, true},
        {"a component whose target is gone into a new section", Copied::Text, sample.home, stale, 2, true},
    };
    const Website original = harness.site();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        harness.document.edit(original);
        // The page is selected before the copy. In the About row the section is thus copied from
        // Home while About is selected: copy() is not held to the selected page, and paste() then
        // goes to About.
        harness.state().setPageID(row.pageID);
        harness.state().setPreview(true);
        clipboard().copy(sample.homeFirstSection,
                         row.copied == Copied::Text ? std::optional(sample.text) : std::nullopt);
        const Section copiedFrom = original.pages[0].sections[0];
        const QList<QUuid> before = sectionIDs(page(row.pageID));
        // Taken after the copy and before the paste, so a pasted identifier found here would be
        // one reused from the website.
        const QSet<QUuid> knownIDs = identifiersOf(harness.site());
        const qsizetype steps = harness.undoSteps();
        harness.takeCalls();

        clipboard().paste(row.target);

        expectOneWriteAfterEndingEditing(harness.takeCalls());
        EXPECT_EQ(harness.undoSteps(), steps + 1);
        const Page& after = page(row.pageID);
        ASSERT_EQ(after.sections.size(), before.size() + (row.addsSection ? 1 : 0));
        const Section& receiving = after.sections.at(row.at);
        EXPECT_EQ(harness.state().sectionID(), receiving.id);
        EXPECT_FALSE(harness.state().preview());
        if (row.copied == Copied::Section) {
            EXPECT_FALSE(knownIDs.contains(receiving.id));
            EXPECT_FALSE(harness.state().componentID().has_value());
            ASSERT_EQ(receiving.components.size(), copiedFrom.components.size());
            for (qsizetype index = 0; index < receiving.components.size(); ++index) {
                EXPECT_FALSE(knownIDs.contains(receiving.components[index].id));
                EXPECT_EQ(receiving.components[index].content, copiedFrom.components[index].content);
            }
        } else {
            // A component goes last in the receiving section: after the button in the second
            // section, or alone in a new one.
            const Component& pasted = receiving.components.last();
            EXPECT_EQ(pasted.content, QStringLiteral("Some words"));
            EXPECT_FALSE(knownIDs.contains(pasted.id));
            EXPECT_EQ(harness.state().componentID(), pasted.id);
            if (row.addsSection)
                EXPECT_EQ(receiving.components.size(), 1);
            else
                EXPECT_EQ(receiving.components.first().id, sample.button) << "pasted after what was there";
        }
        // The clipboard is kept for the next paste.
        EXPECT_EQ(harness.state().copiedContent()->id, sample.homeFirstSection);
    }
}

TEST_F(CanvasClipboardTest, ASectionWithImagesPastesTwiceWithDistinctIdentifiers)
{
    Website site = harness.site();
    for (const char* id : {"background", "first", "second", "elsewhere"})
        site.assets.insert(QLatin1String(id), MediaAsset(QByteArray(id), QStringLiteral("png")));
    Section& band = site.pages[0].sections[0];
    band.backgroundAssetID = QStringLiteral("background");
    for (const char* id : {"first", "second"}) {
        Component image(ComponentKind::Image);
        image.assetID = QLatin1String(id);
        band.components.append(image);
    }
    // Uses the fourth asset on About alone, so it is in the website but has no part in the copied
    // section and must be missing from copiedAssets().
    site.pages[1].sections[0].backgroundAssetID = QStringLiteral("elsewhere");
    harness.document.edit(std::move(site));

    clipboard().copy(sample.homeFirstSection);
    EXPECT_EQ(harness.state().copiedAssets().keys(), (QStringList{"background", "first", "second"}));
    clipboard().paste(std::nullopt);
    clipboard().paste(std::nullopt);
    const QList<Section>& sections = page(sample.home).sections;
    ASSERT_EQ(sections.size(), 4);
    // Each pasted section gives its own identifier and those of its two old components and two
    // images, so the set reaches 2 * 5 = 10 only when none repeats.
    QSet<QUuid> ids;
    for (const Section& pasted : {sections[2], sections[3]}) {
        EXPECT_EQ(pasted.backgroundAssetID, QStringLiteral("background"));
        ASSERT_EQ(pasted.components.size(), 4);
        EXPECT_EQ(pasted.components[3].assetID, QStringLiteral("second"));
        ids.insert(pasted.id);
        for (const Component& component : pasted.components)
            ids.insert(component.id);
    }
    EXPECT_EQ(ids.size(), 10) << "two sections of four components, nothing shared";
    EXPECT_EQ(harness.state().sectionID(), sections[3].id);
}

// Content the website holds, however odd, pastes whole: repeated identifiers and
// identifiers of another site come back fresh, long texts and their runs unchanged.
TEST_F(CanvasClipboardTest, OddContentPastesWholeWithAllIdentifiersNew)
{
    Website site = harness.site();
    Section& first = site.pages[0].sections[0];
    // Copies the heading together with its identifier, so the section holds that identifier at 0
    // and at 2.
    first.components.append(first.components[0]);
    Component longText(ComponentKind::Text);
    longText.content = QString(1024 * 1024, u'w') + QStringLiteral("\ntovalen:not-a-token {\"id\":");
    TextRun bold{0, 5, TextStyle{}};
    bold.style.bold = true;
    longText.textRuns = TextRuns{bold};
    first.components.append(longText);
    harness.document.edit(site);
    const Section source = harness.site().pages[0].sections[0];
    const QSet<QUuid> knownIDs = identifiersOf(harness.site());

    clipboard().copy(sample.homeFirstSection);
    clipboard().paste(sample.homeSecondSection);
    const Section& pasted = page(sample.home).sections.last();
    ASSERT_EQ(pasted.components.size(), source.components.size());
    QSet<QUuid> pastedIDs{pasted.id};
    for (qsizetype index = 0; index < pasted.components.size(); ++index) {
        // Giving the copy the source's identifier lets one comparison cover every other field,
        // text runs included.
        Component sameAsSource = pasted.components[index];
        sameAsSource.id = source.components[index].id;
        EXPECT_EQ(sameAsSource, source.components[index]) << "component " << index;
        pastedIDs.insert(pasted.components[index].id);
    }
    // Four components and their section need five different identifiers. Mapping the repeated one
    // to a single new identifier would give only four.
    EXPECT_EQ(pastedIDs.size(), source.components.size() + 1) << "the repeated identifier was not kept";
    EXPECT_FALSE(pastedIDs.intersects(knownIDs));

    // A component whose identifier repeats is copied as its first occurrence.
    clipboard().copy(sample.homeFirstSection, sample.heading);
    EXPECT_EQ(harness.state().copiedContent()->components, QList<Component>{source.components[0]});
}

TEST_F(CanvasClipboardTest, CopyingAComponentWithoutItsAssetSkipsTheIdentifier)
{
    Website site = harness.site();
    // No asset has this identifier, so there is no picture to copy along; the component still
    // keeps the identifier through copy and paste.
    site.pages[0].sections[0].components[1].assetID = QStringLiteral("not-there");
    harness.document.edit(std::move(site));
    clipboard().copy(sample.homeFirstSection, sample.text);
    ASSERT_TRUE(harness.state().copiedContent().has_value());
    // The state holds a section here too, with the copied component in it, so copiedIsSection() is
    // what tells the two kinds of copy apart.
    EXPECT_FALSE(harness.state().copiedIsSection());
    EXPECT_TRUE(harness.state().copiedAssets().isEmpty());
    clipboard().paste(sample.homeSecondSection);
    EXPECT_EQ(page(sample.home).sections[1].components.last().assetID, QStringLiteral("not-there"));
}

TEST_F(CanvasClipboardTest, DuplicatingAComponentPutsTheCopyRightAfterItAndSelectsIt)
{
    struct Case
    {
        const char* what;
        QUuid component;
        qsizetype copyAt;
    };
    const Website original = harness.site();
    // The heading stands at 0, so its copy comes to 1 and moves the text to 2. The text stands at
    // 1, and its copy ends the list at 2.
    for (const Case& row : {Case{"the first of two", sample.heading, 1}, Case{"the last", sample.text, 2}}) {
        SCOPED_TRACE(row.what);
        harness.document.edit(original);
        harness.state().setSectionID(sample.homeSecondSection);
        const qsizetype steps = harness.undoSteps();
        harness.takeCalls();
        clipboard().duplicateComponent(row.component, sample.homeFirstSection);
        expectOneWriteAfterEndingEditing(harness.takeCalls());
        EXPECT_EQ(harness.undoSteps(), steps + 1);
        const QList<Component>& components = page(sample.home).sections[0].components;
        ASSERT_EQ(components.size(), 3);
        const Component& copy = components[row.copyAt];
        EXPECT_NE(copy.id, row.component);
        EXPECT_EQ(components[row.copyAt - 1].id, row.component);
        EXPECT_EQ(copy.content, components[row.copyAt - 1].content);
        EXPECT_EQ(harness.state().sectionID(), sample.homeFirstSection);
        EXPECT_EQ(harness.state().componentID(), copy.id);
        EXPECT_FALSE(harness.state().copiedContent().has_value()) << "the clipboard is not used";
    }
}

TEST_F(CanvasClipboardTest, OperationsOnWhatIsMissingDoNothing)
{
    struct Case
    {
        const char* what;
        std::function<void(CanvasClipboard&)> setUp;
        std::function<void(CanvasClipboard&)> act;
    };
    const QUuid gone = QUuid::createUuid();
    const auto nothing = [](CanvasClipboard&) {};
    const auto copySection = [this](CanvasClipboard& clipboard) { clipboard.copy(sample.homeFirstSection); };
    // The clipboard is filled before the page is deselected, which leaves the missing page as the
    // one reason for doing nothing.
    const auto noPage = [this](CanvasClipboard& clipboard) {
        clipboard.copy(sample.homeFirstSection);
        harness.state().setPageID(std::nullopt);
    };
    // pasteAt() is stricter than paste(): paste() puts a copied section whose target is gone at
    // the end of the page, while pasteAt() does nothing when the target is gone or on another
    // page. Duplicating a component needs the section that holds it, on the selected page. A copy
    // that finds nothing leaves the earlier copy in place.
    const QList<Case> cases = {
        {"paste with an empty clipboard", nothing, [](CanvasClipboard& c) { c.paste(std::nullopt); }},
        {"paste with no page selected", noPage,
         [this](CanvasClipboard& c) { c.paste(sample.homeFirstSection); }},
        {"a menu's paste at a section that has gone", copySection,
         [gone](CanvasClipboard& c) { c.pasteAt(gone); }},
        {"a menu's paste at a section of another page", copySection,
         [this](CanvasClipboard& c) { c.pasteAt(sample.aboutSection); }},
        {"duplicate with no page selected", noPage,
         [this](CanvasClipboard& c) { c.duplicateComponent(sample.text, sample.homeFirstSection); }},
        {"duplicate a component that has gone", nothing,
         [this, gone](CanvasClipboard& c) { c.duplicateComponent(gone, sample.homeFirstSection); }},
        {"duplicate a component of another section", nothing,
         [this](CanvasClipboard& c) { c.duplicateComponent(sample.text, sample.homeSecondSection); }},
        {"duplicate a component of another page", nothing,
         [this](CanvasClipboard& c) { c.duplicateComponent(sample.table, sample.aboutSection); }},
        {"duplicate a section that has gone", nothing,
         [gone](CanvasClipboard& c) { c.duplicateSection(gone); }},
        {"copy a section that has gone", copySection, [gone](CanvasClipboard& c) { c.copy(gone); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        harness.state().setPageID(sample.home);
        harness.state().setSectionID(sample.homeFirstSection);
        harness.state().setComponentID(sample.heading);
        // The rows share one harness, so what an earlier row copied would still be there without
        // this.
        harness.state().setCopiedContent(std::nullopt);
        CanvasClipboard clipboard(*harness.view);
        row.setUp(clipboard);
        // The state is recorded after setUp has run, so only what act changes can fail the row.
        const Website before = harness.site();
        const std::optional<Section> copied = harness.state().copiedContent();
        const auto section = harness.state().sectionID();
        const auto component = harness.state().componentID();
        harness.takeCalls();
        row.act(clipboard);
        EXPECT_EQ(harness.site(), before);
        EXPECT_TRUE(harness.takeCalls().isEmpty()) << "not even editing ends";
        EXPECT_EQ(harness.state().copiedContent(), copied);
        EXPECT_EQ(harness.state().sectionID(), section);
        EXPECT_EQ(harness.state().componentID(), component);
    }
}

// A picture copied with its component comes back after the component and every
// other use of the picture have gone: the clipboard alone keeps the file.
TEST(CanvasClipboardAssets, APastedPictureOutlivesItsDeletedSource)
{
    SampleEditorSite sample;
    Website current = sample.site;
    InspectorGroupFlags groups;
    FakeEditorDialogs dialogs;
    // Declared ahead of the binding, whose write function refers to this pointer and follows it
    // only when called, so the view must be made before the first write. The website is declared
    // earlier still and outlives the view that reads it.
    std::unique_ptr<EditorView> view;
    EditorSiteBinding binding;
    binding.site = [&current]() -> const Website& { return current; };
    // No history: the website written is the only one kept.
    binding.write = [&current, &view](Website site) {
        // Unused assets go before the website is stored, so a picture nothing uses loses the
        // website's hold at once. The view is told last, when binding.site already gives the new
        // website.
        site.discardUnusedAssets();
        current = std::move(site);
        view->siteDidChange();
    };
    view = std::make_unique<EditorView>(binding, groups, dialogs);
    view->state().setPageID(sample.home);

    QString file;
    {
        // Local to this block, so the test's own object does not keep the file once the block
        // ends; the website holds the picture from then on.
        const MediaAsset picture(QByteArrayLiteral("only copy"), QStringLiteral("png"));
        file = picture.filePath();
        Website site = current;
        site.assets.insert(picture.id(), picture);
        site.pages[0].sections[0].components[1].assetID = picture.id();
        view->write(std::move(site));
    }
    const QString id = current.pages[0].sections[0].components[1].assetID.value();
    CanvasClipboard(*view).copy(sample.homeFirstSection, sample.text);
    Website without = current;
    // The text is the last component of the first section and the picture's only user, so after
    // this write the clipboard is its only holder.
    without.pages[0].sections[0].components.removeLast();
    view->write(std::move(without));
    ASSERT_FALSE(current.assets.contains(id)) << "the website let the picture go";
    EXPECT_TRUE(QFile::exists(file)) << "the clipboard keeps it";

    CanvasClipboard(*view).paste(sample.homeSecondSection);
    const Component& pasted = current.pages[0].sections[1].components.last();
    EXPECT_EQ(pasted.assetID, id);
    EXPECT_NE(pasted.id, sample.text);
    ASSERT_TRUE(current.assets.contains(id));
    EXPECT_EQ(current.assets.find(id)->filePath(), file);

    // Once neither holds it, the file goes.
    CanvasClipboard(*view).copy(sample.homeFirstSection);
    // Copying the first section, which now has just the heading, has replaced the picture in the
    // clipboard, and this write takes out the pasted component. Both holders have to let go before
    // the file can, and the website is moved into write() so that no copy here keeps it.
    Website cleared = current;
    cleared.pages[0].sections[1].components.removeLast();
    view->write(std::move(cleared));
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
} // namespace tovalen
