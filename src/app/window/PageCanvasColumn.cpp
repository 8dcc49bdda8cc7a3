/*
 * Shows the selected page as an editable canvas or as a web preview, with its source in a pane
 * below on demand. Changes of the website or of the relevant state fields lead to refresh(), which
 * picks the visible parts at once and leaves the HTML to a render on the next turn of the event
 * loop. render() remembers the site and page last given to each pane and skips a pane that is
 * hidden or up to date. The user's choices go to the state first and reach the widgets through the
 * same refresh.
 */
#include "window/PageCanvasColumn.h"

#include "canvas/CanvasClipboard.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/CanvasView.h"
#include "canvas/CanvasZoom.h"
#include "editor/EditorView.h"
#include "preview/SourcePane.h"
#include "preview/WebPreview.h"
#include "render/HTMLRenderer.h"
#include "render/PageFileNames.h"
#include "widgets/EditorEmptyState.h"
#include "widgets/EditorTextStyles.h"
#include "window/SplitterStart.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tovalen {

namespace {

constexpr int canvasAreaMinimumHeight = 240;
constexpr int sourcePaneMinimumHeight = 160;
constexpr int sourcePaneIdealHeight = 260;
constexpr int zoomChoiceWidth = 110;

// QButtonGroup is exclusive by default, so the segments of one group act as a single choice.
// `parent` owns the button; the group only refers to it.
QToolButton* zoomSegment(const QString& text, QButtonGroup& group, QWidget& parent)
{
    auto* button = new QToolButton(&parent);
    button->setText(text);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    group.addButton(button);
    return button;
}

} // namespace

PageCanvasColumn::PageCanvasColumn(EditorView& view, QWidget* parent) : CanvasColumn(view, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_split = new QSplitter(Qt::Vertical);
    m_split->setChildrenCollapsible(false);
    layout->addWidget(m_split);

    auto* canvasArea = new QWidget;
    canvasArea->setMinimumHeight(canvasAreaMinimumHeight);
    auto* areaLayout = new QVBoxLayout(canvasArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(0);
    areaLayout->addWidget(makeHeader());
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    areaLayout->addWidget(divider);

    m_stack = new QStackedWidget;
    QWidget* placeholder =
        makeEditorEmptyState(QStringLiteral("x-office-document"), QStringLiteral("Select a page"));
    // Relies on the empty state holding its symbol in the first label and its text in the last.
    // With no label at all, first() would fail.
    const QList<QLabel*> placeholderLabels = placeholder->findChildren<QLabel*>();
    m_placeholderSymbol = placeholderLabels.first();
    m_placeholder = placeholderLabels.last();
    EditorTextStyles::makeSecondary(*m_placeholder);
    m_stack->addWidget(placeholder);
    m_canvas = new CanvasView(view);
    CanvasClipboard::plugInto(view);
    m_stack->addWidget(m_canvas);
    m_stack->addWidget(makePreviewArea());
    areaLayout->addWidget(m_stack, 1);
    m_split->addWidget(canvasArea);

    m_sourcePane = new SourcePane;
    m_sourcePane->setMinimumHeight(sourcePaneMinimumHeight);
    // Only the state changes here; the pane is hidden when refresh() reads it. `this->` is needed
    // because the constructor's parameter hides view().
    m_sourcePane->setClose([this] { this->view().state().setShowCode(false); });
    m_sourcePane->hide();
    m_split->addWidget(m_sourcePane);
    // Extra height goes to the canvas area, and the source pane keeps its own when the window
    // grows.
    m_split->setStretchFactor(0, 1);
    m_split->setStretchFactor(1, 0);
    m_splitStart = new SplitterStart(
        *m_split, {{canvasAreaMinimumHeight, 0}, {sourcePaneMinimumHeight, sourcePaneIdealHeight}}, 0);

    connect(&view, &EditorView::websiteChanged, this, &PageCanvasColumn::refresh);
    // Just the fields that refresh() or its helpers read are listed; a new one used there has to
    // be added here, or the column will not follow it.
    connect(&view.state(), &EditorState::changed, this, [this](EditorState::Field field) {
        switch (field) {
        case EditorState::Field::PageID:
        case EditorState::Field::ShowCode:
        case EditorState::Field::Preview:
        case EditorState::Field::Device:
        case EditorState::Field::FitCanvas:
            refresh();
            break;
        default:
            break;
        }
    });
    refresh();
}

QWidget* PageCanvasColumn::makeHeader()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    m_title = new QLabel;
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(EditorTextStyles::headline(*m_title));
    // However long the page's title, the header keeps the column's width.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_device = new QLabel;
    m_device->setTextFormat(Qt::PlainText);
    EditorTextStyles::makeSecondary(*m_device);
    auto* zoom = new QWidget;
    zoom->setFixedWidth(zoomChoiceWidth);
    zoom->setAccessibleName(QStringLiteral("Canvas zoom"));
    zoom->setToolTip(QStringLiteral("Fit shows the whole page width. 100% shows full-size text; scroll "
                                    "horizontally to see the rest of the page."));
    auto* segments = new QHBoxLayout(zoom);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    auto* group = new QButtonGroup(zoom);
    m_fit = zoomSegment(QStringLiteral("Fit"), *group, *zoom);
    m_fullSize = zoomSegment(QStringLiteral("100%"), *group, *zoom);
    segments->addWidget(m_fit);
    segments->addWidget(m_fullSize);
    // clicked comes only from the user, not from setChecked(), so refresh() can set the segments
    // without blocking signals.
    connect(m_fit, &QToolButton::clicked, this, [this] { view().state().setFitCanvas(true); });
    connect(m_fullSize, &QToolButton::clicked, this, [this] { view().state().setFitCanvas(false); });
    row->addWidget(m_title, 1);
    row->addWidget(m_device);
    row->addWidget(zoom);
    return header;
}

