#pragma once

// What the benchmarks of the editor's windows share: panels that answer nothing,
// and a main() on the offscreen platform.
#include "editor/EditorDialogs.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

namespace tovalen::bench {

class NoEditorDialogs : public EditorDialogs
{
public:
    std::optional<ImageExportOptions> askExportOptions(QWidget*, const ImageExportOptions&) override
    {
        return {};
    }
    std::optional<QString> chooseExportFolder(QWidget*) override { return {}; }
    QStringList chooseImageFiles(QWidget*) override { return {}; }
    std::optional<QString> chooseImageFile(QWidget*) override { return {}; }
    bool openInBrowser(const QUrl&) override { return false; }
    bool revealFile(const QString&) override { return false; }
};

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The offscreen platform notes each window feature it lacks; nothing to report.
inline void quietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    qt_message_output(type, context, message);
}

// Runs the registered benchmarks in an application on the offscreen platform.
inline int runWidgetBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    qInstallMessageHandler(quietPlatformNotes);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace tovalen::bench
