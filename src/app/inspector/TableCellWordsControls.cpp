/*
 * Lays out the formatting controls for words selected in a table cell and keeps them in step with
 * the editor state. Everything that needs a selection sits in one inner widget, so refresh() can
 * switch it on or off as a whole. A size travels in two steps: the number field stores it in the
 * editor state, and the button then applies it to the words. Clearing goes straight to
 * SelectionFormatting, while the colour goes through the well's own target.
 */
#include "inspector/TableCellWordsControls.h"

#include "editor/EditorView.h"
#include "editor/SelectionFormatting.h"
#include "inspector/InspectorDivider.h"
#include "inspector/InspectorNumberField.h"
#include "inspector/InspectorRows.h"
#include "inspector/SelectedTextLinkControls.h"
#include "inspector/SelectedWordsButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tovalen {

namespace {

constexpr int cellWordsLinkSpacing = 10;

} // namespace

TableCellWordsControls::TableCellWordsControls(EditorView& view, ComponentEdits& edits, QWidget* parent)
    : ComponentControls(view, edits, parent)
{
    QVBoxLayout* layout = InspectorLook::makeColumn(this, InspectorRows::rowSpacing);
    m_cellWords = new QWidget;
    QVBoxLayout* block = InspectorLook::makeColumn(m_cellWords, InspectorRows::rowSpacing);
    block->addWidget(InspectorRows::heading(QStringLiteral("Selected words in cell")));
    m_buttons =
        new SelectedWordsButtons(view, {QStringLiteral("Bold (Ctrl+B)"), QStringLiteral("Italic (Ctrl+I)"),
                                        QStringLiteral("Underline (Ctrl+U)")});
    block->addWidget(m_buttons);
    auto* sizeLine = new QHBoxLayout;
    auto* sizeTitle = new QLabel(QStringLiteral("Selected text size"));
    sizeTitle->setTextFormat(Qt::PlainText);
    sizeLine->addWidget(sizeTitle);
    m_size = new InspectorNumberField;
    m_size->setAccessibleName(QStringLiteral("Selected text size"));
    sizeTitle->setBuddy(m_size);
    // Return here only keeps the number; the button applies it.
    connect(m_size, &InspectorNumberField::committed, this,
            [this](double size) { m_view.state().setSelectionSize(size); });
    sizeLine->addWidget(m_size, 1);
    block->addLayout(sizeLine);
    m_applySize = new QPushButton(QStringLiteral("Apply Size to Selected Text"));
    // A click leaves the keyboard focus where it was, so pressing the button doesn't take it from
    // the cell being edited.
    m_applySize->setFocusPolicy(Qt::NoFocus);
    connect(m_applySize, &QPushButton::clicked, this, [this] {
        // The button takes no focus, so a number typed without Return is taken here.
        m_size->interpretText();
        // Receives the view and no number, so the size has to be in the editor state by the time
        // this runs.
        SelectionFormatting::applySelectionSize(m_view);
    });
    block->addWidget(m_applySize);
    m_color = InspectorRows::well(view.state(), EditorColorTarget::Selection,
                                  QStringLiteral("Selected text color"));
    block->addWidget(m_color);
    m_clear = new QPushButton(QStringLiteral("Clear Selected Word Styling"));
    m_clear->setFocusPolicy(Qt::NoFocus);
    connect(m_clear, &QPushButton::clicked, this,
            [this] { SelectionFormatting::clearSelectionStyling(m_view); });
    block->addWidget(m_clear, 0, Qt::AlignLeft);
    block->addWidget(new InspectorDivider);
    m_linkSpot = new QVBoxLayout;
    // Set explicitly because a nested box layout without a spacing of its own takes its parent's.
    m_linkSpot->setSpacing(cellWordsLinkSpacing);
    m_linkControls = new SelectedTextLinkControls(m_view);
    m_linkSpot->addWidget(m_linkControls);
    block->addLayout(m_linkSpot);
    layout->addWidget(m_cellWords);
    // Added to the outer column rather than to the block, so the hint on how to select words stays
    // enabled when the controls are not.
    QLabel* note = InspectorLook::makeNote(
        QStringLiteral("Select words inside a cell to format them. Ctrl+B, Ctrl+I, and Ctrl+U also work."));
    note->setContentsMargins(0, InspectorRows::rowSpacing, 0, 0);
    layout->addWidget(note);
}

void TableCellWordsControls::refresh(const Component&)
{
    // Disabling the parent widget disables the children inside it too, so the controls need no
    // checks of their own. Size and colour are still updated below while the block is disabled.
    m_cellWords->setEnabled(m_view.validTextSelection());
    m_size->showValue(m_view.state().selectionSize());
    m_color->setColor(m_view.state().selectionColor());
}

} // namespace tovalen
