/*
 * Compares each registered condition with whether its dialog exists, and opens or closes dialogs
 * until the two agree. Adding a sheet runs this walk at once, so a condition that already holds
 * opens its dialog straight away. A call to update() made during a walk only asks for another one,
 * which the outer call runs before it returns.
 */
#include "sheets/EditorSheetHost.h"

#include "sheets/KeyboardReturn.h"

#include <QDialog>

namespace tovalen {

EditorSheetHost::EditorSheetHost(QWidget* window) : QObject(window), m_window(window) {}

EditorSheetHost::~EditorSheetHost()
{
    // The window is going: its sheets give it no keys back.
    for (Sheet& sheet : m_sheets) {
        if (sheet.dialog) {
            KeyboardReturn::drop(*sheet.dialog);
            delete sheet.dialog.data();
        }
    }
}

void EditorSheetHost::addSheet(Condition presented, Maker make)
{
    m_sheets.append(Sheet{std::move(presented), std::move(make), nullptr});
    update();
}

void EditorSheetHost::update()
{
    if (m_updating) {
        m_updateAgain = true;
        return;
    }
    m_updating = true;
    do {
        m_updateAgain = false;
        updateOnce();
    } while (m_updateAgain);
    m_updating = false;
}

void EditorSheetHost::updateOnce()
{
    for (qsizetype i = 0; i < m_sheets.size(); ++i) {
        Sheet& sheet = m_sheets[i];
        const bool presented = sheet.presented();
        if (presented && !sheet.dialog) {
            QDialog* dialog = sheet.make(m_window);
            dialog->setWindowModality(Qt::WindowModal);
            // Done before open(), because the watch notes the control that has the keys at this
            // moment.
            KeyboardReturn::watch(*dialog, *m_window);
            sheet.dialog = dialog;
            dialog->open();
        } else if (!presented && sheet.dialog) {
            QDialog* dialog = sheet.dialog;
            // Cleared first, so openSheets() no longer lists the dialog while hide() runs.
            // Deletion waits for the event loop, as this may run inside one of the dialog's own
            // handlers.
            sheet.dialog = nullptr;
            dialog->hide();
            dialog->deleteLater();
        }
    }
}

QList<QDialog*> EditorSheetHost::openSheets() const
{
    QList<QDialog*> open;
    for (const Sheet& sheet : m_sheets) {
        if (sheet.dialog)
            open.append(sheet.dialog);
    }
    return open;
}

} // namespace tovalen
