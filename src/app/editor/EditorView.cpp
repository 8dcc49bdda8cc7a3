/*
 * Carries out the editor's commands on a website and keeps the selection in step with the result.
 * A command typically copies site(), changes the copy and hands it to write(), which passes it to
 * the binding; the change comes back through siteDidChange, which signals it and runs or postpones
 * the reactions. The selection is held in m_state as identifiers, which pageIndex, sectionIndex
 * and componentIndex turn into positions when asked. Changes of m_state arrive in stateChanged,
 * whose handlers end editing and clear what no longer fits. Commands that write and then select
 * hold an OperationScope, so that the reactions see both steps finished.
 */
#include "editor/EditorView.h"

#include "common/ErrorText.h"
#include "common/MainThreadPost.h"
#include "common/UuidText.h"
#include "document/SiteDocument.h"
#include "editor/EditingKeyScope.h"
#include "editor/EditorDialogs.h"
#include "editor/SelectionFormatting.h"
#include "editor/TextFormattingTarget.h"
#include "editor/UndoStepScope.h"
#include "model/IndexOfID.h"
#include "model/PagesAgree.h"
#include "model/Reordering.h"
#include "preview/BrowserPreviewServer.h"
#include "publish/ConnectionRules.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace tovalen {

// Holds back the reactions to site changes while an operation runs. Scopes nest, and the last one
// to end runs the reactions once if a change came in meanwhile. deletePage shows the need: after
// its write the selected page is gone, and without the scope pageIDsChanged would jump to the
// first page before the neighbour is selected.
class EditorView::OperationScope
{
public:
    explicit OperationScope(EditorView& view) : m_view(view) { ++m_view.m_operationDepth; }
    ~OperationScope()
    {
        if (--m_view.m_operationDepth == 0 && m_view.m_siteReactionsPending)
            m_view.runSiteReactions();
    }
    // A copy would lower the depth on its end without having raised it.
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;

private:
    EditorView& m_view;
};

namespace {

template <typename List> std::optional<qsizetype> editorIndexOf(const List& list, const QUuid& id)
{
    return indexOfID(list, id);
}

} // namespace

// The export controller's reveal callback keeps a reference to dialogs, so dialogs must outlive
// the view. A preview snapshot function, when given, selects the server constructor that also
// takes a 15 second duration; otherwise the server is built with its own defaults. The write
// callback gets no replacement below, so the binding has to bring one.
EditorView::EditorView(EditorSiteBinding binding, InspectorGroupFlags& inspectorGroups,
                       EditorDialogs& dialogs, QObject* parent, Services services)
    : QObject(parent), m_binding(std::move(binding)), m_inspectorGroups(inspectorGroups), m_dialogs(dialogs),
      m_exporter(std::make_unique<WebsiteExportController>(
          [&dialogs](const QString& path) { return dialogs.revealFile(path); },
          std::move(services.exportRun))),
      m_browserPreview(services.previewSnapshot
                           ? std::make_unique<BrowserPreviewServer>(std::move(services.previewSnapshot),
                                                                    std::chrono::seconds(15))
                           : std::make_unique<BrowserPreviewServer>())
{
    // Callbacks left out do nothing.
    if (!m_binding.editingKey)
        m_binding.editingKey = [](std::optional<QString>) {};
    if (!m_binding.gesture)
        m_binding.gesture = [](bool) {};
    if (!m_binding.endEditing)
        m_binding.endEditing = [] {};
    // The starting point for runSiteReactions: the first change is compared with the pages the
    // view was opened on.
    m_lastPages = site().pages;
    connect(&m_state, &EditorState::changed, this, &EditorView::stateChanged);
    // Only a new text reaches the alert; the controller clears its own at each start.
    connect(m_exporter.get(), &WebsiteExportController::messageChanged, this,
            [this](const QString& message) { m_state.setMessage(message); });
}

EditorView::~EditorView()
{
    stopServices();
}

// Also called by the destructor, so neither the preview server nor a running export goes on after
// the view has gone.
void EditorView::stopServices()
{
    m_browserPreview->stop();
    m_exporter->cancel();
}

// Adds the link that a plain constructor call leaves out: the document's siteChanged must reach
// siteDidChange, or the selection and the shown text values would not follow the site. The view is
// the receiver, so the connection ends with it.
std::unique_ptr<EditorView>
EditorView::forDocument(SiteDocument& document, InspectorGroupFlags& inspectorGroups, EditorDialogs& dialogs)
{
    auto view = std::make_unique<EditorView>(EditorSiteBinding::of(document), inspectorGroups, dialogs);
    connect(&document, &SiteDocument::siteChanged, view.get(), &EditorView::siteDidChange);
    return view;
}

// ---- The binding ----

