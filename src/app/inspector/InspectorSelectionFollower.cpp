/*
 * Scrolls the inspector to the card of the current selection and focuses the field a finding
 * names. Changes of the editor state drive it along two paths: a new page, section or component
 * queues one follow for a later turn of the event loop, while a finding is stored when it becomes
 * pending and acted on at once when the scroll token changes. Both paths go through follow, which
 * sets the scroll bar from the card's place in the content.
 */
#include "inspector/InspectorSelectionFollower.h"

#include "editor/EditorView.h"
#include "inspector/ComponentEdits.h"
#include "inspector/InspectorCard.h"
#include "inspector/InspectorCardHeader.h"
#include "inspector/InspectorEdits.h"
#include "inspector/InspectorMultilineEditor.h"
#include "inspector/InspectorPanel.h"
#include "inspector/InspectorPicker.h"
#include "inspector/KeyedLineEdit.h"
#include "render/SiteCheck.h"

#include <QApplication>
#include <QScrollBar>
#include <QTimer>

namespace tovalen {

InspectorSelectionFollower::InspectorSelectionFollower(EditorView& view, InspectorPanel& panel)
    : QObject(&panel), m_view(view), m_panel(panel)
{
    connect(&view.state(), &EditorState::changed, this, [this](EditorState::Field field) {
        switch (field) {
        case EditorState::Field::PageID:
        case EditorState::Field::SectionID:
        case EditorState::Field::ComponentID:
            selectionChanged();
            break;
        case EditorState::Field::PendingIssue:
            // Stored only when there is one: clearing the pending issue must not drop a finding
            // that still waits for the scroll token.
            if (m_view.state().pendingIssue())
                m_openedIssue = m_view.state().pendingIssue();
            break;
        case EditorState::Field::IssueScrollToken:
            issueShown();
            break;
        default:
            break;
        }
    });
}

void InspectorSelectionFollower::selectionChanged()
{
    // Page, section and component can change in turn for one selection, each calling here; the
    // flag folds them into a single follow.
    if (focusInInspector() || m_followPending)
        return;
    m_followPending = true;
    // After the inspector has shown the new selection's groups.
    QTimer::singleShot(0, this, [this] {
        m_followPending = false;
        follow();
    });
}

// The editor announces a finding once its page, section and component are selected.
void InspectorSelectionFollower::issueShown()
{
    // Taken out as it is read, so a later token change without a new finding does nothing. The
    // focus is not checked on this path: a finding moves the inspector even while the user works
    // in it.
    const std::optional<SiteIssue> issue = std::exchange(m_openedIssue, std::nullopt);
    if (!issue)
        return;
    follow();
    QWidget* field = fieldFor(*issue);
    if (!field)
        return;
    m_panel.ensureWidgetVisible(field);
    field->setFocus(Qt::OtherFocusReason);
}

void InspectorSelectionFollower::follow()
{
    InspectorCard* card = selectedCard();
    if (!card || !m_panel.widget())
        return;
    // Cards shown or hidden for the new selection take their places first.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Measured against the content widget, not the viewport, so the result does not depend on the
    // current scroll position. The scroll bar clamps it for a card too near the bottom to reach
    // the top.
    const int top = card->header()->mapTo(m_panel.widget(), QPoint()).y();
    m_panel.verticalScrollBar()->setValue(top);
}

InspectorCard* InspectorSelectionFollower::selectedCard() const
{
    if (!m_view.selectedPage())
        return nullptr;
    if (!m_view.selectedSection())
        return m_panel.pageCard();
    return m_view.selectedComponent() ? m_panel.componentCard() : m_panel.sectionCard();
}

QWidget* InspectorSelectionFollower::fieldFor(const SiteIssue& issue) const
{
    switch (siteIssueField(issue)) {
    case SiteIssueField::AlternativeText:
        return fieldWithKey(ComponentEdits::contentKey(*issue.componentID));
    case SiteIssueField::Link: {
        // A link to a page is chosen in the destination picker; the address field is hidden then.
        if (QWidget* address = fieldWithKey(ComponentEdits::linkKey(*issue.componentID)))
            return address;
        for (auto* picker : m_panel.componentCard()->findChildren<InspectorPicker*>()) {
            if (picker->isVisible() && picker->accessibleName() == u"Destination")
                return picker;
        }
        return nullptr;
    }
    case SiteIssueField::PageDescription:
        return fieldWithKey(InspectorEdits::pageDescriptionKey(issue.pageID));
    case SiteIssueField::None:
        break;
    }
    return nullptr;
}

// A widget counts as visible only while its ancestors are shown too, so a field in a hidden row or
// group is passed over. For a link, that is what sends fieldFor on to the destination picker.
QWidget* InspectorSelectionFollower::fieldWithKey(const QString& key) const
{
    for (auto* field : m_panel.findChildren<KeyedLineEdit*>()) {
        if (field->key() == key && field->isVisible())
            return field;
    }
    for (auto* field : m_panel.findChildren<InspectorMultilineEditor*>()) {
        if (field->key() == key && field->isVisible())
            return field;
    }
    return nullptr;
}

bool InspectorSelectionFollower::focusInInspector() const
{
    const QWidget* focused = QApplication::focusWidget();
    return focused && m_panel.isAncestorOf(focused);
}

} // namespace tovalen
