#pragma once

#include "model/ImageExportOptions.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class QWidget;

namespace tovalen {

// The panels and outside programs an editor window uses, behind one interface so
// that tests answer them without a modal dialog or a browser.
class EditorDialogs
{
public:
    virtual ~EditorDialogs() = default;

    // The export options question opened at `current`; none when cancelled.
    virtual std::optional<ImageExportOptions> askExportOptions(QWidget* parent,
                                                               const ImageExportOptions& current) = 0;
    // The folder to export into; none when cancelled.
    virtual std::optional<QString> chooseExportFolder(QWidget* parent) = 0;
    // PNG or JPEG files to import into the image library; empty when cancelled.
    virtual QStringList chooseImageFiles(QWidget* parent) = 0;
    // One PNG or JPEG file for an image component; none when cancelled.
    virtual std::optional<QString> chooseImageFile(QWidget* parent) = 0;
    // Opens an address in the default browser; false when that failed.
    virtual bool openInBrowser(const QUrl& address) = 0;
    // Shows a written folder or file in the file manager; false when that failed.
    virtual bool revealFile(const QString& path) = 0;
};

} // namespace tovalen