void EditorView::write(Website site)
{
    // Even a lone write counts as an operation, so a change reported during the binding's write
    // gets its reactions only after that write has returned. Inside a command's own scope this one
    // is nested and triggers nothing.
    OperationScope operation(*this);
    m_binding.write(std::move(site));
}

void EditorView::writeWithKey(const QString& key, Website site)
{
    OperationScope operation(*this);
    // Declared after the operation and so destroyed before it: the key's scope has ended by the
    // time the reactions run.
    EditingKeyScope scope(m_binding.editingKey, key);
    m_binding.write(std::move(site));
}

void EditorView::gesture(bool begin)
{
    m_binding.gesture(begin);
}

// An open undo step swallows the request. addComponent needs this: while its step is open,
// addSection changes the selection, and the selection handlers call endEditing before the
// component has been added.
void EditorView::endEditing()
{
    if (m_undoStepDepth > 0)
        return;
    m_binding.endEditing();
}

// Steps may nest, and only the outermost pair reaches the binding: depth 0 to 1 begins the
// gesture, 1 to 2 and back to 1 say nothing, and 1 to 0 ends it. Calls must therefore be paired
// with endUndoStep.
void EditorView::beginUndoStep()
{
    if (m_undoStepDepth++ == 0)
        m_binding.gesture(true);
}

void EditorView::endUndoStep()
{
    Q_ASSERT(m_undoStepDepth > 0);
    if (--m_undoStepDepth == 0)
        m_binding.gesture(false);
}

// The signal goes out at once, even within an operation, so a listener can see the new site while
// the selection is still the old one. Three changes in one operation give three signals but a
// single run of the reactions.
void EditorView::siteDidChange()
{
    Q_EMIT websiteChanged();
    if (m_operationDepth > 0) {
        m_siteReactionsPending = true;
        return;
    }
    runSiteReactions();
}

void EditorView::runSiteReactions()
{
    // Cleared first, so that an operation opened and closed by one of the reactions does not start
    // them again for the same change.
    m_siteReactionsPending = false;
    // Read in place: a list of the pages' identifiers made at every key costs in
    // proportion to the site.
    const bool pagesChangedNow = site().pages != m_lastPages;
    // Identifiers are compared only when the pages differ at all. A changed word leaves them
    // equal, so the page selection is not checked again while the user types.
    const bool idsChanged = pagesChangedNow && !pagesAgree(m_lastPages, site().pages, sameID);
    // Must come before the calls below, because pageIDsChanged looks the selected page up in
    // m_lastPages. That call in turn precedes pagesChanged, which resolves its component through
    // the selected page.
    m_lastPages = site().pages;
    if (idsChanged)
        pageIDsChanged();
    if (pagesChangedNow)
        pagesChanged();
    else
        // The words' own sizes may come from the site's typography, which just changed.
        reloadSelectedWords();
}

// ---- Resolving the selection ----

bool EditorView::sameID(const Page& first, const Page& second)
{
    return first.id == second.id;
}

// Remembers the last search, since the section and component lookups and many commands start here.
// The entry holds as long as neither the list nor the identifier changes. A failed search is
// remembered too, as an entry with an empty index, so a missing page is not searched for again and
// again.
std::optional<qsizetype> EditorView::pageIndex() const
{
    if (!m_state.pageID())
        return std::nullopt;
    const QUuid& id = *m_state.pageID();
    const PageList& pages = site().pages;
    // The later lookups of the same key find the very list, without reading a page.
    const bool idsMoved = m_pagesSearched.changedTo(pages);
    if (idsMoved || !m_foundPage || m_foundPage->id != id)
        m_foundPage = FoundPage{id, editorIndexOf(pages, id)};
    return m_foundPage->index;
}

// Searches only the selected page, so an identifier left over from another page gives no position
// rather than a wrong one.
std::optional<qsizetype> EditorView::sectionIndex() const
{
    const std::optional<qsizetype> page = pageIndex();
    if (!page || !m_state.sectionID())
        return std::nullopt;
    return editorIndexOf(site().pages[*page].sections, *m_state.sectionID());
}

// A result here implies that the page and section positions exist as well; selectedComponent
// relies on that.
std::optional<qsizetype> EditorView::componentIndex() const
{
    const std::optional<qsizetype> page = pageIndex();
    const std::optional<qsizetype> section = sectionIndex();
    if (!page || !section || !m_state.componentID())
        return std::nullopt;
    return editorIndexOf(site().pages[*page].sections[*section].components, *m_state.componentID());
}

// The pointer leads into the current site and is null when nothing resolves. Do not keep it across
// a write, which replaces the site; the same holds for the two functions below.
const Page* EditorView::selectedPage() const
{
    const std::optional<qsizetype> page = pageIndex();
    return page ? &site().pages[*page] : nullptr;
}

