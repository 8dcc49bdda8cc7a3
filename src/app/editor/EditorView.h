#pragma once

#include "editor/EditorColorTarget.h"
#include "editor/EditorDevice.h"
#include "editor/EditorFeature.h"
#include "editor/EditorNameAction.h"
#include "editor/EditorSiteBinding.h"
#include "editor/EditorState.h"
#include "editor/InspectorGroupFlags.h"
#include "editor/PublishingTools.h"
#include "editor/TextFormattingActions.h"
#include "editor/WebsiteExportController.h"
#include "model/ComponentKind.h"
#include "model/PagesSeen.h"
#include "model/PublishingConnection.h"
#include "model/Website.h"
#include "preview/BrowserPreviewServer.h"
#include "render/PageFileNamesCache.h"
#include "render/SiteIssue.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tovalen {

class EditorDialogs;
class SiteDocument;
class TextFormattingTarget;

// The widget-free heart of one editor window: it owns the window's state, export
// controller and browser preview server, reaches the document only through its
// binding, and offers every operation the page list, the toolbar, the sheets, the
// canvas and the inspector run. Operations resolve identifiers when they run, never
// earlier, and write whole changed copies of the website.
class EditorView : public QObject
{
    Q_OBJECT
public:
    using Device = EditorDevice;
    using ColorTarget = EditorColorTarget;
    using NameAction = EditorNameAction;
    using OptionalID = std::optional<QUuid>;
    // The focused canvas text editor of the window, or none.
    using FindFormattingTarget = std::function<TextFormattingTarget*()>;

    // Stand-ins for the window's background work; tests replace them.
    struct Services
    {
        // The folder export; by default the renderer's.
        WebsiteExportController::Run exportRun;
        // The browser preview's snapshot; by default the export without optimisation.
        BrowserPreviewServer::SnapshotWriter previewSnapshot;
    };
    // Pastes the clipboard into the selected page at a section (or none).
    using PasteContent = std::function<void(const OptionalID& sectionID)>;

    EditorView(EditorSiteBinding binding, InspectorGroupFlags& inspectorGroups, EditorDialogs& dialogs,
               QObject* parent = nullptr, Services services = {});
    ~EditorView() override;

    // A view over `document` whose website changes reach the reactions.
    static std::unique_ptr<EditorView>
    forDocument(SiteDocument& document, InspectorGroupFlags& inspectorGroups, EditorDialogs& dialogs);

    EditorState& state() { return m_state; }
    const EditorState& state() const { return m_state; }
    InspectorGroupFlags& inspectorGroups() const { return m_inspectorGroups; }
    WebsiteExportController& exporter() const { return *m_exporter; }
    BrowserPreviewServer& browserPreview() const { return *m_browserPreview; }
    // The page the browser preview last served, for a user whose browser did not open.
    const QUrl& browserPreviewAddress() const { return m_browserPreviewAddress; }
    EditorDialogs& dialogs() const { return m_dialogs; }
    // The window goes away: the browser preview stops and a running export is cancelled.
    void stopServices();
    // Where the editor's panels open; the window sets itself.
    void setDialogParent(QWidget* parent) { m_dialogParent = parent; }

    // ---- The binding ----
    const Website& site() const { return m_binding.site(); }
    // The export file names of the site's pages, made again only when the pages'
    // names, titles, identifiers or order change.
    const PageFileNames& pageFileNames() const { return m_fileNames.names(site()); }
    void write(Website site);
    // A write that merges with the previous one under the same key.
    void writeWithKey(const QString& key, Website site);
    void gesture(bool begin);
    // Ends the open undo group, so that the next change starts a new undo step; inside
    // an undo step of several writes, nothing.
    void endEditing();
    // Everything written from here to the matching end is one undo step, whatever the
    // writes select meanwhile: a table cell makes itself the selection before it writes,
    // which otherwise ends the step between the writes of one action. Steps may nest.
    void beginUndoStep();
    void endUndoStep();
    // Must be called after every change of the website (edit, undo, redo).
    void siteDidChange();

    // ---- Resolving the selection ----
    std::optional<qsizetype> pageIndex() const;
    std::optional<qsizetype> sectionIndex() const;
    std::optional<qsizetype> componentIndex() const;
    const Page* selectedPage() const;
    const Section* selectedSection() const;
    const Component* selectedComponent() const;
    double viewportWidth() const;
    bool validTextSelection() const;
    // The components that `findings` name.
    static QSet<QUuid> componentIDsOf(const QList<SiteIssue>& findings);

    // ---- Reactions and selection operations ----
    // The window's content is shown: selects the first page when none is.
    void contentShown();
    void selectSharedText();
    void selectIssue(const SiteIssue& issue);
    enum class IssueSource
    {
        SiteCheck,
        PublishSheet
    };
    void openIssue(const SiteIssue& issue, IssueSource source);

    // ---- Pages ----
    QString dragToken(const QString& kind, const QUuid& id) const;
    // The identifier carried by `items` when they are exactly one token of this window and kind.
    std::optional<QUuid> draggedID(const QStringList& items, const QString& kind) const;
    bool reorderDrop(const QStringList& items, const QString& kind, const QUuid& target,
                     const OptionalID& parent);
    void duplicatePage(const QUuid& id);
    void movePage(int offset);
    void deletePage();
    // The list's own row move: the rows keep their order and land before `destination`.
    void movePageRows(const QList<int>& rows, int destination);
    // The name sheet's save for `action`, with the trimmed name.
    void saveName(NameAction action, const QString& name);
    void cancelNaming();

