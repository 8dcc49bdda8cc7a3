#include "inspector/SiteWideEdits.h"

#include "editor/EditorView.h"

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

void SiteWideEdits::setContentWidth(double width)
{
    Website site = m_view.site();
    site.contentWidth = width;
    m_view.write(std::move(site));
}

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