const Section* EditorView::selectedSection() const
{
    const std::optional<qsizetype> section = sectionIndex();
    // selectedPage() needs no null check, as a section position is only found within a page that
    // resolved.
    return section ? &selectedPage()->sections[*section] : nullptr;
}

const Component* EditorView::selectedComponent() const
{
    const std::optional<qsizetype> component = componentIndex();
    return component ? &selectedSection()->components[*component] : nullptr;
}

// The desktop width follows the content but never drops below 1100: a content width of 1000 gives
// 1080 and so 1100, while 1200 gives 1280. The other devices have preset widths.
double EditorView::viewportWidth() const
{
    if (m_state.device() == Device::Desktop)
        return std::max(1100.0, site().effectiveContentWidth() + 80);
    return editorDevicePresetWidth(m_state.device());
}

// True when the recorded text selection belongs to the selected component and holds at least one
// character. A table has many texts under one component identifier, so there the cell must match
// too: row 2 and column 0 require the recorded cell "2:0".
bool EditorView::validTextSelection() const
{
    const Component* component = selectedComponent();
    if (!component || m_state.selectedTextID() != component->id || m_state.selectedTextRange().length <= 0)
        return false;
    if (component->kind != ComponentKind::Table)
        return true;
    const QString cell = QString::number(m_state.tableRow()) + u':' + QString::number(m_state.tableColumn());
    return m_state.selectedTextCell() == cell;
}

// Findings without a component are left out, and several findings on one component give one entry.
QSet<QUuid> EditorView::componentIDsOf(const QList<SiteIssue>& findings)
{
    QSet<QUuid> ids;
    for (const SiteIssue& issue : findings) {
        if (issue.componentID)
            ids.insert(*issue.componentID);
    }
    return ids;
}

// ---- Reactions ----

void EditorView::contentShown()
{
    // Only fills a gap: a page that has already been chosen stays chosen.
    if (!m_state.pageID() && !site().pages.isEmpty())
        m_state.setPageID(site().pages.first().id);
}

// The handlers set further fields, which can bring control back here before the first call
// returns. A new page identifier, for instance, clears the section, and that change is handled by
// sectionIDChanged.
void EditorView::stateChanged(EditorState::Field field)
{
    switch (field) {
    case EditorState::Field::EditingField:
        editingFieldChanged();
        break;
    case EditorState::Field::PageID:
        pageIDChanged();
        break;
    case EditorState::Field::SectionID:
        sectionIDChanged();
        break;
    case EditorState::Field::ComponentID:
        componentIDChanged();
        break;
    case EditorState::Field::SelectedTextID:
    case EditorState::Field::SelectedTextRange:
    case EditorState::Field::SelectedTextCell:
    case EditorState::Field::TableRow:
    case EditorState::Field::TableColumn:
        // Whoever records a selection, the values shown are those of the words it holds.
        reloadSelectedWords();
        break;
    default:
        break;
    }
}

// Falls back to the first page, or to none in an empty site, when the selected page has vanished.
// Page commands choose their own page before their scope ends, so this mostly serves changes that
// come from elsewhere, such as an undo.
void EditorView::pageIDsChanged()
{
    if (m_state.pageID() && !indexOfID(m_lastPages, *m_state.pageID()))
        m_state.setPageID(m_lastPages.isEmpty() ? OptionalID() : OptionalID(m_lastPages.first().id));
}

void EditorView::pagesChanged()
{
    const Component* component = selectedComponent();
    // Looser than validTextSelection: an empty range and any table cell pass, so
    // trackedTextChanged also goes out when there is only a caret in the text.
    if (component && m_state.selectedTextID() == component->id) {
        // The shown values follow every change of the words: formatting, undo, typing.
        SelectionFormatting::load(m_state, site(), *component, m_state.selectedTextRange());
        Q_EMIT trackedTextChanged(*component, m_state.selectedTextRange());
    }
}

void EditorView::reloadSelectedWords()
{
    const Component* component = selectedComponent();
    if (component && validTextSelection())
        SelectionFormatting::load(m_state, site(), *component, m_state.selectedTextRange());
}

// Moving to another field ends the editing of the previous one. A key made of "canvas-" and a
// component's identifier also selects that component and its section, if the shown page holds it;
// other keys leave the selection alone.
void EditorView::editingFieldChanged()
{
    endEditing();
    const std::optional<QString>& key = m_state.editingField();
    static const QString canvasPrefix = QStringLiteral("canvas-");
    if (!key || !key->startsWith(canvasPrefix))
        return;
    const std::optional<QUuid> id = uuidFromText(QStringView(*key).mid(canvasPrefix.size()));
    const Page* page = selectedPage();
    if (!id || !page)
        return;
    for (const Section& section : page->sections) {
        if (editorIndexOf(section.components, *id)) {
            // Copied because setSectionID runs handlers that end editing; after that call nothing
            // here reads the loop's reference into the site.
            const QUuid sectionID = section.id;
            m_state.setSectionID(sectionID);
            m_state.setComponentID(*id);
            return;
        }
    }
}

