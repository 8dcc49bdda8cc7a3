#pragma once

#include "canvas/CanvasText.h"

#include <QGraphicsObject>

namespace tovalen {

class EditorView;
class Website;

// The site's shared header or footer: the same text on every page, in its own
// colours. A click opens its group in the inspector.
class SharedTextBandItem : public QGraphicsObject
{
    Q_OBJECT
public:
    SharedTextBandItem(EditorView& view, bool footer, QGraphicsItem* parent);

    // Hides the band when its switch is off or its text is empty.
    void sync(const Website& site, bool phone);
    void setWidth(double width);
    double height() const { return isVisible() ? m_size.height() : 0; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    EditorView& m_view;
    bool m_footer = false;
    CanvasText m_text;
    QString m_alignment;
    QColor m_background;
    double m_padding = 40;
    double m_contentWidth = 1100;
    QSizeF m_size;
};

} // namespace tovalen
