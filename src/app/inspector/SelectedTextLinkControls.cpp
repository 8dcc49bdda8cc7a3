/*
 * Lets the user put a link on the selected words, either to a page of the site or to a typed
 * address. User input goes into the editor's state first, and a write to the words then takes its
 * values from that state through SelectionFormatting. State and website changes come back through
 * refresh(), which shows the values again and decides whether Apply Link is enabled. The page list
 * is brought up to date before the destination is shown, because the picker can only show a value
 * it lists.
 */
#include "inspector/SelectedTextLinkControls.h"

#include "common/UuidText.h"
#include "editor/EditorView.h"
#include "editor/SelectionFormatting.h"
#include "inspector/InspectorLook.h"
#include "inspector/InspectorPicker.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tovalen {

namespace {

constexpr int linkControlsSpacing = 10;

// Unrelated state changes stop here, so they cost no refresh. A new link value in the state must
// be added to this switch, or the controls will not follow it.
bool isSelectionLinkField(EditorState::Field field)
{
    switch (field) {
    case EditorState::Field::SelectionLink:
    case EditorState::Field::SelectionLinkPage:
    case EditorState::Field::SelectionNewTab:
    case EditorState::Field::SelectionUnderline:
        return true;
    default:
        return false;
    }
}

// Pairs each shown title with the value stored behind it. The first entry has an empty value and
// stands for a typed address, so page n of the site sits at index n + 1: two pages give three
// choices, with the first page at index 1. Pages are told apart by identifier, so two with the
// same title remain distinct.
InspectorPicker::Choices destinationChoices(const Website& site)
{
    InspectorPicker::Choices choices{{QStringLiteral("Website or email"), QString()}};
    for (const Page& page : site.pages)
        choices.append({page.title, uuidText(page.id)});
    return choices;
}

} // namespace