QWidget* PageCanvasColumn::makePreviewArea()
{
    m_previewArea = new QScrollArea;
    m_previewArea->setFrameShape(QFrame::NoFrame);
    m_previewArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_previewArea->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // The area must not resize the holder, because sizePreview() works out its exact size.
    m_previewArea->setWidgetResizable(false);
    m_previewHolder = new QWidget;
    auto* holderLayout = new QVBoxLayout(m_previewHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_preview = new WebPreview;
    holderLayout->addWidget(m_preview);
    m_previewArea->setWidget(m_previewHolder);
    // Installed only now that the holder and the preview exist, as a resize of the viewport runs
    // sizePreview(), which uses both.
    m_previewArea->viewport()->installEventFilter(this);
    m_preview->setNavigate([this](const QString& fileName) { showPageWithFileName(fileName); });
    return m_previewArea;
}

// Null when no text item on the canvas has the focus.
TextFormattingTarget* PageCanvasColumn::textFormattingTarget() const
{
    return m_canvas->focusedTextItem();
}

void PageCanvasColumn::resignTextEditing()
{
    if (CanvasTextItem* item = m_canvas->focusedTextItem())
        item->clearFocus();
}

void PageCanvasColumn::setIssueComponentIDs(const QSet<QUuid>& ids)
{
    m_canvas->setIssueComponentIDs(ids);
}

// Brings header, stack and source pane in line with the state. It runs for every relevant change,
// so it must be harmless to repeat.
void PageCanvasColumn::refresh()
{
    const EditorState& state = view().state();
    const Page* page = view().selectedPage();
    m_title->setText(page ? page->title : QStringLiteral("Select a page"));
    m_device->setText(editorDeviceText(state.device()) + QStringLiteral(" · ") +
                      QString::number(qint64(view().viewportWidth())) + QStringLiteral(" px"));
    // An exclusive group ignores unchecking its checked button. Going from Fit to 100%, the first
    // call therefore does nothing, and the second checks 100%, which unchecks Fit.
    m_fit->setChecked(state.fitCanvas());
    m_fullSize->setChecked(!state.fitCanvas());
    // The stack holds the whole empty state, not its label, so the label has to remain a direct
    // child of that widget.
    if (!page)
        m_stack->setCurrentWidget(m_placeholder->parentWidget());
    else if (state.preview()) {
        // Shown first, so that its place is painted while the engine starts.
        m_stack->setCurrentWidget(m_previewArea);
        // Called on each refresh in preview mode, not just the first, so start() has to bear
        // repeated calls.
        m_preview->start();
    } else
        m_stack->setCurrentWidget(m_canvas);
    // Worked out before setVisible() changes the answer. isHidden() tells whether the pane itself
    // was hidden; isVisible() would also be false while the window is not yet shown.
    const bool opening = m_sourcePane->isHidden() && page && state.showCode();
    // The window keeps one pane for its life: shown again, it starts at the page's HTML
    // as a pane just made would, whatever was chosen before it was hidden.
    if (opening)
        m_sourcePane->setLanguage(SourceLanguage::HTML);
    m_sourcePane->setVisible(page && state.showCode());
    // Applied after the pane is shown, since a splitter gives a hidden child no room.
    if (opening)
        m_splitStart->apply();
    sizePreview();
    scheduleRender();
}

void PageCanvasColumn::scheduleRender()
{
    if (m_renderScheduled)
        return;
    m_renderScheduled = true;
    // Many changes of one user action render once.
    QTimer::singleShot(0, this, [this] {
        // Cleared before rendering, so a change that arrives during render() schedules another
        // pass instead of being lost.
        m_renderScheduled = false;
        render();
    });
}

void PageCanvasColumn::render()
{
    // Asked for again here, because the selection may have changed since the render was scheduled.
    const Page* page = view().selectedPage();
    if (!page)
        return;
    const Website& site = view().site();
    // A pane is skipped while hidden and catches up on the first render after it is shown. A new
    // device or zoom alone leaves site and page equal, so the HTML is not loaded again and only
    // sizePreview() takes effect.
    if (view().state().preview() && (m_previewSite != site || m_previewPage != page->id)) {
        m_previewSite = site;
        m_previewPage = page->id;
        ++m_renderCount;
        m_preview->setHtml(HTMLRenderer::html(site, *page, true, m_icons));
    }
    if (view().state().showCode() && (m_sourceSite != site || m_sourcePage != page->id)) {
        m_sourceSite = site;
        m_sourcePage = page->id;
        ++m_renderCount;
        m_sourcePane->setContent(site, *page);
    }
}

void PageCanvasColumn::sizePreview()
{
    const CanvasZoom zoom{view().viewportWidth(), true, view().state().fitCanvas()};
    const QSize offered = m_previewArea->viewport()->size();
    const double factor = zoom.previewFactor(offered.width());
    const int margin = int(CanvasZoom::previewSurround / 2 * factor);
    m_previewHolder->layout()->setContentsMargins(margin, 0, margin, 0);
    m_preview->setZoomFactor(factor);
    m_preview->setFixedWidth(int(zoom.viewportWidth * factor));
    const int scrollBar = m_previewHolder->width() > offered.width()
                              ? m_previewArea->horizontalScrollBar()->sizeHint().height()
                              : 0;
    // The width repeats the layout's two margins, so the preview fits exactly between them. The
    // height is at least 1, even when the viewport has none yet.
    m_previewHolder->setFixedSize(int(zoom.viewportWidth * factor) + 2 * margin,
                                  std::max(offered.height() - scrollBar, 1));
}

// Only watches: the resize still goes on to the viewport.
bool PageCanvasColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_previewArea->viewport() && event->type() == QEvent::Resize)
        sizePreview();
    return CanvasColumn::eventFilter(watched, event);
}

// Follows a link in the preview by selecting the page with that file name; the state change then
// renders it. A name that belongs to no page is ignored.
void PageCanvasColumn::showPageWithFileName(const QString& fileName)
{
    const Website& site = view().site();
    const PageFileNames& names = view().pageFileNames();
    for (const Page& page : site.pages) {
        if (names.filename(page.id) == fileName) {
            view().state().setPageID(page.id);
            return;
        }
    }
}

} // namespace tovalen
