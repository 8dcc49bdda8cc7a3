/*
 * Collects one name and reports it, or the wish to cancel, through two callbacks. Neither submit()
 * nor reject() closes the dialog: it stays open until its presenter takes it away. The trimmed
 * text decides both whether the action button is enabled and what is handed to save.
 */
#include "sheets/NameEntrySheet.h"

#include "widgets/EditorTextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovalen {

NameEntrySheet::NameEntrySheet(const QString& title, const QString& initialName, const QString& actionTitle,
                               std::function<void(const QString&)> save, std::function<void()> cancel,
                               QWidget* parent)
    : QDialog(parent), m_save(std::move(save)), m_cancelCallback(std::move(cancel))
{
    setWindowTitle(title);
    setFixedWidth(360);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    auto* heading = new QLabel(title);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(EditorTextStyles::title2(*heading));
    layout->addWidget(heading);
    m_field = new QLineEdit(initialName);
    m_field->setPlaceholderText(QStringLiteral("Name"));
    // A placeholder is no name: screen readers would announce an unnamed field.
    m_field->setAccessibleName(QStringLiteral("Name"));
    m_field->setAccessibleDescription(title);
    layout->addWidget(m_field);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    // Not auto-default, so focusing Cancel does not take the default role away from the action
    // button.
    m_cancel->setAutoDefault(false);
    row->addWidget(m_cancel);
    m_action = new QPushButton(actionTitle);
    m_action->setDefault(true);
    row->addWidget(m_action);
    layout->addLayout(row);

    connect(m_cancel, &QPushButton::clicked, this, &NameEntrySheet::reject);
    connect(m_action, &QPushButton::clicked, this, &NameEntrySheet::submit);
    connect(m_field, &QLineEdit::returnPressed, this, &NameEntrySheet::submit);
    connect(m_field, &QLineEdit::textChanged, this,
            [this] { m_action->setEnabled(!trimmedName().isEmpty()); });
    // textChanged reports only later edits, so the initial name is checked once here: an empty one
    // starts with the button disabled.
    m_action->setEnabled(!trimmedName().isEmpty());
}

// Only the ends are trimmed: "  About us " gives "About us", and a text of spaces alone gives an
// empty name.
QString NameEntrySheet::trimmedName() const
{
    return m_field->text().trimmed();
}

// Checks the name itself, because the field's returnPressed signal leads here even while the
// button is disabled. An empty save callback is skipped.
void NameEntrySheet::submit()
{
    const QString name = trimmedName();
    if (!name.isEmpty() && m_save)
        m_save(name);
}

void NameEntrySheet::reject()
{
    // The presenter closes the sheet once its value is cleared.
    if (m_cancelCallback)
        m_cancelCallback();
}

void NameEntrySheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Set on each show, so typing goes straight to the field.
    m_field->setFocus();
}

} // namespace tovalen
