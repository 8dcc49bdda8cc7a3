/*
 * Paints an image's cell as a fixed stack of slots: thumbnail, favicon marker, two caption lines
 * and size. cellSize adds up the slot heights and paint walks down the same slots, so a change to
 * one needs the same change in the other. The text comes from the model's roles, while the
 * selected state is asked from a callback at each painting.
 */
#include "sheets/AssetCellDelegate.h"

#include "sheets/AssetListModel.h"
#include "widgets/AssetThumbnail.h"
#include "widgets/EditorIcons.h"
#include "widgets/EditorTextStyles.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace tovalen {

namespace {

constexpr int assetCellSpacing = 8;

// Draws at most `maximumLines` lines of `text` wrapped into `width` from `top`; the
// last line is elided. Returns the bottom.
int drawWrappedCaption(QPainter& painter, const QString& text, int left, int top, int width, int maximumLines)
{
    // Lines are collected first and drawn after the layout has ended.
    const QFontMetrics metrics(painter.font());
    QTextLayout layout(text, painter.font());
    layout.beginLayout();
    QStringList lines;
    for (int count = 0; count < maximumLines; ++count) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The line's text length is known only once its width is set.
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()));
        // If text remains after the last allowed line, everything from that line's start is
        // elided, so the ellipsis falls at the right edge and not at a word break.
        if (count == maximumLines - 1 && line.textStart() + line.textLength() < text.size())
            lines.last() = metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
    }
    layout.endLayout();
    int y = top;
    for (const QString& line : std::as_const(lines)) {
        painter.drawText(QRect(left, y, width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         line.trimmed());
        y += metrics.height();
    }
    return y;
}

} // namespace

AssetCellDelegate::AssetCellDelegate(const AssetListModel& model, SelectedID selectedID, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_selectedID(std::move(selectedID))
{}

// With a caption line of 14 pixels the height is 8 + 120 + 8 + 14 + 8 + 28 + 8 + 14 + 8 = 216.
QSize AssetCellDelegate::cellSize(int columnWidth, const QWidget& widget)
{
    const int line = QFontMetrics(EditorTextStyles::caption(widget)).height();
    // Thumbnail, favicon marker, two caption lines, size.
    const int height = padding + thumbnailHeight + assetCellSpacing + line + assetCellSpacing + 2 * line +
                       assetCellSpacing + line + padding;
    return QSize(columnWidth, height);
}

QRect AssetCellDelegate::thumbnailRect(const QRect& cell)
{
    return QRect(cell.left() + padding, cell.top() + padding, cell.width() - 2 * padding, thumbnailHeight);
}

// One size for all indexes, as the grid's uniform item sizes require; setCellSize must have been
// called first.
QSize AssetCellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return m_cellSize;
}

void AssetCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    const QWidget& widget = *option.widget;
    const QPalette& palette = widget.palette();
    const QRect cell = option.rect;
    // Without a selection the callback gives an empty optional, which equals no identifier.
    const bool selected =
        m_selectedID && m_selectedID() == index.data(AssetListModel::AssetIDRole).toString();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Half the pen width, so the outline stays wholly inside the cell: 1 for the 2 pixel pen, 0.5
    // for the 1 pixel pen.
    const qreal inset = selected ? 1.0 : 0.5;
    QPainterPath face;
    face.addRoundedRect(QRectF(cell).adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
    painter->fillPath(face, palette.color(QPalette::Base));
    painter->setPen(selected ? QPen(palette.color(QPalette::Highlight), 2)
                             : QPen(palette.color(QPalette::Mid), 1));
    painter->drawPath(face);
    painter->setRenderHint(QPainter::Antialiasing, false);

    const QRect thumbnail = thumbnailRect(cell);
    AssetThumbnail::paint(*painter, thumbnail, m_model.asset(index.row()), widget);

    painter->setFont(EditorTextStyles::caption(widget));
    const int line = painter->fontMetrics().height();
    const int left = thumbnail.left();
    const int width = thumbnail.width();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. For a cell at 0 the
    // thumbnail ends at 127 and the marker starts at 136.
    int y = thumbnail.bottom() + 1 + assetCellSpacing;
    painter->setPen(palette.color(QPalette::Text));
    if (index.data(AssetListModel::IsFaviconRole).toBool()) {
        const QIcon globe = editorIcon(QStringLiteral("web-browser"));
        int textLeft = left;
        if (!globe.isNull()) {
            globe.paint(painter, QRect(left, y, line, line));
            textLeft += line + 4;
        }
        painter->drawText(QRect(textLeft, y, width - (textLeft - left), line),
                          Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Site favicon"));
    }
    // The marker's slot is skipped even when empty, so captions line up across cells.
    y += line + assetCellSpacing;
    drawWrappedCaption(*painter, index.data(AssetListModel::UsageCaptionRole).toString(), left, y, width, 2);
    // Steps by two lines whatever was drawn, which keeps the size at the same height under a
    // one-line caption.
    y += 2 * line + assetCellSpacing;
    painter->setPen(EditorTextStyles::secondary(widget));
    painter->drawText(QRect(left, y, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(AssetListModel::ByteCountTextRole).toString());
    painter->restore();
}

} // namespace tovalen
