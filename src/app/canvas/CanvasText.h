#pragma once

#include "canvas/StyledTextLook.h"
#include "model/Component.h"

#include <QColor>
#include <QFont>
#include <QTextDocument>

class QPainter;

namespace tovalen {

class Website;

// A block of site text drawn statically on the canvas, wrapped at a width with the
// browser's line height (1.6) and the site's alignment words.
class CanvasText
{
public:
    CanvasText();

    void setPlainText(const QString& text, const QFont& font, const QColor& color, const QString& alignment);
    // The component's text with its styled runs, formatted exactly as the in-place
    // editor shows it.
    void setComponentText(const Component& component, const StyledTextLook& look);

    void setWidth(double width);
    double height() const;
    // The width the text takes without wrapping.
    double idealWidth() const;
    void paint(QPainter& painter, const QPointF& topLeft) const;
    const QTextDocument& document() const { return m_document; }

    static Qt::Alignment alignmentOf(const QString& alignment);

private:
    void applyBlockFormat(const QString& alignment, const QFont& font);

    QTextDocument m_document;
};

} // namespace tovalen
