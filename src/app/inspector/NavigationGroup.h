#pragma once

#include <QWidget>

class QCheckBox;

namespace tovalen {

class ColorWell;
class EditorView;
class InspectorPicker;
class SiteWideEdits;

// The "Navigation" group: the phone menu switch, the navigation's colours and its
// alignment, for every page of the site.
class NavigationGroup : public QWidget
{
    Q_OBJECT
public:
    NavigationGroup(EditorView& view, SiteWideEdits& edits, QWidget* parent = nullptr);

    void refresh();

    QCheckBox* phoneMenu() const { return m_phoneMenu; }
    ColorWell* textColor() const { return m_textColor; }
    ColorWell* background() const { return m_background; }
    InspectorPicker* alignment() const { return m_alignment; }

private:
    EditorView& m_view;
    QCheckBox* m_phoneMenu = nullptr;
    ColorWell* m_textColor = nullptr;
    ColorWell* m_background = nullptr;
    InspectorPicker* m_alignment = nullptr;
};

} // namespace tovalen