SelectedTextLinkControls::SelectedTextLinkControls(EditorView& view, QWidget* parent)
    : QWidget(parent), m_view(view)
{
    QVBoxLayout* layout = InspectorLook::makeColumn(this, linkControlsSpacing);
    auto* title = new QLabel(QStringLiteral("Link selected text"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(InspectorLook::labelFont(*title));
    layout->addWidget(title);

    EditorState& state = view.state();
    // The picker starts without choices; the refresh() at the end of the constructor fills it. The
    // lambda holds the state by reference, so the state must live as long as the picker can call
    // it.
    m_destination = new InspectorPicker(QStringLiteral("Destination"), {}, [&state](const QString& value) {
        state.setSelectionLinkPage(uuidFromText(value));
    });
    layout->addWidget(InspectorLook::labelledRow(QStringLiteral("Destination"), m_destination));

    m_address = new QLineEdit;
    m_address->setPlaceholderText(QStringLiteral("https://example.com or mailto:"));
    m_address->setAccessibleName(QStringLiteral("Selected text link address"));
    // textEdited comes only from the user's typing, not from setText(), so showing the state's
    // address in refresh() does not write it back.
    connect(m_address, &QLineEdit::textEdited, this,
            [&state](const QString& text) { state.setSelectionLink(text); });
    layout->addWidget(m_address);

    m_newTab = new QCheckBox(QStringLiteral("Open in a new tab"));
    // clicked is not sent by setChecked(). With toggled instead, each refresh() that changed the
    // box would format the selected words.
    connect(m_newTab, &QCheckBox::clicked, this, &SelectedTextLinkControls::newTabClicked);
    layout->addWidget(m_newTab);
    m_newTabNote = InspectorLook::makeNote(
        QStringLiteral("Applies immediately when a valid website destination is entered."));
    layout->addWidget(m_newTabNote);

    m_underline = new QCheckBox(QStringLiteral("Underline link"));
    connect(m_underline, &QCheckBox::clicked, this, &SelectedTextLinkControls::underlineClicked);
    layout->addWidget(m_underline);

    auto* buttons = new QHBoxLayout;
    m_apply = new QPushButton(QStringLiteral("Apply Link"));
    connect(m_apply, &QPushButton::clicked, this, &SelectedTextLinkControls::applyLink);
    m_remove = new QPushButton(QStringLiteral("Remove Link"));
    connect(m_remove, &QPushButton::clicked, this, &SelectedTextLinkControls::removeLink);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(
        InspectorLook::makeNote(QStringLiteral("Links open in Preview and the exported site.")));

    // Passing this as the context ends the connection when the widget is destroyed, so the lambda
    // cannot run on a dead object.
    connect(&state, &EditorState::changed, this, [this](EditorState::Field field) {
        if (isSelectionLinkField(field))
            refresh();
    });
    // A page may come or go, or be renamed, and with it the validity of the destination.
    connect(&view, &EditorView::websiteChanged, this, &SelectedTextLinkControls::refresh);
    refresh();
}

void SelectedTextLinkControls::refresh()
{
    const EditorState& state = m_view.state();
    showPages();
    const std::optional<QUuid>& page = state.selectionLinkPage();
    m_destination->showValue(page ? uuidText(*page) : QString());
    // Setting a text moves the cursor to its end. While the user types, the state already equals
    // the field, so the comparison leaves the cursor where it is.
    if (m_address->text() != state.selectionLink()) {
        const QSignalBlocker blocker(m_address);
        m_address->setText(state.selectionLink());
    }
    m_newTab->setChecked(state.selectionNewTab());
    m_underline->setChecked(state.selectionUnderline());
    // A page chosen makes the address and the new tab beside the point.
    m_address->setVisible(!page);
    m_newTab->setVisible(!page);
    m_newTabNote->setVisible(!page);
    // Validity depends on the page file names as well as on the link values, so it is worked out
    // again on every refresh.
    m_apply->setEnabled(SelectionFormatting::validSelectionLink(state, m_view.pageFileNames()));
}

// Updates the destination list with as little disturbance as possible, in three stages: nothing to
// do, new titles for existing items, or a full rebuild. Only the last one clears the picker.
void SelectedTextLinkControls::showPages()
{
    // An empty result means the list is current. A result with entries is tried as a set of title
    // changes; if that fails, or if there is no result at all, the full comparison below decides.
    const std::optional<QList<qsizetype>> changed = m_listedPages.changesTo(m_view.site().pages);
    if (changed && changed->isEmpty())
        return;
    // A rename sets its item's text, whatever the number of pages.
    if (changed && mendListedTitles(*m_destination, m_view.site().pages, *changed,
                                    [](const Page& page) { return uuidText(page.id); }))
        return;
    const InspectorPicker::Choices choices = destinationChoices(m_view.site());
    // The counts are compared first so that the loop never reads past the picker's items. With
    // three items listed and four choices wanted, same is false at once and the loop does not run.
    bool same = m_destination->count() == choices.size();
    for (int index = 0; same && index < choices.size(); ++index) {
        same = m_destination->itemText(index) == choices[index].first &&
               m_destination->itemData(index).toString() == choices[index].second;
    }
    // An open list is left alone unless the pages really changed.
    if (same)
        return;
    // Clearing and refilling changes the current item, and the blocker keeps that from being
    // announced as a choice by the user. The earlier choice is lost here; refresh() restores it
    // with showValue() straight afterwards.
    const QSignalBlocker blocker(m_destination);
    m_destination->clear();
    for (const auto& [title, value] : choices)
        m_destination->addItem(title, value);
}

// The state is set first, so the box keeps its value even when the destination is not yet valid
// and the words stay untouched. With a valid destination the link and page are written along with
// the new-tab value, so an address typed but not yet applied takes effect here too. Underline is
// left as it is.
void SelectedTextLinkControls::newTabClicked(bool on)
{
    EditorState& state = m_view.state();
    state.setSelectionNewTab(on);
    if (!SelectionFormatting::validSelectionLink(state, m_view.pageFileNames()))
        return;
    // Link and page are copied into the lambda, so a change of the state during formatting cannot
    // alter what is written.
    SelectionFormatting::formatSelection(
        m_view, [link = state.selectionLink(), page = state.selectionLinkPage(), on](TextStyle& style) {
            style.link = link;
            style.targetPageID = page;
            style.opensInNewTab = on;
        });
}

// Needs no valid destination, since underline is written alone and the link values of the words
// are not touched.
void SelectedTextLinkControls::underlineClicked(bool on)
{
    m_view.state().setSelectionUnderline(on);
    SelectionFormatting::formatSelection(m_view, [on](TextStyle& style) { style.underline = on; });
}

// Writes all four values in one formatting call. It does not test the destination itself but
// relies on refresh() disabling the button, so another caller should check validity first.
void SelectedTextLinkControls::applyLink()
{
    const EditorState& state = m_view.state();
    SelectionFormatting::formatSelection(
        m_view, [link = state.selectionLink(), page = state.selectionLinkPage(),
                 newTab = state.selectionNewTab(), underline = state.selectionUnderline()](TextStyle& style) {
            style.link = link;
            style.targetPageID = page;
            style.opensInNewTab = newTab;
            style.underline = underline;
        });
}

// Resets the values to absent instead of writing empty ones. Underline is not reset, so words
// underlined along with their link stay underlined.
void SelectedTextLinkControls::removeLink()
{
    SelectionFormatting::formatSelection(m_view, [](TextStyle& style) {
        style.link.reset();
        style.targetPageID.reset();
        style.opensInNewTab.reset();
    });
}

} // namespace tovalen
