/*
 * Edits where a button or an image leads: to a page of the site, chosen in a picker, or to a typed
 * address. The constructor builds the rows once and connects each to a write through m_edits for
 * the component at m_address. On refresh the page list is brought up to date first, then the
 * component's values are shown, and the address rows appear only while no target page is set.
 */
#include "inspector/LinkControls.h"

#include "editor/EditorView.h"
#include "inspector/ComponentEdits.h"
#include "inspector/InspectorPicker.h"
#include "inspector/InspectorRows.h"
#include "inspector/KeyedLineEdit.h"
#include "render/HTMLRenderer.h"

#include <QPushButton>

namespace tovalen {

namespace {

// The spelling of a page id stored in the picker, uppercase and without braces. The picker matches
// stored values exactly, case included, so the list and the lookup in refresh must both use it.
QString linkPageText(const QUuid& page)
{
    return page.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

LinkControls::LinkControls(EditorView& view, ComponentEdits& edits, bool image, QWidget* parent)
    : ComponentControls(view, edits, parent), m_image(image)
{
    QVBoxLayout* layout = InspectorLook::makeColumn(this, InspectorRows::rowSpacing);
    m_destination = new InspectorPicker(QStringLiteral("Destination"), {}, [this](const QString& value) {
        const QUuid page(value);
        // The first item stores an empty value, which parses to a null id and so clears the target
        // page; the other items set theirs.
        m_edits.setTargetPage(m_address, page.isNull() ? std::nullopt : std::optional(page));
    });
    layout->addWidget(InspectorRows::stackedRow(QStringLiteral("Destination"), m_destination));

    m_addressRows = new QWidget;
    QVBoxLayout* rows = InspectorLook::makeColumn(m_addressRows, InspectorRows::rowSpacing);
    QLabel* title = InspectorLook::makeCaption(QStringLiteral("URL or mailto address"));
    QFont medium = title->font();
    medium.setWeight(QFont::Medium);
    title->setFont(medium);
    rows->addWidget(title);
    m_addressField =
        new KeyedLineEdit(view.state(), [this](const QString& text) { m_edits.setLink(m_address, text); });
    m_addressField->setPlaceholderText(QStringLiteral("https://example.com"));
    m_addressField->setAccessibleName(QStringLiteral("URL or mailto address"));
    title->setBuddy(m_addressField);
    rows->addWidget(m_addressField);
    m_newTab = new QCheckBox(QStringLiteral("Open in a new tab"));
    // The toggled signal also fires when code sets the box, so refresh must go through showCheck,
    // which blocks it, or showing a component would write to it.
    connect(m_newTab, &QCheckBox::toggled, this,
            [this](bool on) { m_edits.setOpensInNewTab(m_address, on); });
    rows->addWidget(m_newTab);
    rows->addWidget(
        InspectorLook::makeNote(QStringLiteral("Applies to website URLs; email links open your mail app.")));
    rows->addWidget(
        InspectorLook::makeNote(QStringLiteral("Examples: https://example.com or mailto:hello@example.com")));
    layout->addWidget(m_addressRows);

    m_missingNote = InspectorLook::makeNote(
        image ? QStringLiteral("Optional: choose a page or enter an address to make this image a link.")
              : QStringLiteral("Choose an existing page or enter an https://, http://, or mailto: link. The "
                               "button is inactive until then."));
    layout->addWidget(m_missingNote);
    if (!image)
        return;
    m_removeLink = new QPushButton(QStringLiteral("Remove Image Link"));
    connect(m_removeLink, &QPushButton::clicked, this, [this] { m_edits.removeImageLink(m_address); });
    layout->addWidget(m_removeLink, 0, Qt::AlignLeft);
}

// Takes the cheapest way to a current list: nothing when no page changed, new item texts when
// mendListedTitles can manage with those, and otherwise a comparison with the full list before a
// rebuild.
void LinkControls::showPages()
{
    const std::optional<QList<qsizetype>> changed = m_listedPages.changesTo(m_view.site().pages);
    if (changed && changed->isEmpty())
        return;
    // A rename sets its item's text, whatever the number of pages.
    if (changed && mendListedTitles(*m_destination, m_view.site().pages, *changed,
                                    [](const Page& page) { return linkPageText(page.id); }))
        return;
    QStringList titles = {m_image ? QStringLiteral("No link / website or email")
                                  : QStringLiteral("Website or email link")};
    QStringList values = {QString()};
    for (const Page& page : m_view.site().pages) {
        titles.append(page.title);
        values.append(linkPageText(page.id));
    }
    // Item 0 is the address choice, so pages start at 1: a site of three pages needs four items,
    // each with equal title and id, to be left alone.
    bool same = m_destination->count() == titles.size();
    for (int index = 0; same && index < titles.size(); ++index)
        same = m_destination->itemText(index) == titles[index] &&
               m_destination->itemData(index) == values[index];
    if (same)
        return;
    const QSignalBlocker blocker(m_destination);
    // Clearing loses the selection, and refresh sets it again with showValue right after.
    m_destination->clear();
    for (int index = 0; index < titles.size(); ++index)
        m_destination->addItem(titles[index], values[index]);
}

void LinkControls::refresh(const Component& component)
{
    // The list comes first because showValue looks the page up in it; a page just added would
    // otherwise show as blank.
    showPages();
    m_destination->showValue(component.targetPageID ? linkPageText(*component.targetPageID) : QString());
    // Depends on the stored id alone: a target page that is not in the list leaves the picker
    // blank and the address rows still hidden.
    m_addressRows->setVisible(!component.targetPageID);
    // InspectorSelectionFollower finds the field by this same key when a finding concerns the
    // link.
    m_addressField->setKey(ComponentEdits::linkKey(component.id));
    m_addressField->showText(component.link.value_or(QString()));
    InspectorRows::showCheck(m_newTab, component.opensInNewTab == true);
    m_missingNote->setVisible(!HTMLRenderer::destination(component, m_view.pageFileNames()));
    // Made for images only. It is enabled by a target page or a non-empty address, so there is
    // something to remove.
    if (m_removeLink)
        m_removeLink->setEnabled(component.targetPageID || !component.link.value_or(QString()).isEmpty());
}

} // namespace tovalen
