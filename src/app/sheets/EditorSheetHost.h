#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QDialog;
class QWidget;

namespace tovalen {

// Presents the window's sheets: each registered sheet is open exactly while its
// condition holds. A sheet is a window-modal dialog made when its condition turns
// true, opened with open() and deleted later when it turns false. Conditions are
// checked again whenever `update()` is called. When a sheet closes, the keys go back
// to where they were before it opened.
class EditorSheetHost : public QObject
{
    Q_OBJECT
public:
    using Condition = std::function<bool()>;
    using Maker = std::function<QDialog*(QWidget* window)>;

    explicit EditorSheetHost(QWidget* window);
    ~EditorSheetHost() override;

    // Sheets are considered in the order they are added.
    void addSheet(Condition presented, Maker make);
    void update();

    // The open sheets, in the order they were added.
    QList<QDialog*> openSheets() const;

private:
    struct Sheet
    {
        Condition presented;
        Maker make;
        QPointer<QDialog> dialog;
    };

    void updateOnce();

    QWidget* m_window;
    QList<Sheet> m_sheets;
    // Making or closing a sheet may change the conditions again.
    bool m_updating = false;
    bool m_updateAgain = false;
};

} // namespace tovalen