void EditorView::pageIDChanged()
{
    endEditing();
    // openIssue leaves its issue here before it changes the page. When the new page is the issue's
    // own, the issue's section and component are selected instead of being cleared. This is a
    // copy, so it stays readable once the pending issue has been reset.
    const std::optional<SiteIssue> pending = m_state.pendingIssue();
    if (pending && OptionalID(pending->pageID) == m_state.pageID()) {
        selectIssue(*pending);
        m_state.setPendingIssue(std::nullopt);
        return;
    }
    // These identifiers belong to the page just left. An issue pending for some other page stays
    // pending.
    m_state.setSectionID(std::nullopt);
    m_state.setComponentID(std::nullopt);
}

void EditorView::sectionIDChanged()
{
    endEditing();
    m_state.setColorTarget(std::nullopt);
}

void EditorView::componentIDChanged()
{
    endEditing();
    m_state.setColorTarget(std::nullopt);
    m_state.setAdjustingCropID(std::nullopt);
    // A text selection already recorded for the new component survives, so the text may be
    // recorded before its component is selected. One that belongs to another component is dropped
    // with its range.
    if (m_state.selectedTextID() != m_state.componentID()) {
        m_state.setSelectedTextID(std::nullopt);
        m_state.setSelectedTextRange(TextRange());
    }
}

void EditorView::selectSharedText()
{
    m_state.setSectionID(std::nullopt);
    m_state.setComponentID(std::nullopt);
    m_inspectorGroups.setValue(InspectorGroupFlags::Flag::SharedInspectorExpanded, true);
}

// Expects the issue's page to be selected already. The section and component may be empty, which
// clears them; without a component the page group opens, even if the issue names a section. The
// table cell is set last, and only when both row and column are given.
void EditorView::selectIssue(const SiteIssue& issue)
{
    m_state.setSectionID(issue.sectionID);
    m_state.setComponentID(issue.componentID);
    if (!issue.componentID) {
        m_inspectorGroups.setValue(InspectorGroupFlags::Flag::PageInspectorExpanded, true);
    } else {
        m_inspectorGroups.setValue(InspectorGroupFlags::Flag::SectionInspectorExpanded, true);
        m_inspectorGroups.setValue(InspectorGroupFlags::Flag::ComponentInspectorExpanded, true);
    }
    if (issue.tableRow && issue.tableColumn) {
        m_state.setTableRow(*issue.tableRow);
        m_state.setTableColumn(*issue.tableColumn);
    }
}

void EditorView::openIssue(const SiteIssue& issue, IssueSource source)
{
    endEditing();
    m_state.setShowIssueBorders(true);
    m_state.setPreview(false);
    // Must be set before setPageID, whose handler picks it up. With page A shown and an issue on
    // page B, setPageID(B) leads to pageIDChanged, which selects the issue and clears the pending
    // one. On the same page there is no page change to wait for, so both steps happen here.
    m_state.setPendingIssue(issue);
    if (m_state.pageID() == OptionalID(issue.pageID)) {
        selectIssue(issue);
        m_state.setPendingIssue(std::nullopt);
    } else {
        m_state.setPageID(issue.pageID);
    }
    if (source == IssueSource::SiteCheck)
        m_state.setShowSiteCheck(false);
    else
        m_state.setShowPublishReview(false);
    // After the selection has been drawn, so the canvas can scroll to it.
    QTimer::singleShot(0, this, [this] { m_state.setIssueScrollToken(QUuid::createUuid()); });
}

// ---- Pages ----

QString EditorView::dragToken(const QString& kind, const QUuid& id) const
{
    // Gives "tovalen:scope:kind:identifier". draggedID takes the same form apart, so the two must
    // change together.
    return QStringLiteral("tovalen:") + m_state.dragScope() + u':' + kind + u':' + uuidText(id);
}

// Accepts exactly one item, and only from the same drag scope and of the same kind: a section
// token dropped where pages are expected fails at the prefix. Text after the prefix that is not an
// identifier gives nothing as well.
std::optional<QUuid> EditorView::draggedID(const QStringList& items, const QString& kind) const
{
    if (items.size() != 1)
        return std::nullopt;
    const QString prefix = QStringLiteral("tovalen:") + m_state.dragScope() + u':' + kind + u':';
    if (!items.first().startsWith(prefix))
        return std::nullopt;
    return uuidFromText(QStringView(items.first()).mid(prefix.size()));
}

