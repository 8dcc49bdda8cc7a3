#pragma once

#include <QHash>
#include <QSortFilterProxyModel>
#include <QString>

#include <functional>
#include <optional>

namespace tovalen {

// What the Open panel lists of a folder: what the file system model shows, with a
// document that a save of ours stopped dead left set aside under a hidden name, while
// its own name is empty, listed under that own name. Other hidden items stay hidden
// unless the user asks for them, except the folders on the way to the one shown. Only
// reads the disk.
class OpenPanelListing : public QSortFilterProxyModel
{
public:
    // `shownFolder` says which folder the panel shows.
    OpenPanelListing(std::function<QString()> shownFolder, QObject* parent);

    // The own name of the hidden item at `path` when it is such a document.
    std::optional<QString> ownNameOf(const QString& path) const;
    // The hidden item waiting for the name `path`, when there is one.
    std::optional<QString> waitingFor(const QString& path) const;
    // Forgets what was found, for a folder whose items may have changed.
    void refresh();
    // Whether every hidden item is listed, as the user may ask.
    void setShowsEveryHiddenItem(bool shows);

    QVariant data(const QModelIndex& index, int role) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    // Hidden name → own name, for the folder at `folder`.
    const QHash<QString, QString>& waitingIn(const QString& folder) const;

    std::function<QString()> m_shownFolder;
    bool m_showsEveryHiddenItem = false;
    mutable QHash<QString, QHash<QString, QString>> m_waiting;
};

} // namespace tovalen
