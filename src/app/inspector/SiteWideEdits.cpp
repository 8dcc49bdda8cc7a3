/*
 * Makes each site-wide change on a copy of the view's current site and hands the whole copy back
 * in a single write. Shared content and design are in turn taken out as records, changed and
 * stored back, so fields a callback leaves alone keep their values. Because the view's site isn't
 * touched until the write, a callback that throws leaves it as it was. The favicon operations also
 * end any open editing, and they do so before taking their copy.
 */
#include "inspector/SiteWideEdits.h"

#include "common/ErrorText.h"
#include "common/FileError.h"
#include "editor/EditorView.h"

#include <QFile>

namespace tovalen {

void SiteWideEdits::editShared(const SharedChange& change, const std::optional<QString>& key)
{
    Website site = m_view.site();
    SharedSiteContent shared = site.shared();
    change(shared);
    site.setShared(shared);
    if (key)
        m_view.writeWithKey(*key, std::move(site));
    else
        m_view.write(std::move(site));
}

void SiteWideEdits::editDesign(const DesignChange& change)
{
    Website site = m_view.site();
    SiteDesign design = site.styles();
    change(design);
    site.setStyles(design);
    m_view.write(std::move(site));
}

void SiteWideEdits::setCollapsiblePhoneMenu(bool collapsible)
{
    editShared([collapsible](SharedSiteContent& shared) { shared.collapsiblePhoneMenu = collapsible; });
    m_view.state().setPhoneMenuOpen(false);
}

// The width is stored as given; keeping it within 640 to 1920 is left to the controls that call
// this.
void SiteWideEdits::setContentWidth(double width)
{
    Website site = m_view.site();
    site.contentWidth = width;
    m_view.write(std::move(site));
}

namespace {

// The whole resource, read at once; a missing one is the usual missing-file error.
QByteArray readIconResource(const QString& resource)
{
    // Existence is checked apart from opening so that a missing resource and an unreadable one
    // raise different error codes.
    QFile file(resource);
    if (!file.exists())
        throw FileError(FileError::ReadNoSuchFile,
                        QStringLiteral("The file couldn’t be opened because there is no such file."));
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(FileError::ReadUnknown, QStringLiteral("The file couldn’t be opened."));
    return file.readAll();
}

} // namespace

void SiteWideEdits::removeFavicon()
{
    // Must come before the copy below: anything endEditing() writes to the site would otherwise be
    // overwritten by the older copy.
    m_view.endEditing();
    Website site = m_view.site();
    site.faviconAssetID.reset();
    m_view.write(std::move(site));
}

void SiteWideEdits::useBuiltInIcon(const QString& resource)
{
    // Built inside the try block but needed after it, hence the optional. The catch takes errors
    // from reading the resource and from constructing the asset alike, and returns before editing
    // is ended or the site copied.
    std::optional<MediaAsset> icon;
    try {
        icon.emplace(readIconResource(resource), QStringLiteral("png"));
    } catch (...) {
        m_view.state().setMessage(QStringLiteral("Could not load the Quenbry Studio icon: ") +
                                  errorText(std::current_exception()));
        return;
    }
    m_view.endEditing();
    Website site = m_view.site();
    // The same id goes into the asset store, the library list and the favicon choice, all in one
    // write, so the favicon never names an asset the site lacks.
    site.assets.insert(icon->id(), *icon);
    site.libraryAssetIDs.insert(icon->id());
    site.faviconAssetID = icon->id();
    m_view.write(std::move(site));
}

// Picks the getter and setter of the chosen part as a pair, so one lambda serves all three;
// whatever isn't Navigation or Header is treated as the footer. The lambda can hold the alignment
// by reference because editShared() calls it before returning.
void SiteWideEdits::setAlignment(SharedPart part, const QString& alignment)
{
    using Read = SharedTextStyle (SharedSiteContent::*)() const;
    using Store = void (SharedSiteContent::*)(const SharedTextStyle&);
    const auto [read, store] =
        part == SharedPart::Navigation ? std::pair<Read, Store>(&SharedSiteContent::navigationAppearance,
                                                                &SharedSiteContent::setNavigationAppearance)
        : part == SharedPart::Header   ? std::pair<Read, Store>(&SharedSiteContent::headerAppearance,
                                                              &SharedSiteContent::setHeaderAppearance)
                                       : std::pair<Read, Store>(&SharedSiteContent::footerAppearance,
                                                              &SharedSiteContent::setFooterAppearance);
    editShared([read, store, &alignment](SharedSiteContent& shared) {
        SharedTextStyle style = (shared.*read)();
        style.alignment = alignment;
        (shared.*store)(style);
    });
}

} // namespace tovalen
