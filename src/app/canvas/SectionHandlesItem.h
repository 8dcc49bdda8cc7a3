#pragma once

#include <QColor>
#include <QGraphicsObject>
#include <QPixmap>
#include <QUuid>

namespace tovalen {

class CanvasHandleButton;
class EditorView;

// The row of handles in the page's leading margin beside a section band's top
// corner, on every band: a grip that selects the section on a click and drags it
// onto another band to reorder the page, and a button that duplicates it. Its
// outline takes the accent colour while the section is selected.
class SectionHandlesItem : public QGraphicsObject
{
    Q_OBJECT
public:
    // How far the row stands out to the left of its band.
    static constexpr double leadingOffset = 70;
    static constexpr double cornerRadius = 6;

    SectionHandlesItem(EditorView& view, const QUuid& sectionID, QGraphicsItem* band);

    void showSelection(bool selected, const QColor& accent);
    bool showsSelection() const { return m_selected; }
    // What a drag of the grip carries.
    QString token() const;
    // What follows the pointer while the section is dragged: the row as it is drawn.
    QPixmap dragPicture() const;

    CanvasHandleButton* grip() const { return m_grip; }
    CanvasHandleButton* duplicateButton() const { return m_duplicate; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void selectSection();
    void dragSection(QWidget* source);

    EditorView& m_view;
    QUuid m_sectionID;
    CanvasHandleButton* m_grip = nullptr;
    CanvasHandleButton* m_duplicate = nullptr;
    bool m_selected = false;
    QColor m_accent;
};

} // namespace tovalen
