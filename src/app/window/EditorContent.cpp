#include "window/EditorContent.h"

#include "editor/EditorView.h"
#include "editor/SharedSiteCheck.h"
#include "inspector/InspectorPanel.h"
#include "inspector/InspectorSelectionFollower.h"
#include "publish/PublishingSetupModel.h"
#include "publishing/PublishSheet.h"
#include "publishing/PublishingSetupSheet.h"
#include "sheets/EditorSheetHost.h"
#include "sheets/ExportProgressSheet.h"
#include "sheets/LibraryAndCheckSheets.h"
#include "sheets/NameEntrySheet.h"
#include "window/CanvasColumn.h"
#include "window/EditorAlert.h"
#include "window/InspectorColumn.h"
#include "window/PageCanvasColumn.h"
#include "window/SiteNavigator.h"
#include "window/SplitterStart.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QSplitter>

namespace tovalen {

namespace {

// Column widths in logical pixels: minimum, starting width and maximum.
constexpr int navigatorMinimum = 190;
constexpr int navigatorStart = 220;
constexpr int navigatorMaximum = 300;
constexpr int canvasMinimum = 480;
constexpr int canvasIdeal = 1148;
constexpr int inspectorMinimum = 250;
constexpr int inspectorStart = 280;
constexpr int inspectorMaximum = 340;

} // namespace

EditorContent::EditorContent(EditorView& view, MakeCanvas makeCanvas, QWidget* parent)
    : QWidget(parent), m_view(view)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter);

    m_navigator = new SiteNavigator(view);
    m_navigator->setMinimumWidth(navigatorMinimum);
    m_navigator->setMaximumWidth(navigatorMaximum);
    m_canvas = makeCanvas ? makeCanvas(view) : new PageCanvasColumn(view);
    m_canvas->setMinimumWidth(canvasMinimum);
    m_inspector = new InspectorColumn([this] {
        // An inspector field that has the focus is left alone.
        if (!m_canvas->textFormattingTarget())
            return;
        m_canvas->resignTextEditing();
        m_view.endEditing();
    });
    auto* inspectorPanel = new InspectorPanel(view);
    new InspectorSelectionFollower(view, *inspectorPanel);
    m_inspector->setInspector(inspectorPanel);
    m_inspector->setMinimumWidth(inspectorMinimum);
    m_inspector->setMaximumWidth(inspectorMaximum);
    m_splitter->addWidget(m_navigator);
    m_splitter->addWidget(m_canvas);
    m_splitter->addWidget(m_inspector);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setStretchFactor(2, 0);
    // The canvas gets what the side columns leave, at least its ideal where the window has room.
    new SplitterStart(*m_splitter,
                      {{navigatorMinimum, navigatorStart},
                       {canvasMinimum, canvasIdeal},
                       {inspectorMinimum, inspectorStart}},
                      1);

    m_alert = new EditorAlert(view.state(), this);
    m_sheets = new EditorSheetHost(this);
    connect(&view.state(), &EditorState::changed, m_sheets, [this](EditorState::Field field) {
        m_sheets->update();
        if (field == EditorState::Field::ShowIssueBorders)
            updateIssueBorders();
    });
    connect(&view.exporter(), &WebsiteExportController::changed, m_sheets, &EditorSheetHost::update);
    m_siteCheck = new SharedSiteCheck(view, this);
    connect(m_siteCheck, &SharedSiteCheck::finished, this, &EditorContent::updateIssueBorders);
    addOwnSheets();
    view.setDialogParent(this);
    view.setFindFormattingTarget([content = QPointer(this)]() -> TextFormattingTarget* {
        return content ? content->m_canvas->textFormattingTarget() : nullptr;
    });
}

EditorContent::~EditorContent()
{
    // QWidget's destructor takes the focus from an inspector field, which then commits its
    // text to the view: by then this content is gone, and the view must not reach back into it.
    disconnect(&m_view.state(), nullptr, m_sheets, nullptr);
    disconnect(&m_view, nullptr, this, nullptr);
    disconnect(&m_view.state(), nullptr, m_siteCheck, nullptr);
    disconnect(&m_view, nullptr, m_siteCheck, nullptr);
    m_view.setFindFormattingTarget({});
    m_view.setDialogParent(nullptr);
}

void EditorContent::addOwnSheets()
{
    EditorView& view = m_view;
    m_sheets->addSheet([&view] { return view.exporter().isRunning(); },
                       [&view](QWidget* window) { return new ExportProgressSheet(view.exporter(), window); });
    for (const EditorNameAction action : {EditorNameAction::Site, EditorNameAction::Page}) {
        m_sheets->addSheet([&view, action] { return view.state().naming() == action; },
                           [&view, action](QWidget* window) { return makeNameSheet(view, action, window); });
    }
    m_sheets->addSheet([&view] { return view.state().showPublishing(); },
                       [&view](QWidget* window) {
                           auto* sheet = new PublishingSetupSheet(
                               view.connectionForSetup(),
                               [&view](const PublishingConnection& connection) {
                                   view.savePublishingConnection(connection);
                               },
                               [&view] { view.closePublishing(); }, view.publishingTools(), window);
                           // A new connection is left to be filled in; a stored one says what is wrong.
                           if (view.site().publishingConnection)
                               sheet->model().explainStoredConnection();
                           return sheet;
                       });
    view.setFeatureAvailable(EditorFeature::PublishingSetup, true);
    m_sheets->addSheet([&view] { return view.state().showPublishReview(); },
                       [&view, &check = *m_siteCheck](QWidget* window) {
                           return makePublishSheet(view, check, window);
                       });
    view.setFeatureAvailable(EditorFeature::PublishReview, true);
    addLibraryAndCheckSheets(view, *m_sheets, *m_siteCheck);
}

// The sheet shows the findings of the window's one check of the website, which checks
// on a worker while the sheet is wanted: the sheet's state changes (keys, switches, each
// uploaded file) check nothing.
QDialog* EditorContent::makePublishSheet(EditorView& view, const SharedSiteCheck& check, QWidget* window)
{
    auto* sheet = new PublishSheet(
        view.site(), [&view](const SiteIssue& issue) { view.openIssue(issue, EditorView::IssueSource::PublishSheet); },
        [&view] { view.state().setShowPublishReview(false); }, view.publishingTools(), window);
    const auto showFindings = [sheet, &check] {
        if (const std::optional<QList<SiteIssue>>& findings = check.findings())
            sheet->showFindings(*findings);
    };
    showFindings();
    connect(&check, &SharedSiteCheck::finished, sheet, showFindings);
    return sheet;
}

QDialog* EditorContent::makeNameSheet(EditorView& view, EditorNameAction action, QWidget* window)
{
    const bool site = action == EditorNameAction::Site;
    return new NameEntrySheet(
        site ? QStringLiteral("Rename Website") : QStringLiteral("Add Page"),
        site ? view.site().title : QString(), site ? QStringLiteral("Save") : QStringLiteral("Add Page"),
        [&view, action](const QString& name) { view.saveName(action, name); },
        [&view] { view.cancelNaming(); }, window);
}

void EditorContent::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_view.contentShown();
}

// Worked out on a worker, since on a big site the check takes many frames: the
// borders shown stay until those of the current website are known.
void EditorContent::updateIssueBorders()
{
    if (!m_view.state().showIssueBorders())
        m_canvas->setIssueComponentIDs({});
    else if (m_siteCheck->findings())
        m_canvas->setIssueComponentIDs(m_siteCheck->componentIDs());
}

} // namespace tovalen
