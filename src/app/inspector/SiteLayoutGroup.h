#pragma once

#include <QWidget>

class QCheckBox;

namespace tovalen {

class ColorWell;
class EditorView;
class InspectorSlider;
class InspectorStepper;
class SiteWideEdits;

// The "Site layout" group: the site's background, whether new sections take it,
// and the width of the content column on every page.
class SiteLayoutGroup : public QWidget
{
    Q_OBJECT
public:
    SiteLayoutGroup(EditorView& view, SiteWideEdits& edits, QWidget* parent = nullptr);

    void refresh();

    ColorWell* background() const { return m_background; }
    QCheckBox* inheritBackground() const { return m_inheritBackground; }
    InspectorStepper* widthStepper() const { return m_widthStepper; }
    InspectorSlider* widthSlider() const { return m_widthSlider; }

private:
    EditorView& m_view;
    ColorWell* m_background = nullptr;
    QCheckBox* m_inheritBackground = nullptr;
    InspectorStepper* m_widthStepper = nullptr;
    InspectorSlider* m_widthSlider = nullptr;
};

} // namespace tovalen
