/*
 * Builds the controls for words selected on the canvas and, for a heading, the picker for its
 * level. The two halves write along different paths: the level goes to ComponentEdits with the
 * component's address, while the word formatting works on the view and its current selection. A
 * size is first kept in the editor's state and reaches the words only when it is applied. refresh
 * reads that same state to show the selection's values and to lock the word controls when the
 * selection isn't in this component.
 */
#include "inspector/TextWordsControls.h"

#include "editor/EditorView.h"
#include "editor/SelectionFormatting.h"
#include "inspector/ComponentEdits.h"
#include "inspector/InspectorDivider.h"
#include "inspector/InspectorNumberField.h"
#include "inspector/InspectorPicker.h"
#include "inspector/InspectorRows.h"
#include "inspector/SelectedTextLinkControls.h"
#include "inspector/SelectedWordsButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tovalen {

namespace {

constexpr int selectedWordsSpacing = 12;
constexpr int wordsSizeSpacing = 8;
constexpr int wordsLinkSpacing = 10;
constexpr int wordsNotePadding = 6;

// The values are plain digits, because the callback turns them back into a number and refresh
// looks a level up by QString::number. Level 3 becomes "H3 — Subheading" with the value "3"; level
// 1 has its own label and so stands outside the loop.
InspectorPicker::Choices headingLevelChoices()
{
    InspectorPicker::Choices choices = {{QStringLiteral("H1 — Main heading"), QStringLiteral("1")}};
    for (int level = 2; level <= 6; ++level)
        choices.append({QStringLiteral("H%1 — Subheading").arg(level), QString::number(level)});
    return choices;
}

} // namespace

TextWordsControls::TextWordsControls(EditorView& view, ComponentEdits& edits, bool heading, QWidget* parent)
    : ComponentControls(view, edits, parent)
{
    // The column has no spacing of its own, so each gap below comes from a margin or an explicit
    // addSpacing. A new row needs its own gap.
    QVBoxLayout* layout = InspectorLook::makeColumn(this, 0);
    QLabel* hint = InspectorLook::makeNote(QStringLiteral("Select words on the canvas to format them."));
    hint->setContentsMargins(0, 0, 0, wordsNotePadding);
    layout->addWidget(hint);
    buildSelectedWords();
    layout->addWidget(m_selectedWords);
    layout->addSpacing(InspectorRows::rowSpacing);
    layout->addWidget(new InspectorDivider);
    QLabel* whole = InspectorRows::heading(QStringLiteral("Whole text block"));
    whole->setContentsMargins(0, wordsNotePadding, 0, wordsNotePadding);
    layout->addWidget(whole);
    // For a plain text block the build ends here and m_level stays null, so code that uses it,
    // such as refresh, has to check first.
    if (!heading)
        return;
    m_level = new InspectorPicker(
        QStringLiteral("Heading level"), headingLevelChoices(),
        [this](const QString& level) { m_edits.setHeadingLevel(m_address, level.toLongLong()); });
    m_level->setToolTip(QStringLiteral("Choose the heading's place in the page structure"));
    layout->addWidget(InspectorRows::stackedRow(QStringLiteral("Heading level"), m_level));
    layout->addSpacing(4);
    layout->addWidget(InspectorLook::makeNote(QStringLiteral(
        "Choosing a level applies its default size, replacing text size overrides. You can adjust the size "
        "afterward.")));
}

