#pragma once

#include "editor/CanvasColumn.h"
#include "model/Website.h"
#include "render/FaviconCache.h"

#include <optional>

class QLabel;
class QSplitter;
class QStackedWidget;

namespace tovalen {

class SourcePane;
class WebPreview;

// Stands in for the editable canvas: the selected page rendered as a browser draws
// it, with its HTML and CSS below while the code pane is on, or "Select a page"
// when no page is selected. Links to the site's pages select those pages.
class PagePreviewColumn : public CanvasColumn
{
    Q_OBJECT
public:
    explicit PagePreviewColumn(EditorView& view, QWidget* parent = nullptr);

    void setIssueComponentIDs(const QSet<QUuid>& ids) override { m_issueComponentIDs = ids; }
    TextFormattingTarget* textFormattingTarget() const override { return nullptr; }
    void resignTextEditing() override {}

    const QSet<QUuid>& issueComponentIDs() const { return m_issueComponentIDs; }
    WebPreview* preview() const { return m_preview; }
    SourcePane* sourcePane() const { return m_sourcePane; }
    QLabel* placeholder() const { return m_placeholder; }
    // How often the page was rendered: only a change of the website or the page renders.
    int renderCount() const { return m_renderCount; }

    // A link of the preview to one of the site's pages, by its file name: selects it.
    void showPageWithFileName(const QString& fileName);

private:
    void refresh();

    QStackedWidget* m_stack = nullptr;
    QLabel* m_placeholder = nullptr;
    QSplitter* m_split = nullptr;
    WebPreview* m_preview = nullptr;
    SourcePane* m_sourcePane = nullptr;
    QSet<QUuid> m_issueComponentIDs;
    // The page is rendered after every change; its site icon is decoded once.
    FaviconCache m_icons;
    std::optional<Website> m_shownSite;
    std::optional<QUuid> m_shownPage;
    int m_renderCount = 0;
};

} // namespace tovalen
