/*
 * Shows the state of an export controller and sends the Cancel press to it. Each changed signal
 * runs refresh(), which reads fraction, status and canceling state afresh, so the sheet keeps no
 * progress of its own. The controller is held by reference and must outlive the sheet.
 */
#include "sheets/ExportProgressSheet.h"

#include "editor/WebsiteExportController.h"
#include "widgets/EditorTextStyles.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace tovalen {

namespace {

constexpr int exportProgressSteps = 1000;

} // namespace

ExportProgressSheet::ExportProgressSheet(WebsiteExportController& exporter, QWidget* parent)
    : QDialog(parent), m_exporter(exporter)
{
    setWindowTitle(QStringLiteral("Exporting Website"));
    setFixedWidth(380);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    auto* title = new QLabel(QStringLiteral("Exporting Website"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(EditorTextStyles::headline(*title));
    layout->addWidget(title);
    m_bar = new QProgressBar;
    m_bar->setRange(0, exportProgressSteps);
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);
    m_status = new QLabel;
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    EditorTextStyles::makeSecondary(*m_status);
    layout->addWidget(m_status);
    auto* row = new QHBoxLayout;
    m_percent = new QLabel;
    m_percent->setTextFormat(Qt::PlainText);
    row->addWidget(m_percent);
    row->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Return could then
    // cancel the export.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, &exporter, &WebsiteExportController::cancel);
    row->addWidget(m_cancel);
    layout->addLayout(row);
    connect(&exporter, &WebsiteExportController::changed, this, &ExportProgressSheet::refresh);
    // Fills the widgets now, as the next changed signal may come only later.
    refresh();
}

void ExportProgressSheet::refresh()
{
    const double fraction = std::clamp(m_exporter.fraction(), 0.0, 1.0);
    m_bar->setValue(int(std::lround(fraction * exportProgressSteps)));
    m_status->setText(m_exporter.status());
    // Rounded down, so 100% appears only when the fraction reaches 1: 0.999 shows 99% while the
    // bar stands at 999.
    m_percent->setText(QString::number(qint64(std::floor(fraction * 100))) + u'%');
    m_cancel->setText(m_exporter.isCanceling() ? QStringLiteral("Canceling…") : QStringLiteral("Cancel"));
    // Once canceling has begun the button can't be pressed to ask again.
    m_cancel->setEnabled(!m_exporter.isCanceling());
}

void ExportProgressSheet::reject()
{
    // Esc: the export ends the sheet, not the user.
}

// A running export refuses the close outright. Otherwise QDialog's handler calls reject(), which
// does nothing here, so a sheet still on screen stays until it is hidden.
void ExportProgressSheet::closeEvent(QCloseEvent* event)
{
    if (m_exporter.isRunning())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace tovalen
