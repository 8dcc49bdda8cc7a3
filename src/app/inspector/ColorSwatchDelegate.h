#pragma once

#include <QStyledItemDelegate>

namespace tovalen {

// Paints a swatch of the colour card: the colour in a rounded rectangle 26 px high,
// with a check mark over the current colour.
class ColorSwatchDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace tovalen
