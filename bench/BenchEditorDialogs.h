#pragma once

#include "editor/EditorDialogs.h"

namespace tovalen::bench {

// Panels that are never answered and a browser that never opens: benchmarks ask nothing.
class NoEditorDialogs : public EditorDialogs
{
public:
    std::optional<ImageExportOptions> askExportOptions(QWidget*, const ImageExportOptions&) override
    {
        return {};
    }
    std::optional<QString> chooseExportFolder(QWidget*) override { return {}; }
    bool openInBrowser(const QUrl&) override { return false; }
    void revealFile(const QString&) override {}
};

} // namespace tovalen::bench