    // ---- Toolbar ----
    // Puts a new section at the end of the selected page and selects it. The keyboard
    // goes to the canvas, as after every way of adding a section.
    void addSection();
    // Swaps the selected section with its neighbour `offset` away; nothing at either end.
    void moveSection(int offset);
    // Ends editing, puts a copy with new identifiers right after the section of the
    // selected page and selects it, with the keyboard on the canvas.
    void duplicateSection(const QUuid& id);
    // Puts the section (none: with all its components, else with that one alone) and the
    // images it uses into the editor's clipboard; the website and the selection stay.
    void copyContent(const QUuid& sectionID, const OptionalID& componentID);
    // Removes that page's section and clears the section and component selection.
    void deleteSection(const QUuid& pageID, const QUuid& sectionID);
    // Swaps the selected component with its neighbour `offset` away inside its section;
    // nothing at either end. The moved component stays selected.
    void moveComponent(int offset);
    // Ends editing, puts a copy with a new identifier right after the component and
    // selects the section and the copy.
    void duplicateComponent(const QUuid& componentID, const QUuid& sectionID);
    void addComponent(ComponentKind kind);
    // Asks the canvas to take the keyboard into the selection: after an action whose
    // button or menu would otherwise keep it, so the next keys act where the user works.
    void returnKeyboardToCanvas() { Q_EMIT keyboardToCanvasRequested(); }
    void openBrowserPreview();
    void toggleBrowserPreview();
    void exportSite();
    void checkWebsite();
    void publishWebsite();
    std::optional<QUrl> publishedAddress() const;
    void openPublishedWebsite();

    // ---- Image library ----
    // The selected component when it is an image; else none.
    const Component* selectedImage() const;
    // Puts `asset` on the selected page, as a new image component or, when `replacing`,
    // as the picture of the selected image; selects it and leaves preview. False when
    // nothing was written.
    bool placeAsset(const MediaAsset& asset, bool replacing);
    // Asks for image files and imports them, with a busy cursor.
    void importLibraryImages();
    // Asks for one PNG or JPEG file and places it (see placeAsset); a file that cannot
    // be read, is too large or is no image is named in the window's message instead.
    void importImage(bool replacing);
    // The same for a file already chosen.
    void importImageFile(const QString& path, bool replacing);
    // Adds the files that are regular PNG or JPEG files of at most 20 MB to the
    // library; the others are named in the window's message.
    void importLibraryFiles(const QStringList& paths);
    // The asset sheet's actions.
    void useAsset(const MediaAsset& asset, bool replacing);
    void setFaviconAsset(const MediaAsset& asset);
    void setSectionBackgroundAsset(const MediaAsset& asset);
    void removeLibraryAsset(const QString& id);
    void closeAssets();

    // ---- Publishing setup sheet ----
    PublishingConnection connectionForSetup() const;
    void savePublishingConnection(const PublishingConnection& connection);
    void closePublishing();
    // The programs and keyring of this window's publishing sheets.
    const PublishingTools& publishingTools() const { return m_publishingTools; }
    void setPublishingTools(PublishingTools tools) { m_publishingTools = std::move(tools); }

    // ---- Services plugged in by the canvas and the sheets ----
    void setPasteContent(PasteContent paste);
    bool canPaste() const;
    void pasteContent();
    void setFeatureAvailable(EditorFeature feature, bool available);
    bool isFeatureAvailable(EditorFeature feature) const { return m_features.contains(feature); }

    // ---- Format menu ----
    void setFindFormattingTarget(FindFormattingTarget find) { m_findFormattingTarget = std::move(find); }
    TextFormattingActions textFormattingActions();

    // The folder an export writes into inside the chosen one.
    static QString exportFolderName();

Q_SIGNALS:
    // The website changed; emitted before the selection reactions run.
    void websiteChanged();
    // A service was plugged in or a feature became available.
    void servicesChanged();
    // The pages changed while a text selection of the selected component is
    // tracked: its shown values are to be read again from `component`.
    void trackedTextChanged(const tovalen::Component& component, tovalen::TextRange range);
    // The canvas is to take the keyboard into the selected component.
    void keyboardToCanvasRequested();

private:
    // Holds back the reactions to website changes until the outermost operation
    // ends, so they see the operation's whole result, as after a user action.
    class OperationScope;
    friend class OperationScope;

    void runSiteReactions();
    void stateChanged(EditorState::Field field);
    void pageIDsChanged();
    void pagesChanged();
    void reloadSelectedWords();
    void editingFieldChanged();
    void pageIDChanged();
    void sectionIDChanged();
    void componentIDChanged();
    void browserPreviewOpened(const QUrl& address, const QString& failure);
    void formatSelection(std::optional<bool> TextStyle::*flag);

    EditorSiteBinding m_binding;
    InspectorGroupFlags& m_inspectorGroups;
    EditorDialogs& m_dialogs;
    QWidget* m_dialogParent = nullptr;
    EditorState m_state;
    std::unique_ptr<WebsiteExportController> m_exporter;
    std::unique_ptr<BrowserPreviewServer> m_browserPreview;
    QUrl m_browserPreviewAddress;
    FindFormattingTarget m_findFormattingTarget;
    PasteContent m_pasteContent;
    QSet<EditorFeature> m_features;
    PublishingTools m_publishingTools;
    PageList m_lastPages;
    // Where the selected page was found last: the same identifiers in the same places
    // give the same place, read from the changed chunk alone, so the many lookups of a
    // key do not walk the pages before the selected one.
    struct FoundPage
    {
        QUuid id;
        std::optional<qsizetype> index;
    };
    static bool sameID(const Page& first, const Page& second);
    mutable PagesSeen m_pagesSearched{sameID};
    mutable std::optional<FoundPage> m_foundPage;
    mutable PageFileNamesCache m_fileNames;
    int m_operationDepth = 0;
    int m_undoStepDepth = 0;
    bool m_siteReactionsPending = false;
};

} // namespace tovalen