// The move is tried on a copy, and a false result means that neither the site nor the selection
// was touched. A component drop needs the parent section, since only that section's list is
// searched; pages and sections ignore parent. An unknown kind leaves moved false and ends the same
// way.
bool EditorView::reorderDrop(const QStringList& items, const QString& kind, const QUuid& target,
                             const OptionalID& parent)
{
    const std::optional<QUuid> dragged = draggedID(items, kind);
    if (!dragged)
        return false;
    Website copy = site();
    bool moved = false;
    if (kind == QLatin1String("page")) {
        moved = reorder(copy.pages, *dragged, target);
    } else if (kind == QLatin1String("section")) {
        const std::optional<qsizetype> page = pageIndex();
        if (!page)
            return false;
        moved = reorder(copy.pages[*page].sections, *dragged, target);
    } else if (kind == QLatin1String("component")) {
        const std::optional<qsizetype> page = pageIndex();
        if (!page || !parent)
            return false;
        const std::optional<qsizetype> section = editorIndexOf(copy.pages[*page].sections, *parent);
        if (!section)
            return false;
        moved = reorder(copy.pages[*page].sections[*section].components, *dragged, target);
    }
    if (!moved)
        return false;
    OperationScope operation(*this);
    endEditing();
    write(std::move(copy));
    if (kind == QLatin1String("page")) {
        m_state.setPageID(*dragged);
    } else if (kind == QLatin1String("section")) {
        // The selection follows the dragged item. A moved section is selected as a whole, so no
        // component stays selected.
        m_state.setSectionID(*dragged);
        m_state.setComponentID(std::nullopt);
    } else {
        m_state.setSectionID(parent);
        m_state.setComponentID(*dragged);
    }
    return true;
}

void EditorView::duplicatePage(const QUuid& id)
{
    OperationScope operation(*this);
    // Comes before the copy, so that the copy starts from the site as it stands once editing has
    // ended.
    endEditing();
    Website copy = site();
    const std::optional<QUuid> duplicate = copy.duplicatePage(id);
    if (!duplicate)
        return;
    write(std::move(copy));
    m_state.setPageID(*duplicate);
}

// Swaps two pages rather than shifting those between: an offset of 2 from the first of A, B, C
// gives C, B, A. A target outside the list does nothing. The selection holds an identifier and so
// stays on the moved page; moveSection and moveComponent work alike.
void EditorView::movePage(int offset)
{
    const std::optional<qsizetype> from = pageIndex();
    if (!from)
        return;
    const qsizetype to = *from + offset;
    if (to < 0 || to >= site().pages.size())
        return;
    Website copy = site();
    copy.pages.swapItemsAt(*from, to);
    write(std::move(copy));
}

void EditorView::moveSection(int offset)
{
    const std::optional<qsizetype> page = pageIndex();
    const std::optional<qsizetype> from = sectionIndex();
    if (!page || !from)
        return;
    const qsizetype to = *from + offset;
    if (to < 0 || to >= site().pages[*page].sections.size())
        return;
    Website copy = site();
    copy.pages[*page].sections.swapItemsAt(*from, to);
    write(std::move(copy));
}

namespace {

// The page and section positions of the section `id`, when some page holds it. The
// shown page comes first: a stored document may repeat a section identifier elsewhere.
std::optional<std::pair<qsizetype, qsizetype>> editorSectionPlace(const Website& site, const QUuid& id,
                                                                  std::optional<qsizetype> shownPage)
{
    // shownPage is used without a range check, so it must be a position in this very site; the
    // callers take it from pageIndex().
    if (shownPage) {
        if (const std::optional<qsizetype> section = editorIndexOf(site.pages[*shownPage].sections, id))
            return std::make_pair(*shownPage, *section);
    }
    for (qsizetype page = 0; page < site.pages.size(); ++page) {
        if (const std::optional<qsizetype> section = editorIndexOf(site.pages[page].sections, id))
            return std::make_pair(page, *section);
    }
    return std::nullopt;
}

} // namespace

// Works on the shown page only, unlike duplicateComponent, which can find its section on any page.
void EditorView::duplicateSection(const QUuid& id)
{
    const std::optional<qsizetype> page = pageIndex();
    if (!page)
        return;
    const std::optional<qsizetype> index = editorIndexOf(site().pages[*page].sections, id);
    if (!index)
        return;
    endEditing();
    // Out of the inspector first, as for a new section.
    returnKeyboardToCanvas();
    OperationScope operation(*this);
    Website copy = site();
    QList<Section>& sections = copy.pages[*page].sections;
    // Kept as a separate value because its new identifier is still needed for the selection after
    // the copy of the site has been given away.
    const Section duplicate = sections[*index].duplicated();
    sections.insert(*index + 1, duplicate);
    write(std::move(copy));
    m_state.setSectionID(duplicate.id);
    m_state.setComponentID(std::nullopt);
}