// Gathers everything that acts on the selection in one widget, so that refresh can enable or
// disable it with a single call. The constructor adds that widget to the panel afterwards.
void TextWordsControls::buildSelectedWords()
{
    m_selectedWords = new QWidget;
    QVBoxLayout* block = InspectorLook::makeColumn(m_selectedWords, selectedWordsSpacing);
    m_mixedNote =
        InspectorLook::makeNote(QStringLiteral("Mixed selection: values show the first selected text. "
                                               "Applying a value changes the whole selection."));
    block->addWidget(m_mixedNote);
    m_buttons = new SelectedWordsButtons(m_view, {QStringLiteral("Toggle bold on selected text"),
                                                  QStringLiteral("Toggle italic on selected text"),
                                                  QStringLiteral("Toggle underline on selected text")});
    block->addWidget(m_buttons);
    buildSizeRows(block);
    // The target is the selection, not the component, so this colour is separate from the one for
    // the whole block.
    m_color = InspectorRows::well(m_view.state(), EditorColorTarget::Selection,
                                  QStringLiteral("Selected text color"));
    block->addWidget(m_color);
    block->addWidget(new InspectorDivider);
    // The link controls get a layout of their own, which linkControlsSpot hands out, so their
    // place in the column stays fixed between the divider and the clear button.
    m_linkSpot = new QVBoxLayout;
    m_linkSpot->setSpacing(wordsLinkSpacing);
    m_linkControls = new SelectedTextLinkControls(m_view);
    m_linkSpot->addWidget(m_linkControls);
    block->addLayout(m_linkSpot);
    m_clear = new QPushButton(QStringLiteral("Clear selection formatting"));
    // A click must not take the keyboard focus from the canvas, where the words are selected; the
    // apply button follows the same rule.
    m_clear->setFocusPolicy(Qt::NoFocus);
    connect(m_clear, &QPushButton::clicked, this,
            [this] { SelectionFormatting::clearSelectionStyling(m_view); });
    block->addWidget(m_clear, 0, Qt::AlignLeft);
}

// Setting a size takes two steps. A committed number is stored with setSelectionSize;
// applySelectionSize, which receives only the view, then changes the words. Typing 24 and pressing
// Return stores 24 and then applies it, while a commit by itself leaves the words as they are.
void TextWordsControls::buildSizeRows(QVBoxLayout* layout)
{
    auto* rows = new QVBoxLayout;
    rows->setSpacing(wordsSizeSpacing);
    QLabel* title = InspectorLook::makeCaption(QStringLiteral("Selected text size"));
    // A copy of the title's font with only the weight changed, so its family and size stay those
    // of a caption.
    QFont medium = title->font();
    medium.setWeight(QFont::Medium);
    title->setFont(medium);
    rows->addWidget(title);
    auto* line = new QHBoxLayout;
    m_size = new InspectorNumberField;
    m_size->setAccessibleName(QStringLiteral("Selected text size in pixels"));
    title->setBuddy(m_size);
    connect(m_size, &InspectorNumberField::committed, this,
            [this](double size) { m_view.state().setSelectionSize(size); });
    // Return commits the number first, so the words get what the field shows.
    connect(m_size, &InspectorNumberField::submitted, this,
            [this] { SelectionFormatting::applySelectionSize(m_view); });
    line->addWidget(m_size, 1);
    QLabel* unit = new QLabel(QStringLiteral("px"));
    unit->setTextFormat(Qt::PlainText);
    unit->setForegroundRole(QPalette::PlaceholderText);
    line->addWidget(unit);
    rows->addLayout(line);
    m_applySize = new QPushButton(QStringLiteral("Apply Size to Selected Text"));
    m_applySize->setToolTip(
        QStringLiteral("Resize only the highlighted words, preserving their links and other styles"));
    m_applySize->setFocusPolicy(Qt::NoFocus);
    connect(m_applySize, &QPushButton::clicked, this, [this] {
        // The button takes no focus, so a number typed without Return is taken here.
        m_size->interpretText();
        SelectionFormatting::applySelectionSize(m_view);
    });
    rows->addWidget(m_applySize);
    layout->addLayout(rows);
}

void TextWordsControls::refresh(const Component& component)
{
    const EditorState& state = m_view.state();
    // Both conditions are needed. The selection may lie in another component's text, and a bare
    // caret in this one has length 0; either way there are no words here to format. Disabling the
    // container also disables the widgets inside it.
    m_selectedWords->setEnabled(state.selectedTextID() == component.id &&
                                state.selectedTextRange().length > 0);
    m_mixedNote->setVisible(state.selectionHasMixedStyle());
    // The size and colour come from the editor's state, not from the component, and are set even
    // while the controls are disabled.
    m_size->showValue(state.selectionSize());
    m_color->setColor(state.selectionColor());
    // Null for a text block. A heading shows its effective level, which must be 1 to 6 to match
    // one of the choices.
    if (m_level)
        m_level->showValue(QString::number(component.effectiveHeadingLevel()));
}

} // namespace tovalen
