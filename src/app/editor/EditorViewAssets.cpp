// The image library operations of EditorView: importing files, placing stored
// images and the asset sheet's actions.

#include "common/Error.h"
#include "editor/EditorDialogs.h"
#include "editor/EditorView.h"
#include "editor/ImportableImageFile.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>

namespace tovalen {

namespace {

// Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
// gives it on every way out of the scope, exceptions included; a copied object would restore twice
// and take away a cursor set elsewhere.
class AssetImportBusyCursor
{
public:
    AssetImportBusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~AssetImportBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    AssetImportBusyCursor(const AssetImportBusyCursor&) = delete;
    AssetImportBusyCursor& operator=(const AssetImportBusyCursor&) = delete;
};

// An asset already stored under the same identifier stays: it is the same image.
void storeAssetOnce(Website& site, const MediaAsset& asset)
{
    if (!site.assets.contains(asset.id()))
        site.assets.insert(asset.id(), asset);
}

// An unreadable file and an exception from the MediaAsset constructor both end as none, so one bad
// file among many rejects only itself and the caller's loop goes on.
std::optional<MediaAsset> importedAsset(const QString& path)
{
    const std::optional<QByteArray> bytes = ImportableImageFile::read(path);
    if (!bytes)
        return std::nullopt;
    try {
        return MediaAsset(*bytes, ImportableImageFile::storedExtension(path));
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

const Component* EditorView::selectedImage() const
{
    const Component* component = selectedComponent();
    return component && component->kind == ComponentKind::Image ? component : nullptr;
}

// All changes are made in a copy of the website, and the document sees them only through the
// single write() at the end. A return before that drops the copy, along with a section just added
// to it.
bool EditorView::placeAsset(const MediaAsset& asset, bool replacing)
{
    const std::optional<qsizetype> page = pageIndex();
    if (!page)
        return false;
    endEditing();
    Website copy = site();
    QList<Section>& sections = copy.pages[*page].sections;
    std::optional<qsizetype> section = sectionIndex();
    // With no section selected a new one is appended: on a page with two sections it gets index 2,
    // and the image goes into it.
    if (!section) {
        sections.append(copy.newSection());
        section = sections.size() - 1;
    }
    QList<Component>& components = sections[*section].components;
    qsizetype component = 0;
    if (replacing) {
        const std::optional<qsizetype> selected = componentIndex();
        // Replacing needs a selected image; any other selection, or none, ends here before
        // anything is written.
        if (!selectedImage() || !selected)
            return false;
        component = *selected;
    } else {
        components.append(Component(ComponentKind::Image));
        component = components.size() - 1;
    }
    storeAssetOnce(copy, asset);
    Component& target = components[component];
    target.assetID = asset.id();
    // The component now refers to the stored asset by its identifier, so picture bytes and an
    // extension held in the component itself are cleared.
    target.imageData.reset();
    target.imageExtension.reset();
    // These identifiers must be read before the copy is moved into write(), because `sections` and
    // `target` refer into it. Those of a new section or component are not in the document until
    // that write.
    m_state.setSectionID(sections[*section].id);
    m_state.setComponentID(target.id);
    write(std::move(copy));
    m_state.setPreview(false);
    return true;
}

void EditorView::importLibraryImages()
{
    const QStringList paths = m_dialogs.chooseImageFiles(m_dialogParent);
    // Without this return an empty choice would still end the open undo group and write the
    // website.
    if (paths.isEmpty())
        return;
    // Created after the file dialog has returned, so the busy cursor covers the reading and
    // checking of the files but not the choosing.
    const AssetImportBusyCursor busy;
    importLibraryFiles(paths);
}

void EditorView::importImage(bool replacing)
{
    const std::optional<QString> path = m_dialogs.chooseImageFile(m_dialogParent);
    if (path)
        importImageFile(*path, replacing);
}

void EditorView::importImageFile(const QString& path, bool replacing)
{
    const ImportableImageFile::ImportedImageFile file = ImportableImageFile::load(path);
    using Outcome = ImportableImageFile::ImportedImageFile::Outcome;
    if (file.outcome == Outcome::Unreadable) {
        m_state.setMessage(file.failure);
        return;
    }
    if (file.outcome == Outcome::Refused) {
        m_state.setMessage(QStringLiteral("Choose a valid PNG or JPEG smaller than 20 MB."));
        return;
    }
    try {
        placeAsset(MediaAsset(file.bytes, ImportableImageFile::storedExtension(path)), replacing);
    } catch (const Error& error) {
        m_state.setMessage(error.text());
    }
}

// The accepted files are collected in one copy and written once, instead of once for each file.
// Given three paths of which the second is a text file, two assets are stored and one file name
// goes into the message.
void EditorView::importLibraryFiles(const QStringList& paths)
{
    Website copy = site();
    QStringList rejected;
    for (const QString& path : paths) {
        const std::optional<MediaAsset> asset = importedAsset(path);
        if (!asset) {
            rejected.append(QFileInfo(path).fileName());
            continue;
        }
        storeAssetOnce(copy, *asset);
        // Done even when the asset was already stored, for instance for a picture on a page, so
        // that it is listed under the library's identifiers as well.
        copy.libraryAssetIDs.insert(asset->id());
    }
    endEditing();
    write(std::move(copy));
    if (rejected.isEmpty())
        return;
    // The sheet is closed only when a file was rejected, since the names are shown in the window's
    // message.
    m_state.setShowAssets(false);
    m_state.setMessage(QStringLiteral("Imported the valid images. These files could not be imported (use PNG "
                                      "or JPEG, up to 20 MB each): ") +
                       rejected.join(QStringLiteral(", ")));
}

void EditorView::useAsset(const MediaAsset& asset, bool replacing)
{
    placeAsset(asset, replacing);
    m_state.setShowAssets(false);
}

void EditorView::setFaviconAsset(const MediaAsset& asset)
{
    endEditing();
    Website copy = site();
    storeAssetOnce(copy, asset);
    copy.faviconAssetID = asset.id();
    write(std::move(copy));
}

// Needs a selected page and section. Without both, nothing is written and the sheet stays open.
void EditorView::setSectionBackgroundAsset(const MediaAsset& asset)
{
    const std::optional<qsizetype> page = pageIndex();
    const std::optional<qsizetype> section = sectionIndex();
    if (!page || !section)
        return;
    endEditing();
    Website copy = site();
    storeAssetOnce(copy, asset);
    copy.pages[*page].sections[*section].backgroundAssetID = asset.id();
    write(std::move(copy));
    m_state.setShowAssets(false);
}

void EditorView::removeLibraryAsset(const QString& id)
{
    Website copy = site();
    // The removal is tried on the copy first. When it is refused, the document and the open undo
    // group are left as they were.
    if (!copy.removeUnusedAsset(id))
        return;
    endEditing();
    write(std::move(copy));
}

void EditorView::closeAssets()
{
    m_state.setShowAssets(false);
}

} // namespace tovalen
