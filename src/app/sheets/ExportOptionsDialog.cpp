/*
 * Builds the question from the given options and reads the answer back from the same widgets.
 * Stored size and quality become list positions when the dialog is made, and chosenOptions() turns
 * the positions into values again. The options passed in are only read, so the answer exists in
 * the widgets alone and must be fetched while the dialog is alive.
 */
#include "sheets/ExportOptionsDialog.h"

#include "sheets/ExportImageChoices.h"
#include "widgets/EditorTextStyles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovalen {

ExportOptionsDialog::ExportOptionsDialog(const ImageExportOptions& current, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Export Website"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Export Website"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(EditorTextStyles::headline(*title));
    layout->addWidget(title);
    auto* info = new QLabel(QStringLiteral(
        "Optimize exported images for faster loading. Originals in your project remain unchanged. PNG "
        "transparency is preserved; JPEG quality applies to photos only."));
    info->setTextFormat(Qt::PlainText);
    info->setWordWrap(true);
    layout->addWidget(info);

    // A holder of its own gives the choices a fixed width, while the text above wraps to the width
    // of the dialog.
    auto* options = new QWidget;
    options->setFixedWidth(320);
    auto* stack = new QVBoxLayout(options);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    m_optimize = new QCheckBox(QStringLiteral("Optimize images"));
    m_optimize->setChecked(current.enabled);
    stack->addWidget(m_optimize);
    stack->addWidget(new QLabel(QStringLiteral("Maximum image width or height")));
    m_size = new QComboBox;
    m_size->addItems(ExportImageChoices::sizeItems());
    // A stored size that is not in the list shows as 2400 px, so accepting the dialog unchanged
    // turns 2000 into 2400.
    m_size->setCurrentIndex(ExportImageChoices::sizeIndex(current));
    stack->addWidget(m_size);
    stack->addWidget(new QLabel(QStringLiteral("JPEG quality")));
    m_quality = new QComboBox;
    m_quality->addItems(ExportImageChoices::qualityItems());
    m_quality->setCurrentIndex(ExportImageChoices::qualityIndex(current));
    stack->addWidget(m_quality);
    layout->addWidget(options);

    auto* buttons = new QDialogButtonBox;
    // The role decides which signal the button box sends: AcceptRole leads to accepted and
    // RejectRole to rejected, and the connections below turn these into the dialog's result.
    m_choose = buttons->addButton(QStringLiteral("Choose Folder…"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_choose->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Reads the widgets as they stand, whatever the dialog's result. Size and quality are passed on
// even when the box is unchecked.
ImageExportOptions ExportOptionsDialog::chosenOptions() const
{
    return ExportImageChoices::options(m_optimize->isChecked(), m_size->currentIndex(),
                                       m_quality->currentIndex());
}

} // namespace tovalen
