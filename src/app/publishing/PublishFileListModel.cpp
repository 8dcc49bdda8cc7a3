/*
 * Serves a flat table of two columns, path and size, straight from the stored list, and tells
 * views of a new list by a reset.
 */
#include "publishing/PublishFileListModel.h"

#include "common/ByteCount.h"

namespace tovalen {

namespace {

constexpr int pathColumn = 0;
constexpr int sizeColumn = 1;

} // namespace

void PublishFileListModel::setFiles(Files files)
{
    beginResetModel();
    m_files = std::move(files);
    endResetModel();
}

int PublishFileListModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has rows; a cell reporting some would look like a tree node with
    // children.
    return parent.isValid() ? 0 : int(m_files.size());
}

int PublishFileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant PublishFileListModel::data(const QModelIndex& index, int role) const
{
    // Turns away invalid and nested indexes and rows past the end, so the list access below stays
    // in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto& [path, bytes] = m_files[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == pathColumn ? QVariant(path) : QVariant(byteCountText(bytes));
    case Qt::TextAlignmentRole:
        return index.column() == sizeColumn ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case Qt::ForegroundRole:
        return index.column() == sizeColumn && m_sizeColour.isValid() ? QVariant(m_sizeColour) : QVariant();
    default:
        return {};
    }
}

} // namespace tovalen
