#include "inspector/SectionEdits.h"

#include "editor/EditorView.h"

namespace tovalen {

namespace {

// Const or not after the website it searches.
template <typename SiteType> auto* sectionWithIDIn(SiteType& site, const QUuid& id)
{
    for (auto& page : site.pages) {
        for (auto& section : page.sections) {
            if (section.id == id)
                return &section;
        }
    }
    return static_cast<decltype(&site.pages.front().sections.front())>(nullptr);
}

} // namespace

const Section* SectionEdits::find(const Website& site, const QUuid& section)
{
    return sectionWithIDIn(site, section);
}

template <typename Change> void SectionEdits::editSection(const QUuid& section, Change change)
{
    Website site = m_view.site();
    Section* target = sectionWithIDIn(site, section);
    if (!target)
        return;
    change(site, *target);
    m_view.write(std::move(site));
}

void SectionEdits::setColumnCount(const QUuid& section, qint64 count)
{
    m_view.endEditing();
    editSection(section, [count](Website&, Section& target) { target.setColumnCount(count); });
}

void SectionEdits::setVerticalAlignment(const QUuid& section, const QString& alignment)
{
    m_view.endEditing();
    editSection(section, [&alignment](Website&, Section& target) { target.verticalAlignment = alignment; });
}

void SectionEdits::setFirstColumnPercent(const QUuid& section, double percent)
{
    editSection(section, [percent](Website&, Section& target) { target.firstColumnPercent = percent; });
}

void SectionEdits::useEqualWidths(const QUuid& section)
{
    m_view.endEditing();
    editSection(section, [](Website&, Section& target) { target.firstColumnPercent.reset(); });
}

void SectionEdits::setColumnGap(const QUuid& section, double gap)
{
    editSection(section, [gap](Website&, Section& target) { target.columnGap = gap; });
}

void SectionEdits::setRowGap(const QUuid& section, double gap)
{
    editSection(section, [gap](Website&, Section& target) { target.rowGap = gap; });
}

void SectionEdits::setUsesSitePadding(const QUuid& section, bool uses)
{
    m_view.endEditing();
    editSection(section, [uses](Website& site, Section& target) {
        target.padding = site.sectionPadding(target, false);
        target.usesSitePadding = uses;
    });
}

void SectionEdits::setPadding(const QUuid& section, double padding)
{
    editSection(section, [padding](Website&, Section& target) { target.padding = padding; });
}

void SectionEdits::setUsesSiteBackground(const QUuid& section, bool uses)
{
    m_view.endEditing();
    editSection(section, [uses](Website&, Section& target) { target.usesSiteBackground = uses; });
}

void SectionEdits::setBackgroundWidth(const QUuid& section, const QString& width)
{
    editSection(section, [&width](Website&, Section& target) { target.backgroundWidth = width; });
}

void SectionEdits::setBackgroundSizing(const QUuid& section, const QString& sizing)
{
    editSection(section, [&sizing](Website&, Section& target) { target.backgroundSizing = sizing; });
}

void SectionEdits::removeBackgroundImage(const QUuid& section)
{
    m_view.endEditing();
    editSection(section, [](Website&, Section& target) { target.backgroundAssetID.reset(); });
}

void SectionEdits::setBackgroundX(const QUuid& section, double position)
{
    editSection(section, [position](Website&, Section& target) { target.backgroundX = position; });
}

void SectionEdits::setBackgroundY(const QUuid& section, double position)
{
    editSection(section, [position](Website&, Section& target) { target.backgroundY = position; });
}

void SectionEdits::setOverlayOpacity(const QUuid& section, double opacity)
{
    editSection(section, [opacity](Website&, Section& target) { target.overlayOpacity = opacity; });
}

} // namespace tovalen
