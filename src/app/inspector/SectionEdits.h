#pragma once

#include "inspector/SectionAddress.h"

#include <QString>

namespace tovalen {

class EditorView;
struct Section;
struct Website;

// The section layout group's writes, apart from its widgets. Each write names the
// section by its page's and its own identifier and finds it again at the time of the write: a control
// left over from a section that is gone writes nothing and records no undo step.
// None sets an undo key; the ones that end editing first are each a step of their own.
class SectionEdits
{
public:
    explicit SectionEdits(EditorView& view) : m_view(view) {}

    // Ends editing first; a section gaining columns gets its first gaps.
    void setColumnCount(const SectionAddress& section, qint64 count);
    // Ends editing first.
    void setVerticalAlignment(const SectionAddress& section, const QString& alignment);
    void setFirstColumnPercent(const SectionAddress& section, double percent);
    // Ends editing first and removes the stored width, so both columns take the default.
    void useEqualWidths(const SectionAddress& section);
    void setColumnGap(const SectionAddress& section, double gap);
    void setRowGap(const SectionAddress& section, double gap);
    // Ends editing first, then stores the padding shown so far together with the flag
    // in one write: switching either way leaves the section as padded as it was.
    void setUsesSitePadding(const SectionAddress& section, bool uses);
    void setPadding(const SectionAddress& section, double padding);
    // Ends editing first; the section's own colour stays.
    void setUsesSiteBackground(const SectionAddress& section, bool uses);
    void setBackgroundWidth(const SectionAddress& section, const QString& width);
    void setBackgroundSizing(const SectionAddress& section, const QString& sizing);
    // Ends editing first; width, sizing, position and overlay stay for the next image.
    void removeBackgroundImage(const SectionAddress& section);
    void setBackgroundX(const SectionAddress& section, double position);
    void setBackgroundY(const SectionAddress& section, double position);
    void setOverlayOpacity(const SectionAddress& section, double opacity);

    // The section at this address, or none.
    static const Section* find(const Website& site, const SectionAddress& section);

private:
    template <typename Change> void editSection(const SectionAddress& section, Change change);

    EditorView& m_view;
};

} // namespace tovalen