// A section serves as the container in both cases: a single component travels in a copy of its
// section from which the other components are removed, and copiedIsSection tells the two apart. If
// the section or component is not found, the earlier copied content remains.
void EditorView::copyContent(const QUuid& sectionID, const OptionalID& componentID)
{
    const auto place = editorSectionPlace(site(), sectionID, pageIndex());
    if (!place)
        return;
    Section copied = site().pages[place->first].sections[place->second];
    if (componentID) {
        const std::optional<qsizetype> index = editorIndexOf(copied.components, *componentID);
        if (!index)
            return;
        // The braces copy the element before the list is replaced, so reading from the list being
        // assigned is sound.
        copied.components = {copied.components[*index]};
    }
    QSet<QString> used;
    for (const Component& component : copied.components) {
        if (component.assetID)
            used.insert(*component.assetID);
    }
    // The background belongs to the section, so its asset is left out when a single component is
    // copied.
    if (!componentID && copied.backgroundAssetID)
        used.insert(*copied.backgroundAssetID);
    EditorState::Assets assets;
    for (const QString& id : used) {
        const auto found = site().assets.constFind(id);
        // An identifier the site has no asset for is skipped, so the copied assets can be fewer
        // than the identifiers used.
        if (found != site().assets.constEnd())
            assets.insert(id, *found);
    }
    m_state.setCopiedContent(std::move(copied));
    m_state.setCopiedIsSection(!componentID);
    m_state.setCopiedAssets(std::move(assets));
}

// The page is named by the caller and need not be the shown one. A found section implies a found
// page, which is why page is read below without another check. The section and component selection
// is cleared in either case.
void EditorView::deleteSection(const QUuid& pageID, const QUuid& sectionID)
{
    const std::optional<qsizetype> page = editorIndexOf(site().pages, pageID);
    const std::optional<qsizetype> section =
        page ? editorIndexOf(site().pages[*page].sections, sectionID) : std::nullopt;
    if (!section)
        return;
    OperationScope operation(*this);
    Website copy = site();
    copy.pages[*page].sections.removeAt(*section);
    write(std::move(copy));
    m_state.setSectionID(std::nullopt);
    m_state.setComponentID(std::nullopt);
}

void EditorView::moveComponent(int offset)
{
    const std::optional<qsizetype> page = pageIndex();
    const std::optional<qsizetype> section = sectionIndex();
    const std::optional<qsizetype> from = componentIndex();
    if (!page || !section || !from)
        return;
    const qsizetype to = *from + offset;
    if (to < 0 || to >= site().pages[*page].sections[*section].components.size())
        return;
    Website copy = site();
    copy.pages[*page].sections[*section].components.swapItemsAt(*from, to);
    write(std::move(copy));
}

void EditorView::duplicateComponent(const QUuid& componentID, const QUuid& sectionID)
{
    const auto place = editorSectionPlace(site(), sectionID, pageIndex());
    if (!place)
        return;
    const std::optional<qsizetype> index =
        editorIndexOf(site().pages[place->first].sections[place->second].components, componentID);
    if (!index)
        return;
    endEditing();
    OperationScope operation(*this);
    Website copy = site();
    QList<Component>& components = copy.pages[place->first].sections[place->second].components;
    const Component duplicate = components[*index].duplicated();
    components.insert(*index + 1, duplicate);
    write(std::move(copy));
    m_state.setSectionID(sectionID);
    m_state.setComponentID(duplicate.id);
}

// The last remaining page cannot be deleted.
void EditorView::deletePage()
{
    const std::optional<qsizetype> index = pageIndex();
    if (!index || site().pages.size() < 2)
        return;
    OperationScope operation(*this);
    Website copy = site();
    copy.pages.removeAt(*index);
    write(std::move(copy));
    const PageList& pages = site().pages;
    // The page that followed takes over the position, or the new last page if there was none:
    // deleting index 2 of three leaves two pages and selects index 1, deleting index 0 selects the
    // new index 0.
    m_state.setPageID(pages[std::min(*index, pages.size() - 1)].id);
}

