#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace tovalen {

class AssetThumbnail;
class EditorView;
class SiteWideEdits;

// The "Site icon" group: the current favicon with its Remove button, the built-in
// icon, and the way to the image library for any other.
class SiteIconGroup : public QWidget
{
    Q_OBJECT
public:
    SiteIconGroup(EditorView& view, SiteWideEdits& edits, QWidget* parent = nullptr);

    void refresh();

    // The built-in icon's resource; tests name a missing one to make the read fail.
    void setIconResource(const QString& resource) { m_iconResource = resource; }
    static QString builtInIconResource();

    // Shown only while the favicon names a stored asset.
    QWidget* faviconRow() const { return m_faviconRow; }
    AssetThumbnail* faviconThumbnail() const { return m_thumbnail; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* builtInButton() const { return m_builtIn; }
    QPushButton* chooseButton() const { return m_choose; }

private:
    EditorView& m_view;
    QString m_iconResource = builtInIconResource();
    QWidget* m_faviconRow = nullptr;
    AssetThumbnail* m_thumbnail = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_builtIn = nullptr;
    QPushButton* m_choose = nullptr;
};

} // namespace tovalen
