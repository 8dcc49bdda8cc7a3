#pragma once

#include "CanvasDifferential.h"
#include "CanvasTestSupport.h"
#include "DifferentialShrinker.h"
#include "ShellTestSupport.h"
#include "shell/DocumentController.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>

namespace tovalen::test {

// A number the environment gives for `name`, or `otherwise`.
inline qint64 environmentNumber(const char* name, qint64 otherwise)
{
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? value : otherwise;
}

// Shrinking a failure replays it many times; it stops trying after this long, or
// after TOVALEN_CANVAS_DIFFERENTIAL_SHRINK_SECONDS.
constexpr qint64 defaultShrinkingSeconds = 90;

inline QString describe(const DifferentialCase& testCase)
{
    const QString& content = testCase.text.content;
    return QStringLiteral("a text of %1 units in %2 paragraphs with %3 runs%4%5, clicked at (%6, %7)")
        .arg(content.size())
        .arg(content.count(u'\n') - content.count(QStringLiteral("\r\n")) + content.count(u'\r') +
             content.count(QChar::ParagraphSeparator) + 1)
        .arg(testCase.text.runs.value_or(TextRuns()).size())
        .arg(testCase.text.headingAbove ? QStringLiteral(", a heading above") : QString(),
             testCase.text.buttonBelow ? QStringLiteral(", a button below") : QString())
        .arg(testCase.click.x())
        .arg(testCase.click.y());
}

inline QString stepText(const KeyScript& steps, qsizetype index)
{
    if (index < 0)
        return QStringLiteral("the click into the text");
    if (index >= steps.size())
        return QStringLiteral("the save after the last step");
    return QStringLiteral("step %1 (%2)").arg(index + 1).arg(scriptText({steps[index]}));
}

inline QString failureText(const DifferentialCase& testCase, const Divergence& divergence)
{
    return QStringLiteral("%1 fails after %2:\n    %3")
        .arg(checkName(divergence.check), stepText(testCase.steps, divergence.step), divergence.detail);
}

// A new document controller whose windows open packages from a folder of their own.
class CanvasDifferentialTest : public ::testing::Test
{
protected:
    // Before the warning guard listens.
    static void SetUpTestSuite() { startWebEngineOnce(); }

    CanvasDifferentialTest()
    {
        auto fake = std::make_unique<FakeDialogs>();
        fake->unsavedAnswer = DocumentDialogs::UnsavedChangesAnswer::DontSave;
        controller = std::make_unique<DocumentController>(std::move(fake), idleTimers());
    }

    std::optional<Divergence> replayCase(const DifferentialCase& testCase)
    {
        return replay(*controller, folder.path(), testCase);
    }

    // The failure with where it comes from and its script cut down to what makes it
    // fail. Where it comes from is said at once, in case the shrinking is cut short.
    QString shrunkFailure(const DifferentialCase& testCase, const Divergence& divergence,
                          const QString& origin)
    {
        std::cout << "[ differential ] " << origin.toStdString() << ": "
                  << failureText(testCase, divergence).toStdString() << "\n[ differential ] shrinking…"
                  << std::endl;
        const qint64 seconds =
            environmentNumber("TOVALEN_CANVAS_DIFFERENTIAL_SHRINK_SECONDS", defaultShrinkingSeconds);
        const ShrunkCase shrunk = shrink([this](const DifferentialCase& tried) { return replayCase(tried); },
                                         testCase, divergence, QDeadlineTimer(std::chrono::seconds(seconds)));
        return QStringLiteral(
                   "%1, %2\n%3\nShrunk in %4 replays%5 to %6 steps:\n    %7\n%8\nThe whole script:\n    %9")
            .arg(origin, describe(testCase), failureText(testCase, divergence))
            .arg(shrunk.replays)
            .arg(shrunk.unfinished ? QStringLiteral(" (the time ran out)") : QString())
            .arg(shrunk.testCase.steps.size())
            .arg(scriptText(shrunk.testCase.steps), failureText(shrunk.testCase, shrunk.divergence),
                 scriptText(testCase.steps));
    }

    QtWarningGuard warnings;
    QTemporaryDir folder;
    std::unique_ptr<DocumentController> controller;
};

} // namespace tovalen::test
