#pragma once

// Where the "Publish Website" sheet's parts are, found in the benchmark's own process
// that shows the window (bench/WindowPlaces.h), for big-site-application-figures'
// publish measurements (bench/PublishSheetFigures.h):
// - "publishItem": the "Publish Website…" item within its open menu;
// - "publishPassword", "publishUploadAll": the password field and the "Force Upload All
//   Files" switch, from the sheet's top-left corner;
// - "publishNow": the "Publish Now" button, from the sheet's bottom-right corner (x and
//   y are the distances of the button's top-left corner from it), since the sheet's
//   height changes with its status line;
// - "publishAnywayTabs": x is 1 + the presses of Tab that take the keys from the
//   confirmation's default button to "Publish Anyway", or 0 when publishing asks
//   nothing (a website without findings).
#include "WindowPlaces.h"

#include "editor/EditorView.h"
#include "publish/PublishSession.h"
#include "publishing/PublishSheet.h"
#include "window/DocumentWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace tovalen::bench {

inline const QString publishItemText = QStringLiteral("Publish Website…");

// Presses of Tab from `from` to `to` along the dialog's focus chain; 0 when `to` has the keys.
inline int tabsBetween(QWidget* from, QWidget* to)
{
    if (!from || from == to)
        return 0;
    int tabs = 0;
    for (QWidget* widget = from->nextInFocusChain(); widget && widget != from && tabs < 50;
         widget = widget->nextInFocusChain()) {
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)) {
            ++tabs;
            if (widget == to)
                return tabs;
        }
    }
    return 0;
}

// Adds the places above to `places` when the sheet shows and prepares within the
// limit; leaves them out otherwise (the publish measurements are then skipped).
inline void addPublishSheetPlaces(DocumentWindow& window, QMenu& menu, WindowPlaces& places)
{
    QAction* item = nullptr;
    for (QAction* action : menu.actions())
        if (action->text() == publishItemText)
            item = action;
    if (!item)
        return;
    const QRect geometry = menu.actionGeometry(item);
    window.editorView().publishWebsite();
    PublishSheet* sheet = nullptr;
    const bool ready = QTest::qWaitFor(
        [&] {
            sheet = window.findChild<PublishSheet*>();
            return sheet && sheet->isVisible() && !sheet->session().state().preparing && sheet->findings();
        },
        600000);
    if (!ready)
        return;
    QTest::qWait(200);
    const PixelRect publish = placeIn(*sheet->publishButton(), *sheet);
    places.insert(QStringLiteral("publishItem"),
                  PixelRect{geometry.x(), geometry.y(), geometry.width(), geometry.height()});
    places.insert(QStringLiteral("publishPassword"), placeIn(*sheet->passwordField(), *sheet));
    places.insert(QStringLiteral("publishUploadAll"), placeIn(*sheet->uploadAllSwitch(), *sheet));
    places.insert(QStringLiteral("publishNow"), PixelRect{sheet->width() - publish.x, sheet->height() - publish.y,
                                                          publish.width, publish.height});
    int tabs = 0;
    if (sheet->publishButton()->isEnabled()) {
        sheet->publishButton()->click();
        QMessageBox* alert = nullptr;
        if (QTest::qWaitFor([&] { return (alert = sheet->confirmationAlert()) && alert->isVisible(); }, 2000)) {
            QTest::qWaitFor([&] { return alert->focusWidget() != nullptr; }, 2000);
            for (QAbstractButton* button : alert->buttons())
                if (button->text() == QStringLiteral("Publish Anyway"))
                    tabs = 1 + tabsBetween(alert->focusWidget(), button);
            alert->reject();
        }
    }
    places.insert(QStringLiteral("publishAnywayTabs"), PixelRect{tabs, 0, 0, 0});
    window.editorView().state().setShowPublishReview(false);
    QTest::qWaitFor([&] { return !window.findChild<PublishSheet*>() || !sheet->isVisible(); });
}

} // namespace tovalen::bench
