#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace tovalen {

// The colour card's swatches: one row per available colour, the current one marked.
class ColorSwatchModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role
    {
        ColorTextRole = Qt::UserRole + 1,
        IsCurrentRole
    };

    explicit ColorSwatchModel(QString title, QObject* parent = nullptr);

    // Resets the rows only when the list differs; marks the current colour.
    void setColors(const QStringList& colors, const QString& current);
    const QStringList& colors() const { return m_colors; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QString m_title;
    QStringList m_colors;
    QString m_current;
};

} // namespace tovalen
