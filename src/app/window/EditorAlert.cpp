#include "window/EditorAlert.h"

#include "editor/EditorState.h"
#include "sheets/KeyboardReturn.h"
#include "widgets/LiteralText.h"

#include <QMessageBox>

namespace tovalen {

EditorAlert::EditorAlert(EditorState& state, QWidget* window)
    : QObject(window), m_state(state), m_window(window)
{
    connect(&state, &EditorState::changed, this, [this](EditorState::Field field) {
        if (field == EditorState::Field::Message)
            messageChanged();
    });
    messageChanged();
}

EditorAlert::~EditorAlert()
{
    // The window is going with its alert: the alert gives it no keys back.
    if (m_box)
        KeyboardReturn::drop(*m_box);
}

void EditorAlert::messageChanged()
{
    const std::optional<QString>& message = m_state.message();
    if (!message) {
        if (m_box)
            m_box->close();
        return;
    }
    if (!m_box) {
        m_box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Quenbry Studio"), QString(),
                                QMessageBox::NoButton, m_window);
        // The message may quote a file's or the user's own words: never markup.
        LiteralText::keepMessageBoxPlain(*m_box);
        m_box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        m_box->setWindowModality(Qt::WindowModal);
        // An address in the message can be copied.
        m_box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m_box->setAttribute(Qt::WA_DeleteOnClose);
        KeyboardReturn::watch(*m_box, *m_window);
        // "OK", Esc and the close button all end here.
        connect(m_box, &QMessageBox::finished, this, [this] { m_state.setMessage(std::nullopt); });
    }
    m_box->setText(*message);
    if (!m_box->isVisible())
        m_box->open();
}

} // namespace tovalen
