#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

namespace tovalen {

// The files a publish would upload, as the sheet lists them: the path, and the size
// in the secondary colour. A model over the list itself, replaced in one reset: a
// website of thousands of pages lists thousands of files, which item by item took
// the window a third of a second at each turn of "Force Upload All Files".
class PublishFileListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using Files = QList<QPair<QString, qint64>>;

    explicit PublishFileListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    const Files& files() const { return m_files; }
    void setFiles(Files files);
    // Taken by the rows set next.
    void setSizeColour(const QColor& colour) { m_sizeColour = colour; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    Files m_files;
    QColor m_sizeColour;
};

} // namespace tovalen
