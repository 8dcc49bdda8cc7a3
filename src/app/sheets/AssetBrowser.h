#pragma once

#include "model/Website.h"
#include "sheets/AssetBrowserActions.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tovalen {

class AssetCellDelegate;
class AssetListModel;

// The "Site Images" sheet: the website's stored images in a grid, filtered by use,
// with the actions that put the selected one on the page, make it the favicon or a
// section background, or remove it. Made anew for each presentation (filter "all",
// nothing selected); each website change reaches it through `setContent`, and the
// grid, filter and buttons are updated in place. The selection is an image
// identifier, so an image that leaves the filter stays selected.
class AssetBrowser : public QDialog
{
    Q_OBJECT
public:
    AssetBrowser(const Website& site, bool canReplace, bool canSetBackground, AssetBrowserActions actions,
                 QWidget* parent = nullptr);

    void setContent(const Website& site, bool canReplace, bool canSetBackground);

    const std::optional<QString>& selectedID() const { return m_selectedID; }
    std::optional<MediaAsset> selected() const;
    const QString& filter() const { return m_filter; }
    // Chooses the filter by its value, as the user does with the picker.
    void chooseFilter(const QString& value);
    // Selects the image, as a click on its cell does.
    void selectAsset(const QString& assetID);
    // The grid's images, in order.
    QList<MediaAsset> shownAssets() const;

    QListView* grid() const { return m_grid; }
    QComboBox* filterPicker() const { return m_filterPicker; }
    QLabel* countLabel() const { return m_count; }
    QLabel* removeNote() const { return m_removeNote; }
    QWidget* emptyState() const { return m_empty; }
    QPushButton* importButton() const { return m_import; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* backgroundButton() const { return m_background; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* faviconButton() const { return m_favicon; }
    QPushButton* replaceButton() const { return m_replace; }
    QPushButton* addButton() const { return m_add; }

    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLayout* makeTitleRow();
    QLayout* makeFilterRow();
    QWidget* makeGridArea();
    void makeButtonRows(QVBoxLayout* into);
    void connectActions();
    void refresh();
    void refreshFilterPicker();
    void applySelectionToGrid();
    void updateButtons();
    void layOutGrid();
    void gridSelectionChanged();
    void runWithSelected(const std::function<void(const MediaAsset&)>& action);

    Website m_site;
    bool m_canReplace = false;
    bool m_canSetBackground = false;
    AssetBrowserActions m_actions;
    std::optional<QString> m_selectedID;
    QString m_filter;

    AssetListModel* m_model = nullptr;
    AssetCellDelegate* m_delegate = nullptr;
    QListView* m_grid = nullptr;
    QStackedWidget* m_gridArea = nullptr;
    QWidget* m_empty = nullptr;
    QComboBox* m_filterPicker = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_removeNote = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_background = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_favicon = nullptr;
    QPushButton* m_replace = nullptr;
    QPushButton* m_add = nullptr;
    bool m_applyingSelection = false;
};

} // namespace tovalen
