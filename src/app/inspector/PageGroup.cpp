/*
 * Shows the selected page's properties and writes each change back under that page's identifier.
 * The widgets are built once; refresh() then points them at whichever page is selected by storing
 * its identifier, renewing the fields' keys and filling in the values. The write callbacks read
 * the stored identifier when they run, so they follow the selection without being connected again.
 * With no page selected, a hint takes the place of the rows.
 */
#include "inspector/PageGroup.h"

#include "editor/EditorView.h"
#include "inspector/InspectorDivider.h"
#include "inspector/InspectorEdits.h"
#include "inspector/InspectorLook.h"
#include "inspector/InspectorMultilineEditor.h"
#include "inspector/KeyedLineEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tovalen {

namespace {

constexpr int pageRowSpacing = 10;
constexpr int descriptionHeight = 96;

// The text is set as plain text, since a QLabel otherwise guesses from the content whether it is
// rich text. `medium` picks the label font, and false the caption font.
QLabel* pageFieldLabel(const QString& text, bool medium = true)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(medium ? InspectorLook::labelFont(*label) : InspectorLook::captionFont(*label));
    return label;
}

QVBoxLayout* pageColumn(QWidget* widget)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(pageRowSpacing);
    return layout;
}

} // namespace

// The rows sit in one widget of their own, so that refresh() can swap them for the hint with a
// single call. They must be built before refresh(), which uses the fields as soon as a page is
// selected.
PageGroup::PageGroup(EditorView& view, InspectorEdits& edits, QWidget* parent)
    : QWidget(parent), m_view(view), m_edits(edits)
{
    QVBoxLayout* layout = pageColumn(this);
    m_hint = new QLabel(QStringLiteral("Select a page to begin."));
    m_hint->setTextFormat(Qt::PlainText);
    layout->addWidget(m_hint);
    m_pageRows = new QWidget;
    layout->addWidget(m_pageRows);
    buildPageRows();
    refresh();
}

void PageGroup::buildPageRows()
{
    QVBoxLayout* rows = pageColumn(m_pageRows);
    EditorState& state = m_view.state();

    m_showInNavigation = new QCheckBox(QStringLiteral("Show in navigation"));
    m_showInNavigation->setToolTip(
        QStringLiteral("Hide a page from the menu while keeping it available through links and its address"));
    // The callback captures `this` and not an identifier, because m_pageID is still null while the
    // rows are built and changes with the selection. The fields below do the same.
    connect(m_showInNavigation, &QCheckBox::toggled, this,
            [this](bool show) { m_edits.setShowInNavigation(m_pageID, show); });
    rows->addWidget(m_showInNavigation);

    rows->addWidget(pageFieldLabel(QStringLiteral("Page title")));
    m_title = new KeyedLineEdit(state, [this](const QString& text) { m_edits.setPageTitle(m_pageID, text); });
    m_title->setPlaceholderText(QStringLiteral("Page title"));
    m_title->setAccessibleName(QStringLiteral("Page title"));
    rows->addWidget(m_title);

    m_homeNote = InspectorLook::makeNote(QStringLiteral("The home page always uses index.html."));
    rows->addWidget(m_homeNote);
    // Label, field and note share one widget so that they disappear together for the home page.
    // The export preview stays outside it, since the home page has a file name to show as well.
    m_addressRows = new QWidget;
    QVBoxLayout* address = pageColumn(m_addressRows);
    address->addWidget(pageFieldLabel(QStringLiteral("Page address")));
    m_address =
        new KeyedLineEdit(state, [this](const QString& text) { m_edits.setPageAddress(m_pageID, text); });
    m_address->setPlaceholderText(QStringLiteral("Page address"));
    m_address->setAccessibleName(QStringLiteral("Page address"));
    m_address->setToolTip(QStringLiteral("For example: about-us. Leave blank to use the page title."));
    address->addWidget(m_address);
    address->addWidget(InspectorLook::makeNote(QStringLiteral(
        "Leave blank to follow the title. Spaces become hyphens; duplicate names receive a number.")));
    rows->addWidget(m_addressRows);

    m_exportPreview = InspectorLook::makeNote(QString());
    m_exportPreview->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    rows->addWidget(m_exportPreview);
    rows->addWidget(new InspectorDivider);

    rows->addWidget(pageFieldLabel(QStringLiteral("Browser title")));
    m_browserTitle =
        new KeyedLineEdit(state, [this](const QString& text) { m_edits.setBrowserTitle(m_pageID, text); });
    m_browserTitle->setPlaceholderText(QStringLiteral("Browser title"));
    m_browserTitle->setAccessibleName(QStringLiteral("Browser title"));
    m_browserTitle->setToolTip(
        QStringLiteral("Title used in browser tabs; leave blank to use the page and site names"));
    rows->addWidget(m_browserTitle);
    rows->addWidget(InspectorLook::makeNote(
        QStringLiteral("Blank uses the page name and site name. Navigation keeps the page title above.")));

    rows->addWidget(pageFieldLabel(QStringLiteral("Page description"), false));
    m_description =
        new InspectorMultilineEditor(state, QStringLiteral("Page description"), [this](const QString& text) {
            m_edits.setPageDescription(m_pageID, text);
        });
    m_description->setFixedHeight(descriptionHeight);
    m_description->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid rgba(128, 128, 128, 51); "
                                                "padding: 4px; background: palette(base); }"));
    rows->addWidget(m_description);
    rows->addWidget(InspectorLook::makeNote(
        QStringLiteral("A short summary included in the page's HTML; it is not shown in the page content.")));
}

// Call again whenever the selection or the site changes. Without a selected page it only swaps the
// rows for the hint: m_pageID and the hidden fields keep what they last held. The page pointer is
// used within this call alone, and later writes go by the stored identifier.
void PageGroup::refresh()
{
    const Page* page = m_view.selectedPage();
    m_hint->setVisible(!page);
    m_pageRows->setVisible(page != nullptr);
    if (!page)
        return;
    // Stored before any control changes, so that a write started from here on names the page being
    // shown.
    m_pageID = page->id;
    // The keys are made from the page's identifier, so they are renewed together with it, ahead of
    // the texts they belong to.
    m_title->setKey(InspectorEdits::pageTitleKey(page->id));
    m_address->setKey(InspectorEdits::pageAddressKey(page->id));
    m_browserTitle->setKey(InspectorEdits::browserTitleKey(page->id));
    m_description->setKey(InspectorEdits::pageDescriptionKey(page->id));

    if (m_showInNavigation->isChecked() != page->isInNavigation()) {
        // setChecked emits toggled, which would write the value just read back to the page.
        const QSignalBlocker blocker(m_showInNavigation);
        m_showInNavigation->setChecked(page->isInNavigation());
    }
    m_title->showText(page->title);
    // The home page is the one in first place, not one with a mark of its own: moving another page
    // to index 0 makes that page the home page here.
    const bool isHome = m_view.pageIndex() == 0;
    m_homeNote->setVisible(isHome);
    m_addressRows->setVisible(!isHome);
    // An unset address shows as an empty field, which stands for following the title. The browser
    // title and the description treat an unset value in the same way.
    m_address->showText(page->exportName.value_or(QString()));
    m_browserTitle->showText(page->browserTitle.value_or(QString()));
    m_description->showText(page->pageDescription.value_or(QString()));
    // The name is asked of the view's page file names and not put together from the address field,
    // which may be blank or may repeat another page's address.
    const QString preview = QStringLiteral("Export: ") + m_view.pageFileNames().filename(page->id);
    if (m_exportPreview->text() != preview)
        m_exportPreview->setText(preview);
}

} // namespace tovalen
