/*
 * Measures where Qt put the first line's glyphs and where the browser would, and returns the
 * difference; a layout without lines or another line-height type gives 0.
 */
#include "canvas/CanvasLineBox.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace tovalen {

double CanvasLineBox::glyphShift(const QTextDocument& document)
{
    // Asking for the size lays the document out.
    document.documentLayout()->documentSize();
    const QTextBlock first = document.begin();
    const QTextLayout* layout = first.layout();
    if (!layout || layout->lineCount() == 0)
        return 0;
    const QTextBlockFormat format = first.blockFormat();
    const int type = format.lineHeightType();
    if (type != QTextBlockFormat::FixedHeight && type != QTextBlockFormat::MinimumHeight)
        return 0;
    const QTextLine line = layout->lineAt(0);
    const double glyphs = line.ascent() + line.descent();
    const double box =
        type == QTextBlockFormat::FixedHeight ? format.lineHeight() : std::max(format.lineHeight(), glyphs);
    // With a minimum height of 30 and glyphs 20 high this is 5; if Qt's top is 10, the result is
    // -5, upwards. A fixed height of 16 gives -2.
    const double browserTop = (box - glyphs) / 2;
    const double qtTop = layout->position().y() + line.y();
    return browserTop - qtTop;
}

} // namespace tovalen
