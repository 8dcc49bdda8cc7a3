#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tovalen {

class WebsiteExportController;

// Shown while an export runs: its progress, its status and a Cancel button. Only
// the end of the export closes it: Esc and the window's close button do nothing.
class ExportProgressSheet : public QDialog
{
    Q_OBJECT
public:
    explicit ExportProgressSheet(WebsiteExportController& exporter, QWidget* parent = nullptr);

    QProgressBar* progressBar() const { return m_bar; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* percentLabel() const { return m_percent; }
    QPushButton* cancelButton() const { return m_cancel; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();

    WebsiteExportController& m_exporter;
    QProgressBar* m_bar = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_percent = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace tovalen
