#pragma once

#include "EditorTestSupport.h"

#include "window/CanvasColumn.h"
#include "window/EditorContent.h"

#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace tovalen::test {

// Fails the test on any Qt warning printed while it lives.
class QtWarningGuard
{
public:
    QtWarningGuard() { m_previous = qInstallMessageHandler(&QtWarningGuard::handle); }
    ~QtWarningGuard()
    {
        qInstallMessageHandler(m_previous);
        const QStringList caught = std::exchange(warnings(), {});
        for (const QString& warning : caught)
            ADD_FAILURE() << "Qt warning: " << warning.toStdString();
    }

private:
    static QStringList& warnings()
    {
        static QStringList list;
        return list;
    }
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // The offscreen platform notes each window feature it lacks; that is its own
        // limitation, not a fault of what runs on it.
        if (message.startsWith(QLatin1String("This plugin does not support")))
            return;
        if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
            warnings().append(message);
    }
    QtMessageHandler m_previous = nullptr;
};

// A canvas that draws nothing, so tests of the other columns need no web engine.
class StubCanvasColumn : public CanvasColumn
{
public:
    using CanvasColumn::CanvasColumn;
    void setIssueComponentIDs(const QSet<QUuid>& ids) override
    {
        issueComponentIDs = ids;
        ++issueUpdates;
    }
    TextFormattingTarget* textFormattingTarget() const override { return target; }
    void resignTextEditing() override { ++resignations; }

    QSet<QUuid> issueComponentIDs;
    int issueUpdates = 0;
    int resignations = 0;
    TextFormattingTarget* target = nullptr;
};

// An editor harness with its window content, shown offscreen.
struct EditorWindowHarness : EditorHarness
{
    std::unique_ptr<EditorContent> content;

    explicit EditorWindowHarness(Website site = SampleEditorSite().site,
                                 EditorView::Services services = {noExport(), {}})
        : EditorHarness(std::move(site), std::move(services))
    {
        content = std::make_unique<EditorContent>(
            *view, [](EditorView& editor) -> CanvasColumn* { return new StubCanvasColumn(editor); });
        content->resize(1280, 800);
        content->show();
    }
    ~EditorWindowHarness() { content.reset(); }

    StubCanvasColumn& canvas() const { return *static_cast<StubCanvasColumn*>(content->canvas()); }
};

} // namespace tovalen::test
