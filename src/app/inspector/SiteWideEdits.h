#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace tovalen {

class EditorView;
struct SharedSiteContent;
struct SiteDesign;

// The writes of the site-wide groups, apart from their widgets. Every change goes
// through the site's shared content or design as a whole record, so a site that
// stores none gets the complete default record carrying the change.
class SiteWideEdits
{
public:
    using SharedChange = std::function<void(SharedSiteContent&)>;
    using DesignChange = std::function<void(SiteDesign&)>;

    // The three shared texts that each have a look of their own.
    enum class SharedPart
    {
        Navigation,
        Header,
        Footer
    };

    explicit SiteWideEdits(EditorView& view) : m_view(view) {}

    // Writes under `key` when given, else as a change of its own; never ends a group.
    void editShared(const SharedChange& change, const std::optional<QString>& key = std::nullopt);
    void editDesign(const DesignChange& change);
    // Then closes the canvas's phone menu, whichever way the switch went.
    void setCollapsiblePhoneMenu(bool collapsible);
    void setContentWidth(double width);
    // Clears the favicon choice only; the image stays in the library.
    void removeFavicon();
    // Reads the PNG at `resource` and makes it a library image and the favicon, as one
    // step after ending the open group. A failed read or copy shows the editor's alert
    // and changes nothing, ending no group.
    void useBuiltInIcon(const QString& resource);
    // Stores the part's whole look, its default where none is stored, with the alignment.
    void setAlignment(SharedPart part, const QString& alignment);

private:
    EditorView& m_view;
};

} // namespace tovalen
