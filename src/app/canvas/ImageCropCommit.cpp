#include "canvas/ImageCropCommit.h"

#include "editor/EditorView.h"

#include <array>

namespace tovalen {

namespace {

// Page, section and component index of the first component with `id` in each section.
QList<std::array<qsizetype, 3>> croppedComponentPlaces(const Website& site, const QUuid& id)
{
    QList<std::array<qsizetype, 3>> places;
    for (qsizetype page = 0; page < site.pages.size(); ++page) {
        const QList<Section>& sections = site.pages[page].sections;
        for (qsizetype section = 0; section < sections.size(); ++section) {
            const QList<Component>& components = sections[section].components;
            for (qsizetype component = 0; component < components.size(); ++component) {
                if (components[component].id == id) {
                    places.append({page, section, component});
                    break;
                }
            }
        }
    }
    return places;
}

} // namespace

void commitImageCrop(EditorView& view, const QUuid& componentID, double x, double y)
{
    // Found by reading first: only the changed pages and sections are copied.
    const QList<std::array<qsizetype, 3>> places = croppedComponentPlaces(view.site(), componentID);
    if (places.isEmpty())
        return;
    Website site = view.site();
    for (const auto& [page, section, component] : places) {
        Component& cropped = site.pages[page].sections[section].components[component];
        cropped.cropX = x;
        cropped.cropY = y;
    }
    view.endEditing();
    view.write(std::move(site));
}

} // namespace tovalen
