#pragma once

#include "inspector/ComponentAddress.h"

#include <QString>
#include <functional>
#include <optional>

namespace tovalen {

class EditorView;
struct Component;
struct Website;

// The component group's writes, apart from its widgets. Every write names its
// component by page, section and component identifiers and finds them again when it
// runs: when any is gone, nothing is written and no undo step appears. Only the
// content and the link set an undo key; the ones said to end editing first are each
// an undo step of their own.
class ComponentEdits
{
public:
    using Change = std::function<void(const Website& site, Component& component)>;

    explicit ComponentEdits(EditorView& view) : m_view(view) {}

    // The component at `address` in `site`, or none.
    static const Component* find(const Website& site, const ComponentAddress& address);
    // Undo keys, also the fields' focus keys.
    static QString contentKey(const QUuid& component);
    static QString linkKey(const QUuid& component);
    // The caption of an image or of a table.
    static QString captionKey(const QUuid& component);

    // One write of a changed copy of the component (none: unkeyed). False when the
    // component is gone.
    bool edit(const ComponentAddress& address, const Change& change,
              const std::optional<QString>& key = std::nullopt);

    // ---- Frame ----
    // Removes the component and clears the component selection; the section stays selected.
    void deleteComponent(const ComponentAddress& address);
    void setContent(const ComponentAddress& address, const QString& content);

    // ---- Text appearance ----
    // "inherit" removes the family, so the site font applies.
    void setFontFamily(const ComponentAddress& address, const QString& family);
    // Ends editing first; stores the size shown so far together with the flag.
    void setUsesSiteFontSize(const ComponentAddress& address, bool uses);
    void setFontSize(const ComponentAddress& address, double size);
    void setResponsiveText(const ComponentAddress& address, bool responsive);
    // Clamped to 12...96.
    void setMinimumTextSize(const ComponentAddress& address, double size);
    void setAlignment(const ComponentAddress& address, const QString& alignment);
    // Ends editing first.
    void setHeadingLevel(const ComponentAddress& address, qint64 level);

    // ---- Dividers and spacers ----
    void setSpacingHeight(const ComponentAddress& address, double height);
    void setLineThickness(const ComponentAddress& address, double thickness);

    // ---- Buttons and links ----
    void setButtonHorizontalPadding(const ComponentAddress& address, double padding);
    void setButtonVerticalPadding(const ComponentAddress& address, double padding);
    void setButtonCornerRadius(const ComponentAddress& address, double radius);
    // Address and new-tab flag stay as stored.
    void setTargetPage(const ComponentAddress& address, const std::optional<QUuid>& page);
    // Stored as typed; an emptied field stores "".
    void setLink(const ComponentAddress& address, const QString& link);
    void setOpensInNewTab(const ComponentAddress& address, bool newTab);
    // Ends editing first; removes page and address in one write, the new-tab flag stays.
    void removeImageLink(const ComponentAddress& address);

    // ---- Images ----
    // Ends editing first.
    void setDecorativeImage(const ComponentAddress& address, bool decorative);
    void setCaption(const ComponentAddress& address, const QString& caption);
    void setCaptionSize(const ComponentAddress& address, double size);
    void setImageFrame(const ComponentAddress& address, const QString& frame);
    // Ends editing first; both crop positions go in one write.
    void resetCrop(const ComponentAddress& address);
    void setImageWidthPercent(const ComponentAddress& address, double percent);
    // Ends editing first; makes this image the one whose crop the canvas drags, or
    // ends that when it already is. Writes nothing.
    void toggleCropAdjusting(const ComponentAddress& address);

private:
    EditorView& m_view;
};

} // namespace tovalen
