#pragma once

#include "render/SiteIssue.h"

#include <QObject>
#include <optional>

class QWidget;

namespace tovalen {

class EditorView;
class InspectorCard;
class InspectorPanel;

// Keeps the inspector on what the user just selected: after a new page, section or
// component is selected elsewhere (the canvas, the page list, a site-check finding),
// the card that edits it is scrolled to the top of the inspector. A finding that names
// a setting also brings that field into view and gives it the focus. Selection changes
// made while the focus is in the inspector (the user is working there) leave it where
// it is. Scrolling never opens or closes a group.
class InspectorSelectionFollower : public QObject
{
    Q_OBJECT
public:
    InspectorSelectionFollower(EditorView& view, InspectorPanel& panel);

private:
    void selectionChanged();
    void issueShown();
    void follow();
    InspectorCard* selectedCard() const;
    // The field that fixes `issue` in the shown groups; none when it names none.
    QWidget* fieldFor(const SiteIssue& issue) const;
    QWidget* fieldWithKey(const QString& key) const;
    bool focusInInspector() const;

    EditorView& m_view;
    InspectorPanel& m_panel;
    bool m_followPending = false;
    // The finding being opened, until the editor has shown it.
    std::optional<SiteIssue> m_openedIssue;
};

} // namespace tovalen