// destination counts positions in the list before the move, so each moved row above it lowers the
// insertion point by one. With A, B, C, D, rows 0 and 2 and destination 3, the point drops from 3
// to 1, B and D stay, and the result is B, A, C, D. Moved pages keep their order in the site,
// whatever the order of rows, and rows outside the list are ignored.
void EditorView::movePageRows(const QList<int>& rows, int destination)
{
    QList<int> moving = rows;
    std::sort(moving.begin(), moving.end());
    moving.erase(std::unique(moving.begin(), moving.end()), moving.end());
    Website copy = site();
    const PageList& pages = site().pages;
    QList<Page> moved;
    QList<Page> staying;
    int insertAt = std::clamp(destination, 0, int(pages.size()));
    for (int row = 0; row < pages.size(); ++row) {
        if (moving.contains(row)) {
            moved.append(pages[row]);
            if (row < destination)
                --insertAt;
        } else {
            staying.append(pages[row]);
        }
    }
    if (moved.isEmpty())
        return;
    for (qsizetype i = 0; i < moved.size(); ++i)
        staying.insert(insertAt + i, moved[i]);
    copy.pages = staying;
    write(std::move(copy));
}

void EditorView::saveName(NameAction action, const QString& name)
{
    OperationScope operation(*this);
    Website copy = site();
    if (action == NameAction::Site) {
        copy.title = name;
        write(std::move(copy));
    } else {
        // Held in a variable so that the new page's identifier is known for the selection after
        // the write.
        const Page page(name);
        copy.pages.append(page);
        write(std::move(copy));
        m_state.setPageID(page.id);
    }
    m_state.setNaming(std::nullopt);
}

void EditorView::cancelNaming()
{
    m_state.setNaming(std::nullopt);
}

// ---- Toolbar ----

void EditorView::addSection()
{
    const std::optional<qsizetype> page = pageIndex();
    if (!page)
        return;
    // The keys go to the canvas before the selection changes: a control of the inspector
    // that the new selection disables or hides would hand them on to the next control
    // (the Site Colors field, its text selected), a canvas button that goes away to the
    // next button of the page.
    returnKeyboardToCanvas();
    OperationScope operation(*this);
    Website copy = site();
    const Section section = copy.newSection();
    copy.pages[*page].sections.append(section);
    write(std::move(copy));
    m_state.setSectionID(section.id);
    m_state.setComponentID(std::nullopt);
}

void EditorView::addComponent(ComponentKind kind)
{
    if (!pageIndex())
        return;
    OperationScope operation(*this);
    // The section made to hold the component is part of the same gesture: one undo
    // takes both away, never leaving an empty section the user did not ask for.
    std::optional<UndoStepScope> step;
    // The step is opened only when a section has to be made, as a component on its own is a single
    // write. Declared after the operation, it closes before the reactions run, and it also closes
    // on the early return below.
    if (!sectionIndex()) {
        step.emplace(*this);
        addSection();
    }
    // Looked up afresh, because addSection may just have changed both the site and the selection.
    const std::optional<qsizetype> page = pageIndex();
    const std::optional<qsizetype> section = sectionIndex();
    if (!page || !section)
        return;
    const Component component(kind);
    Website copy = site();
    copy.pages[*page].sections[*section].components.append(component);
    write(std::move(copy));
    m_state.setComponentID(component.id);
    m_state.setPreview(false);
}

void EditorView::openBrowserPreview()
{
    const Page* page = selectedPage();
    if (!page)
        return;
    endEditing();
    m_state.setOpeningBrowser(true);
    // Made here, on the main thread; the completion runs on the server's thread.
    const auto view = std::make_shared<const QPointer<EditorView>>(this);
    // The error becomes text on the server's thread, so only plain values cross over. That thread
    // merely copies the shared pointer; the QPointer inside is read on the main thread, and if the
    // view has gone by then the result is dropped.
    m_browserPreview->open(site(), *page, [view](const QUrl& address, std::exception_ptr error) {
        const QString failure = error ? errorText(error) : QString();
        postToMainThread([view, address, failure, failed = bool(error)] {
            if (*view)
                (*view)->browserPreviewOpened(failed ? QUrl() : address, failure);
        });
    });
}

// Ends the waiting state set by openBrowserPreview, on success and on failure. An empty address
// stands for failure. A good address is stored before the browser is tried, so it stays known even
// if no browser opens.
void EditorView::browserPreviewOpened(const QUrl& address, const QString& failure)
{
    m_state.setOpeningBrowser(false);
    if (address.isEmpty()) {
        m_state.setMessage(QStringLiteral("Browser preview failed: ") + failure);
        return;
    }
    m_browserPreviewAddress = address;
    // The address, selectable in the alert, lets the user open it by hand.
    if (!m_dialogs.openInBrowser(address))
        m_state.setMessage(QStringLiteral("Could not open your default browser.\n") +
                           address.toString(QUrl::FullyEncoded));
}

void EditorView::toggleBrowserPreview()
{
    if (m_browserPreview->isRunning())
        m_browserPreview->stop();
    else
        openBrowserPreview();
}

