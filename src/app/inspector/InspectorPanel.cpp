/*
 * Builds the inspector's scrolling column once and then keeps it in step with the editor. The site
 * and page groups write through the shared edit objects, the colours card through the colour
 * targets. Changes come back as signals from the view, its state and the group flags, and the
 * refresh methods read everything anew from there rather than from the widgets. Each refresh ends
 * by settling the layout, after all visibility and text changes are made.
 */
#include "inspector/InspectorPanel.h"

#include "editor/EditorView.h"
#include "inspector/ColorChoices.h"
#include "inspector/ComponentGroup.h"
#include "inspector/InlineColorEditor.h"
#include "inspector/InspectorCard.h"
#include "inspector/InspectorDivider.h"
#include "inspector/InspectorLook.h"
#include "inspector/NavigationGroup.h"
#include "inspector/PageGroup.h"
#include "inspector/SectionGroup.h"
#include "inspector/SharedTextGroup.h"
#include "inspector/SiteIconGroup.h"
#include "inspector/SiteLayoutGroup.h"
#include "inspector/TypographyGroup.h"
#include "model/ComponentKind.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tovalen {

namespace {

constexpr int panelColorCardPadding = 12;
constexpr int panelFormMargin = 8;

QString kindTitle(ComponentKind kind)
{
    QString title = componentKindText(kind);
    // Indexing an empty string is out of range, hence the check. Only the first letter changes, so
    // "two words" becomes "Two words".
    if (!title.isEmpty())
        title[0] = title[0].toUpper();
    return title;
}

} // namespace

