/*
 * Builds a row of three buttons that toggle bold, italic and underline on the recorded selection.
 * Each click goes straight to SelectionFormatting with the TextStyle member to toggle and the
 * value that counts when the member is absent. The row keeps no formatting state of its own.
 */
#include "inspector/SelectedWordsButtons.h"

#include "editor/EditorView.h"
#include "editor/SelectionFormatting.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace tovalen {

namespace {

// The button is created without a parent; adding it to the row's layout gives it one, and with
// that an owner.
QToolButton* selectedWordsButton(const QString& icon, const QString& letter, const QString& name,
                                 const QString& help)
{
    auto* button = new QToolButton;
    button->setIcon(QIcon::fromTheme(icon));
    button->setText(letter);
    // A theme without the named icon yields a null icon, and the button then shows its letter: "B"
    // for bold.
    button->setToolButtonStyle(button->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    button->setAccessibleName(name);
    button->setToolTip(help);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// The click handlers hold the view by reference, so it must outlive the row. The help texts are
// needed only during construction.
SelectedWordsButtons::SelectedWordsButtons(EditorView& view, const Helps& helps, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_bold = selectedWordsButton(QStringLiteral("format-text-bold"), QStringLiteral("B"),
                                 QStringLiteral("Bold"), helps.bold);
    m_italic = selectedWordsButton(QStringLiteral("format-text-italic"), QStringLiteral("I"),
                                   QStringLiteral("Italic"), helps.italic);
    m_underline = selectedWordsButton(QStringLiteral("format-text-underline"), QStringLiteral("U"),
                                      QStringLiteral("Underline"), helps.underline);
    // The recorded selection, not the focused text: they still act after the focus
    // moved on to an inspector field.
    connect(m_bold, &QToolButton::clicked, this, [&view] {
        // The default is asked for at each click, because the selection may have moved between a
        // heading and plain text. In a heading, words without a bold value count as bold, so the
        // first click turns bold off.
        SelectionFormatting::toggleSelection(view, &TextStyle::bold,
                                             SelectionFormatting::boldByDefault(view));
    });
    connect(m_italic, &QToolButton::clicked, this,
            [&view] { SelectionFormatting::toggleSelection(view, &TextStyle::italic, false); });
    connect(m_underline, &QToolButton::clicked, this,
            [&view] { SelectionFormatting::toggleSelection(view, &TextStyle::underline, false); });
    layout->addWidget(m_bold);
    layout->addWidget(m_italic);
    layout->addWidget(m_underline);
    layout->addStretch(1);
}

} // namespace tovalen