QString EditorView::exportFolderName()
{
    // Part of a fresh identifier follows the fixed prefix, so repeated exports into one folder get
    // names of their own.
    return QStringLiteral("Quenbry-Studio-Export-") + uuidText(QUuid::createUuid()).left(8);
}

// One export runs at a time. Both questions are asked before anything is stored, so cancelling
// either leaves the document and the disk as they were.
void EditorView::exportSite()
{
    if (m_exporter->isRunning())
        return;
    const std::optional<ImageExportOptions> chosen =
        m_dialogs.askExportOptions(m_dialogParent, site().exportPreferences());
    if (!chosen)
        return;
    const std::optional<QString> folder = m_dialogs.chooseExportFolder(m_dialogParent);
    if (!folder)
        return;
    const QString destination = *folder + u'/' + exportFolderName();
    // Options the website already gives (stored, or the defaults when none are stored)
    // are not stored again: an export alone leaves the document unchanged.
    if (site().exportPreferences() != *chosen) {
        // Confined to this block, so the reactions have run before the export starts, and start()
        // below reads a site that already holds the new options. Ending editing on both sides
        // keeps this write apart from the edits before and after it.
        OperationScope operation(*this);
        endEditing();
        Website copy = site();
        copy.imageExportOptions = chosen;
        write(std::move(copy));
        endEditing();
    }
    m_exporter->start(site(), destination, *chosen);
}

void EditorView::checkWebsite()
{
    m_state.setShowIssueBorders(true);
    m_state.setShowSiteCheck(true);
}

void EditorView::publishWebsite()
{
    endEditing();
    m_state.setShowPublishReview(true);
}

std::optional<QUrl> EditorView::publishedAddress() const
{
    // A site without a stored connection has no address, and openPublishedWebsite then does
    // nothing, without a message.
    if (!site().publishingConnection)
        return std::nullopt;
    return publishedURL(*site().publishingConnection);
}

void EditorView::openPublishedWebsite()
{
    if (const std::optional<QUrl> address = publishedAddress(); address && !m_dialogs.openInBrowser(*address))
        m_state.setMessage(QStringLiteral("Could not open your default browser."));
}

// ---- Publishing setup sheet ----

PublishingConnection EditorView::connectionForSetup() const
{
    // The default is only handed out for the sheet to show; the site gets a connection when
    // savePublishingConnection is called.
    return site().publishingConnection.value_or(PublishingConnection(QStringLiteral("ftps")));
}

void EditorView::savePublishingConnection(const PublishingConnection& connection)
{
    OperationScope operation(*this);
    // As in exportSite, editing ends before and after the write, so the connection does not merge
    // with neighbouring edits.
    endEditing();
    Website copy = site();
    copy.publishingConnection = connection;
    write(std::move(copy));
    endEditing();
}

void EditorView::closePublishing()
{
    m_state.setShowPublishing(false);
}

// ---- Services plugged in by the canvas and the sheets ----

void EditorView::setPasteContent(PasteContent paste)
{
    // An empty function withdraws the service. The signal tells listeners that canPaste may now
    // answer differently.
    m_pasteContent = std::move(paste);
    Q_EMIT servicesChanged();
}

// Needs the plugged-in function, some copied content and a selected page that still exists.
// pasteContent itself checks only the function, so callers should ask here first.
bool EditorView::canPaste() const
{
    return m_pasteContent && m_state.copiedContent() && pageIndex();
}

void EditorView::pasteContent()
{
    if (m_pasteContent)
        m_pasteContent(m_state.sectionID());
}

// Signals only a real change, so repeating the same value costs listeners nothing.
void EditorView::setFeatureAvailable(EditorFeature feature, bool available)
{
    if (available == isFeatureAvailable(feature))
        return;
    if (available)
        m_features.insert(feature);
    else
        m_features.remove(feature);
    Q_EMIT servicesChanged();
}

// ---- Format menu ----

void EditorView::formatSelection(std::optional<bool> TextStyle::*flag)
{
    // The target is asked for at each call rather than kept, so the command reaches whichever one
    // is current. Without a finder or a target it does nothing.
    TextFormattingTarget* target = m_findFormattingTarget ? m_findFormattingTarget() : nullptr;
    if (target)
        target->formatSelectionNow(flag);
}

// enabled is a snapshot of the selection at this moment, so ask again after the selection changes.
// The actions hold a plain pointer to the view and must not be called once it has gone.
TextFormattingActions EditorView::textFormattingActions()
{
    TextFormattingActions actions;
    actions.enabled = validTextSelection();
    actions.bold = [this] { formatSelection(&TextStyle::bold); };
    actions.italic = [this] { formatSelection(&TextStyle::italic); };
    actions.underline = [this] { formatSelection(&TextStyle::underline); };
    return actions;
}

} // namespace tovalen
