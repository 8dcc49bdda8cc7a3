#pragma once

#include "editor/InspectorGroupFlags.h"
#include "inspector/ColorTargets.h"
#include "inspector/InspectorEdits.h"
#include "inspector/SiteWideEdits.h"

#include <QList>
#include <QScrollArea>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tovalen {

class EditorView;
class InspectorCard;
class ComponentGroup;
class NavigationGroup;
class PageGroup;
class SectionGroup;
class SharedTextGroup;
class SiteIconGroup;
class SiteLayoutGroup;
class TypographyGroup;
class InlineColorEditor;

// The inspector column's content: the Site Colors card, the caption naming what it
// edits, the group switches and the collapsible groups. Made once per window; every
// change of the website, the selection or the flags updates it in place.
class InspectorPanel : public QScrollArea
{
    Q_OBJECT
public:
    explicit InspectorPanel(EditorView& view, QWidget* parent = nullptr);

    // Brings every widget in line with the website, the selection and the flags.
    void refresh();

    // The group cards in their order, shown or not.
    QList<InspectorCard*> groupCards() const;
    InspectorCard* pageCard() const { return m_groups.first().card; }
    InspectorCard* sectionCard() const { return m_sectionCard; }
    InspectorCard* componentCard() const { return m_componentCard; }
    QLabel* caption() const { return m_caption; }
    QLabel* componentHint() const { return m_componentHint; }
    InlineColorEditor* colorsCard() const { return m_colorsCard; }
    PageGroup* pageGroup() const { return m_pageGroup; }
    SectionGroup* sectionGroup() const { return m_sectionGroup; }
    ComponentGroup* componentGroup() const { return m_componentGroup; }
    SiteIconGroup* siteIconGroup() const { return m_siteIconGroup; }
    NavigationGroup* navigationGroup() const { return m_navigationGroup; }
    SharedTextGroup* sharedTextGroup() const { return m_sharedTextGroup; }
    TypographyGroup* typographyGroup() const { return m_typographyGroup; }
    SiteLayoutGroup* siteLayoutGroup() const { return m_siteLayoutGroup; }

private:
    using Flag = InspectorGroupFlags::Flag;
    struct Group
    {
        InspectorCard* card;
        Flag flag;
    };

    InlineColorEditor* makeColorsCard();
    QWidget* makeSwitchRows();
    InspectorCard* addGroup(QVBoxLayout* layout, const QString& title, Flag flag);
    void refreshGroups();
    void refreshCaption();
    // Gives the content the height its cards need now rather than at the next turn of
    // the event loop.
    void fitContent();

    EditorView& m_view;
    InspectorEdits m_edits;
    SiteWideEdits m_siteEdits;
    ColorTargets m_targets;
    InlineColorEditor* m_colorsCard = nullptr;
    // The target the card was last started for; a new one starts it over.
    std::optional<EditorColorTarget> m_cardTarget;
    QLabel* m_caption = nullptr;
    QCheckBox* m_keepOpen = nullptr;
    QList<Group> m_groups;
    InspectorCard* m_sectionCard = nullptr;
    InspectorCard* m_componentCard = nullptr;
    QLabel* m_componentHint = nullptr;
    PageGroup* m_pageGroup = nullptr;
    SectionGroup* m_sectionGroup = nullptr;
    ComponentGroup* m_componentGroup = nullptr;
    SiteIconGroup* m_siteIconGroup = nullptr;
    NavigationGroup* m_navigationGroup = nullptr;
    SharedTextGroup* m_sharedTextGroup = nullptr;
    TypographyGroup* m_typographyGroup = nullptr;
    SiteLayoutGroup* m_siteLayoutGroup = nullptr;
};

} // namespace tovalen
