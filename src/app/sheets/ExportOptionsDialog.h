#pragma once

#include "model/ImageExportOptions.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace tovalen {

// The question before an export: whether and how to optimise images, with
// "Choose Folder…" to go on and "Cancel".
class ExportOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    ExportOptionsDialog(const ImageExportOptions& current, QWidget* parent = nullptr);

    ImageExportOptions chosenOptions() const;

    QCheckBox* optimizeBox() const { return m_optimize; }
    QComboBox* sizeBox() const { return m_size; }
    QComboBox* qualityBox() const { return m_quality; }
    QPushButton* chooseFolderButton() const { return m_choose; }

private:
    QCheckBox* m_optimize = nullptr;
    QComboBox* m_size = nullptr;
    QComboBox* m_quality = nullptr;
    QPushButton* m_choose = nullptr;
};

} // namespace tovalen
