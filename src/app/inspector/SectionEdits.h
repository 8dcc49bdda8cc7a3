#pragma once

#include <QString>
#include <QUuid>

namespace tovalen {

class EditorView;
struct Section;
struct Website;

// The section layout group's writes, apart from its widgets. Each write names the
// section by its identifier and finds it again at the time of the write: a control
// left over from a section that is gone writes nothing and records no undo step.
// None sets an undo key; the ones that end editing first are each a step of their own.
class SectionEdits
{
public:
    explicit SectionEdits(EditorView& view) : m_view(view) {}

    // Ends editing first; a section gaining columns gets its first gaps.
    void setColumnCount(const QUuid& section, qint64 count);
    // Ends editing first.
    void setVerticalAlignment(const QUuid& section, const QString& alignment);
    void setFirstColumnPercent(const QUuid& section, double percent);
    // Ends editing first and removes the stored width, so both columns take the default.
    void useEqualWidths(const QUuid& section);
    void setColumnGap(const QUuid& section, double gap);
    void setRowGap(const QUuid& section, double gap);
    // Ends editing first, then stores the padding shown so far together with the flag
    // in one write: switching either way leaves the section as padded as it was.
    void setUsesSitePadding(const QUuid& section, bool uses);
    void setPadding(const QUuid& section, double padding);
    // Ends editing first; the section's own colour stays.
    void setUsesSiteBackground(const QUuid& section, bool uses);
    void setBackgroundWidth(const QUuid& section, const QString& width);
    void setBackgroundSizing(const QUuid& section, const QString& sizing);
    // Ends editing first; width, sizing, position and overlay stay for the next image.
    void removeBackgroundImage(const QUuid& section);
    void setBackgroundX(const QUuid& section, double position);
    void setBackgroundY(const QUuid& section, double position);
    void setOverlayOpacity(const QUuid& section, double opacity);

    // The section with this identifier on any page, or none.
    static const Section* find(const Website& site, const QUuid& section);

private:
    template <typename Change> void editSection(const QUuid& section, Change change);

    EditorView& m_view;
};

} // namespace tovalen
