#pragma once

#include <QColor>
#include <QGraphicsObject>

class QGraphicsProxyWidget;
class QPushButton;

namespace tovalen {

class EditorView;

// What a page without sections shows: an invitation to build it and the
// "Add Section" button.
class EmptyPageCardItem : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr double cardHeight = 340;

    EmptyPageCardItem(EditorView& view, QGraphicsItem* parent);

    void setWidth(double width);
    double height() const { return isVisible() ? cardHeight : 0; }
    QPushButton* addSectionButton() const { return m_addSection; }
    // Where the card's document symbol is drawn, above its title.
    QRectF symbolRect() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QPushButton* m_addSection = nullptr;
    QGraphicsProxyWidget* m_proxy = nullptr;
    double m_width = 0;
};

} // namespace tovalen
