#pragma once

#include "canvas/CanvasText.h"

#include <QGraphicsObject>
#include <optional>

namespace tovalen {

class EditorView;
class Website;

// The site's shared header or footer: the same text on every page, in its own
// colours. A click opens its group in the inspector. Synced after every change of
// the site, it lays out and repaints its text only when what it shows changed.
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
    // What the band shows, taken from the website.
    struct Shown
    {
        QString text;
        QFont font;
        QColor color;
        QColor background;
        QString alignment;
        double padding = 40;
        double contentWidth = 1100;
        bool operator==(const Shown&) const = default;
    };

    EditorView& m_view;
    bool m_footer = false;
    CanvasText m_text;
    QString m_alignment;
    QColor m_background;
    double m_padding = 40;
    double m_contentWidth = 1100;
    std::optional<Shown> m_shown;
    bool m_needsLayout = true;
    QSizeF m_size;
};

} // namespace tovalen
