#pragma once

#include "model/Website.h"
#include "render/FaviconCache.h"
#include "window/CanvasColumn.h"

#include <optional>

class QButtonGroup;
class QLabel;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QToolButton;

namespace tovalen {

class CanvasView;
class SourcePane;
class SplitterStart;
class WebPreview;

// The editor window's middle column: a header with the page title, the device and
// its width and the zoom choice; below it the editable page, the page as a browser
// renders it (preview mode), or "Select a page"; and under that, while the code
// pane is on, the page's HTML and CSS.
class PageCanvasColumn : public CanvasColumn
{
    Q_OBJECT
public:
    explicit PageCanvasColumn(EditorView& view, QWidget* parent = nullptr);

    void setIssueComponentIDs(const QSet<QUuid>& ids) override;
    // The canvas text item that has the focus, if any.
    TextFormattingTarget* textFormattingTarget() const override;
    void resignTextEditing() override;

    CanvasView* canvas() const { return m_canvas; }
    WebPreview* preview() const { return m_preview; }
    SourcePane* sourcePane() const { return m_sourcePane; }
    QLabel* placeholder() const { return m_placeholder; }
    QLabel* placeholderSymbol() const { return m_placeholderSymbol; }
    QSplitter* codeSplitter() const { return m_split; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* deviceLabel() const { return m_device; }
    QToolButton* fitButton() const { return m_fit; }
    QToolButton* fullSizeButton() const { return m_fullSize; }
    QScrollArea* previewArea() const { return m_previewArea; }
    // How often the page was rendered for the preview or the code pane.
    int renderCount() const { return m_renderCount; }

    // A link of the preview to one of the site's pages, by its file name: selects it.
    void showPageWithFileName(const QString& fileName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makePreviewArea();
    void refresh();
    void scheduleRender();
    void render();
    void sizePreview();

    QLabel* m_title = nullptr;
    QLabel* m_device = nullptr;
    QToolButton* m_fit = nullptr;
    QToolButton* m_fullSize = nullptr;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_placeholder = nullptr;
    QLabel* m_placeholderSymbol = nullptr;
    CanvasView* m_canvas = nullptr;
    QScrollArea* m_previewArea = nullptr;
    QWidget* m_previewHolder = nullptr;
    WebPreview* m_preview = nullptr;
    SourcePane* m_sourcePane = nullptr;
    QSplitter* m_split = nullptr;
    SplitterStart* m_splitStart = nullptr;
    FaviconCache m_icons;
    // What the preview and the code pane last showed: they render only after a change.
    std::optional<Website> m_previewSite;
    std::optional<QUuid> m_previewPage;
    std::optional<Website> m_sourceSite;
    std::optional<QUuid> m_sourcePage;
    bool m_renderScheduled = false;
    int m_renderCount = 0;
};

} // namespace tovalen
