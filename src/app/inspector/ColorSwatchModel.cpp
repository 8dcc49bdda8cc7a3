/*
 * Keeps the colour texts and the current one, and works out each role's value from them on
 * request. No flag is stored per row, so a new current colour needs only change signals.
 */
#include "inspector/ColorSwatchModel.h"

namespace tovalen {

ColorSwatchModel::ColorSwatchModel(QString title, QObject* parent)
    : QAbstractListModel(parent), m_title(std::move(title))
{}

void ColorSwatchModel::setColors(const QStringList& colors, const QString& current)
{
    if (colors != m_colors) {
        beginResetModel();
        // Both members change inside the reset, so a view never reads the new list with the old
        // mark.
        m_colors = colors;
        m_current = current;
        endResetModel();
        return;
    }
    if (current == m_current)
        return;
    // Both rows are found before m_current is replaced. A colour outside the list gives -1 and
    // sends no signal.
    const qsizetype before = m_colors.indexOf(m_current);
    const qsizetype after = m_colors.indexOf(current);
    m_current = current;
    for (qsizetype row : {before, after}) {
        if (row >= 0)
            Q_EMIT dataChanged(index(int(row)), index(int(row)));
    }
}

int ColorSwatchModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : int(m_colors.size());
}

QVariant ColorSwatchModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_colors.size())
        return {};
    const QString& color = m_colors.at(index.row());
    const bool current = color == m_current;
    switch (role) {
    case ColorTextRole:
    case Qt::ToolTipRole:
        return color;
    case IsCurrentRole:
        return current;
    case Qt::AccessibleTextRole:
        return QString(m_title + QStringLiteral(", ") + color);
    case Qt::AccessibleDescriptionRole:
        return current ? QStringLiteral("Selected") : QString();
    default:
        return {};
    }
}

} // namespace tovalen
