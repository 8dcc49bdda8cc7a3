#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tovalen {

class EditorView;
class InspectorPicker;
class InspectorSlider;
class SiteWideEdits;
struct SiteDesign;

// The "Site typography and spacing" group: the site's font, body and largest
// heading sizes and default section padding. It shows and edits the stored
// numbers, not clamped ones; one slider drag is one undo step.
class TypographyGroup : public QWidget
{
    Q_OBJECT
public:
    TypographyGroup(EditorView& view, SiteWideEdits& edits, QWidget* parent = nullptr);

    void refresh();

    InspectorPicker* fontFamily() const { return m_fontFamily; }
    InspectorSlider* bodySize() const { return m_bodySize.slider; }
    InspectorSlider* headingSize() const { return m_headingSize.slider; }
    InspectorSlider* sectionPadding() const { return m_sectionPadding.slider; }
    QLabel* bodySizeText() const { return m_bodySize.valueText; }
    QLabel* headingSizeText() const { return m_headingSize.valueText; }
    QLabel* sectionPaddingText() const { return m_sectionPadding.valueText; }

private:
    // One slider with the value text under it.
    struct SizeBlock
    {
        InspectorSlider* slider = nullptr;
        QLabel* valueText = nullptr;
        QString prefix;
        double SiteDesign::*field = nullptr;
    };
    SizeBlock addSizeBlock(QVBoxLayout* layout, const QString& title, const QString& prefix, double minimum,
                           double maximum, double SiteDesign::*field, const QString& note = QString());
    void showSize(const SizeBlock& block, const SiteDesign& design);

    EditorView& m_view;
    SiteWideEdits& m_edits;
    InspectorPicker* m_fontFamily = nullptr;
    SizeBlock m_bodySize;
    SizeBlock m_headingSize;
    SizeBlock m_sectionPadding;
};

} // namespace tovalen