InspectorPanel::InspectorPanel(EditorView& view, QWidget* parent)
    : QScrollArea(parent), m_view(view), m_edits(view), m_siteEdits(view), m_targets(view)
{
    setWidgetResizable(true);
    // The scroll area takes the keyboard on the way through the window: screen readers
    // say what it is.
    setAccessibleName(QStringLiteral("Inspector"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    // No margins here, so the divider can run the full width; the colours frame, the caption and
    // the form each bring their own.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_colorsCard = makeColorsCard();
    auto* colorsFrame = new QWidget;
    auto* colorsLayout = new QVBoxLayout(colorsFrame);
    colorsLayout->setContentsMargins(panelColorCardPadding, panelColorCardPadding, panelColorCardPadding,
                                     panelColorCardPadding);
    colorsLayout->addWidget(m_colorsCard);
    layout->addWidget(colorsFrame);

    m_caption = InspectorLook::makeNote(QString());
    m_caption->setContentsMargins(panelColorCardPadding, 0, panelColorCardPadding, 8);
    layout->addWidget(m_caption);
    layout->addWidget(new InspectorDivider);

    auto* form = new QWidget;
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(panelFormMargin, panelFormMargin, panelFormMargin, panelFormMargin);
    formLayout->setSpacing(6);
    formLayout->addWidget(makeSwitchRows());
    // Each group follows the same steps: create its content, add a card bound to its flag, and put
    // the content into the card's layout. The order of these calls is the order on screen.
    m_pageGroup = new PageGroup(view, m_edits);
    addGroup(formLayout, QStringLiteral("Page"), Flag::PageInspectorExpanded)
        ->contentLayout()
        ->addWidget(m_pageGroup);
    m_siteIconGroup = new SiteIconGroup(view, m_siteEdits);
    addGroup(formLayout, QStringLiteral("Site icon"), Flag::IconInspectorExpanded)
        ->contentLayout()
        ->addWidget(m_siteIconGroup);
    m_navigationGroup = new NavigationGroup(view, m_siteEdits);
    addGroup(formLayout, QStringLiteral("Navigation"), Flag::NavigationInspectorExpanded)
        ->contentLayout()
        ->addWidget(m_navigationGroup);
    m_sharedTextGroup = new SharedTextGroup(view, m_siteEdits);
    addGroup(formLayout, QStringLiteral("Shared header and footer"), Flag::SharedInspectorExpanded)
        ->contentLayout()
        ->addWidget(m_sharedTextGroup);
    m_typographyGroup = new TypographyGroup(view, m_siteEdits);
    addGroup(formLayout, QStringLiteral("Site typography and spacing"), Flag::DesignInspectorExpanded)
        ->contentLayout()
        ->addWidget(m_typographyGroup);
    m_siteLayoutGroup = new SiteLayoutGroup(view, m_siteEdits);
    addGroup(formLayout, QStringLiteral("Site layout"), Flag::SiteInspectorExpanded)
        ->contentLayout()
        ->addWidget(m_siteLayoutGroup);
    // This card and the component card are kept as members because refreshGroups shows and hides
    // them with the selection; the cards above stay visible.
    m_sectionCard = addGroup(formLayout, QStringLiteral("Section layout"), Flag::SectionInspectorExpanded);
    m_sectionGroup = new SectionGroup(view);
    m_sectionCard->contentLayout()->addWidget(m_sectionGroup);
    // The title stays empty until refreshGroups names the card after the selected component's
    // kind.
    m_componentCard = addGroup(formLayout, QString(), Flag::ComponentInspectorExpanded);
    m_componentGroup = new ComponentGroup(view);
    m_componentCard->contentLayout()->addWidget(m_componentGroup);
    m_componentHint =
        InspectorLook::makeNote(QStringLiteral("Select a component to edit its content and style."));
    formLayout->addWidget(m_componentHint);
    // Takes up the spare height, so that collapsed cards stay at the top instead of spreading out.
    formLayout->addStretch(1);
    layout->addWidget(form, 1);
    setWidget(content);

    connect(&view, &EditorView::websiteChanged, this, &InspectorPanel::refresh);
    connect(&view.state(), &EditorState::changed, this, &InspectorPanel::refresh);
    // A flag change affects only which cards are open, so the groups' contents are not refreshed.
    connect(&view.inspectorGroups(), &InspectorGroupFlags::changed, this, [this] {
        refreshGroups();
        fitContent();
    });
    // Has to come last: refresh uses the card, the caption and every group without checking that
    // they exist.
    refresh();
}

InlineColorEditor* InspectorPanel::makeColorsCard()
{
    InlineColorEditor::Binding binding;
    binding.title = QStringLiteral("Site Colors");
    // The fallback gives the editor something to show when no colour is active; canApply is false
    // in that same case.
    binding.value = [this] { return m_targets.activeColor().value_or(QStringLiteral("#243042")); };
    binding.apply = [this](const QString& hex) { m_targets.applyPaletteColor(hex); };
    binding.canApply = [this] { return m_targets.activeColor().has_value(); };
    binding.savedColors = [this] { return m_view.site().savedColors; };
    binding.appendSavedColor = [this](const QString& hex) { m_edits.saveColor(hex); };
    binding.palette = ColorChoices::builtInPalette();
    // Recorded here so that the first refresh finds the target unchanged and does not restart a
    // card that has just been built.
    m_cardTarget = m_view.state().colorTarget();
    return new InlineColorEditor(std::move(binding));
}

QWidget* InspectorPanel::makeSwitchRows()
{
    auto* rows = new QWidget;
    auto* layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(6);
    m_keepOpen = new QCheckBox(QStringLiteral("Keep Inspector Groups Open"));
    m_keepOpen->setToolTip(QStringLiteral(
        "Keep all available groups expanded. Turn off to restore your previous group choices."));
    connect(m_keepOpen, &QCheckBox::toggled, this,
            [this](bool on) { m_view.inspectorGroups().setValue(Flag::KeepInspectorGroupsOpen, on); });
    layout->addWidget(m_keepOpen);
    auto* collapseAll = new QPushButton(QStringLiteral("Collapse All Groups"));
    collapseAll->setToolTip(
        QStringLiteral("Close all Inspector groups and remember this layout after restarting"));
    connect(collapseAll, &QPushButton::clicked, this, [this] { m_edits.collapseAllGroups(); });
    layout->addWidget(collapseAll, 0, Qt::AlignLeft);
    layout->addWidget(
        InspectorLook::makeNote(QStringLiteral("Group choices are remembered across restarts.")));
    return rows;
}

InspectorCard* InspectorPanel::addGroup(QVBoxLayout* layout, const QString& title, Flag flag)
{
    auto* card = new InspectorCard(title);
    // The card only asks. Its state is read back from the flags, so while keep-open is on the
    // request is dropped and refreshGroups leaves the card open.
    connect(card, &InspectorCard::toggleRequested, this, [this, flag](bool expand) {
        m_edits.setGroupExpanded(flag, expand);
        refreshGroups();
    });
    layout->addWidget(card);
    // refreshGroups walks this list, so a card that is not in it would not follow its flag.
    m_groups.append({card, flag});
    return card;
}

QList<InspectorCard*> InspectorPanel::groupCards() const
{
    QList<InspectorCard*> cards;
    for (const Group& group : m_groups)
        cards.append(group.card);
    return cards;
}

void InspectorPanel::refresh()
{
    refreshCaption();
    refreshGroups();
    // A new target restarts the colour editor, while the same target only refreshes it, as refresh
    // also runs for changes that have nothing to do with colours. The target is stored before the
    // restart, so the next call compares against the new one.
    if (m_view.state().colorTarget() != m_cardTarget) {
        m_cardTarget = m_view.state().colorTarget();
        m_colorsCard->restart();
    } else {
        m_colorsCard->refresh();
    }
    m_pageGroup->refresh();
    m_sectionGroup->refresh();
    m_componentGroup->refresh();
    m_siteIconGroup->refresh();
    m_navigationGroup->refresh();
    m_sharedTextGroup->refresh();
    m_typographyGroup->refresh();
    m_siteLayoutGroup->refresh();
    // Runs after the groups have refreshed, since any of them may have shown, hidden or resized a
    // row.
    fitContent();
}

void InspectorPanel::fitContent()
{
    // Showing a card or a row lays the content out at once, at the height the content
    // had before, which squeezes the cards; the scroll area gives the content its new
    // height only when the layout request posted to it arrives. The canvas has the whole
    // window painted as soon as its scene changes, which can be before that.
    QCoreApplication::sendPostedEvents(widget(), QEvent::LayoutRequest);
    // The order matters: delivering the content's request can post a new one to its parent, the
    // viewport, and this second call picks that up.
    QCoreApplication::sendPostedEvents(viewport(), QEvent::LayoutRequest);
}

void InspectorPanel::refreshCaption()
{
    const std::optional<QString> active = m_targets.activeColor();
    const std::optional<EditorColorTarget> target = m_view.state().colorTarget();
    // The active colour decides between the two texts. The target is tested separately before it
    // is read, and without one the caption is just "Editing: ".
    const QString text =
        active ? QStringLiteral("Editing: ") + (target ? editorColorTargetText(*target) : QString())
               : QStringLiteral("Click a color setting below to choose what to edit.");
    if (m_caption->text() != text)
        m_caption->setText(text);
}

void InspectorPanel::refreshGroups()
{
    const InspectorGroupFlags& flags = m_view.inspectorGroups();
    const bool keepOpen = flags.value(Flag::KeepInspectorGroupsOpen);
    if (m_keepOpen->isChecked() != keepOpen) {
        // Without the blocker, setChecked would emit toggled and the handler from makeSwitchRows
        // would write the flag back.
        const QSignalBlocker blocker(m_keepOpen);
        m_keepOpen->setChecked(keepOpen);
    }
    for (const Group& group : m_groups) {
        // The same rule as InspectorEdits::isGroupExpanded, so the two must change together. With
        // keep-open on, a group whose own flag is off is still open, and it closes again when
        // keep-open goes off because its flag was not touched.
        const bool expanded = keepOpen || flags.value(group.flag);
        if (group.card->isExpanded() != expanded)
            group.card->setExpanded(expanded);
    }
    // Three cases follow. Without a page and section both cards and the hint are hidden; with a
    // section but no component the section card and the hint show; with a component its card
    // replaces the hint.
    const bool sectionShown = m_view.selectedPage() && m_view.selectedSection();
    // Asked for only when a section is shown, so a component reported without one does not bring
    // up its card. The pointer is not kept beyond this call.
    const Component* component = sectionShown ? m_view.selectedComponent() : nullptr;
    m_sectionCard->setVisible(sectionShown);
    m_componentCard->setVisible(component != nullptr);
    m_componentHint->setVisible(sectionShown && !component);
    if (component)
        m_componentCard->setTitle(kindTitle(component->kind));
}

} // namespace tovalen
