/*
 * Keeps a rendered preview and its source in step with the editor state. Changes of the website,
 * the page or the code setting lead to refresh(), which renders only when the site or page differs
 * from the last one rendered. A link followed in the preview just changes the page in the state,
 * whose signal then brings the new page in.
 */
#include "editor/PagePreviewColumn.h"

#include "editor/EditorTextStyles.h"
#include "editor/EditorView.h"
#include "preview/SourcePane.h"
#include "preview/WebPreview.h"
#include "render/HTMLRenderer.h"
#include "render/PageFileNames.h"

#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tovalen {

PagePreviewColumn::PagePreviewColumn(EditorView& view, QWidget* parent) : CanvasColumn(view, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget;
    layout->addWidget(m_stack);

    m_placeholder = new QLabel(QStringLiteral("Select a page"));
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->setFont(EditorTextStyles::title2(*m_placeholder));
    EditorTextStyles::makeSecondary(*m_placeholder);
    m_stack->addWidget(m_placeholder);

    m_split = new QSplitter(Qt::Vertical);
    m_split->setChildrenCollapsible(false);
    m_preview = new WebPreview(m_split);
    m_sourcePane = new SourcePane(m_split);
    m_split->addWidget(m_preview);
    m_split->addWidget(m_sourcePane);
    m_split->setStretchFactor(0, 3);
    m_split->setStretchFactor(1, 2);
    m_sourcePane->setClose([this] { this->view().state().setShowCode(false); });
    m_sourcePane->hide();
    m_stack->addWidget(m_split);
    m_preview->setNavigate([this](const QString& fileName) { showPageWithFileName(fileName); });

    connect(&view, &EditorView::websiteChanged, this, &PagePreviewColumn::refresh);
    connect(&view.state(), &EditorState::changed, this, [this](EditorState::Field field) {
        if (field == EditorState::Field::PageID || field == EditorState::Field::ShowCode)
            refresh();
    });
    // No signal has arrived yet, so the first content is drawn here.
    refresh();
}

void PagePreviewColumn::refresh()
{
    const Page* page = view().selectedPage();
    if (!page) {
        m_stack->setCurrentWidget(m_placeholder);
        return;
    }
    m_stack->setCurrentWidget(m_split);
    // Set before the early return below, so that switching the code pane shows or hides it without
    // rendering the page again.
    m_sourcePane->setVisible(view().state().showCode());
    const Website& site = view().site();
    // Both values start empty, so the first page is rendered. The placeholder leaves them alone:
    // deselecting a page and selecting it again without an edit reuses the earlier rendering.
    if (m_shownSite == site && m_shownPage == page->id)
        return;
    m_shownSite = site;
    m_shownPage = page->id;
    ++m_renderCount;
    m_preview->setHtml(HTMLRenderer::html(site, *page, true, m_icons));
    m_sourcePane->setContent(site, *page);
}

void PagePreviewColumn::showPageWithFileName(const QString& fileName)
{
    const Website& site = view().site();
    const PageFileNames names(site);
    for (const Page& page : site.pages) {
        // A name that matches no page leaves the selection as it is.
        if (names.filename(page.id) == fileName) {
            view().state().setPageID(page.id);
            return;
        }
    }
}

} // namespace tovalen
