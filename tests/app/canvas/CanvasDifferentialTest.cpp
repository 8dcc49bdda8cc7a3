#include "CanvasDifferentialFixture.h"
#include "KeyScriptGenerator.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <iostream>

// The canvas text against a plain Qt text given the same keys: see CanvasDifferential.h
// for what is compared and how the keys the application takes are modelled.
//
// A failure prints the seed (or the case), the check that failed and the script cut
// down to the fewest steps that still fail, in a form that pastes into the table of
// fixed cases. The random run takes from the environment:
//   TOVALEN_CANVAS_DIFFERENTIAL_STEPS          steps in all (3000; 1000 with the sanitizers)
//   TOVALEN_CANVAS_DIFFERENTIAL_FIRST_SEED     the first script's seed (1)
//   TOVALEN_CANVAS_DIFFERENTIAL_SEED           one seed's script alone
//   TOVALEN_CANVAS_DIFFERENTIAL_SCRIPT         with SEED: this script on that seed's text
//   TOVALEN_CANVAS_DIFFERENTIAL_SHRINK_SECONDS how long a failure is shrunk (90)
//   TOVALEN_CANVAS_DIFFERENTIAL_TRACE          prints every step's caret and runs

namespace tovalen {
namespace {

using namespace test;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers make every key several times dearer; fewer steps keep the run in its time.
constexpr qint64 defaultRandomSteps = 1000;
#else
constexpr qint64 defaultRandomSteps = 3000;
#endif
constexpr qint64 defaultFirstSeed = 1;

TEST_F(CanvasDifferentialTest, ScriptsReadBackAsTheyArePrinted)
{
    const QString written = QStringLiteral(
        "Ctrl+Home, Down×18, End, Return, \"Xé漢😀 \\\"q\\\\\", Shift+Return, Ctrl+Shift+Z, Del, PgDown×2, "
        "Ctrl+Backspace, Pause, Long pause, Phone, Tablet, Desktop, Save");
    const KeyScript parsed = script(written);
    ASSERT_EQ(parsed.size(), 1 + 18 + 1 + 1 + 8 + 1 + 1 + 1 + 2 + 1 + 6);
    EXPECT_EQ(parsed[0], KeyStep::press(Qt::Key_Home, Qt::ControlModifier));
    EXPECT_EQ(parsed[18], KeyStep::press(Qt::Key_Down));
    EXPECT_EQ(parsed[22], KeyStep::type(QStringLiteral("é")));
    EXPECT_EQ(parsed[24], KeyStep::type(QStringLiteral("😀")));
    EXPECT_EQ(parsed[26], KeyStep::type(QStringLiteral("\"")));
    EXPECT_EQ(scriptText(parsed), written);
    QString error;
    EXPECT_FALSE(parseScript(QStringLiteral("Ctrl+Home, Sideways"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Sideways")));
    EXPECT_FALSE(parseScript(QStringLiteral("\"open"), &error));
    // Names people write for keys whose portable names are short.
    EXPECT_EQ(script(QStringLiteral("Delete, PageDown, Shift+PageUp")),
              script(QStringLiteral("Del, PgDown, Shift+PgUp")));
}

// Random texts and keys, each script from a seed of its own; the canvas equals the
// twin after every step. TOVALEN_CANVAS_DIFFERENTIAL_STEPS asks for more steps,
// TOVALEN_CANVAS_DIFFERENTIAL_FIRST_SEED for other seeds, and
// TOVALEN_CANVAS_DIFFERENTIAL_SEED replays one seed's script alone, or with
// TOVALEN_CANVAS_DIFFERENTIAL_SCRIPT another script on that seed's text.
TEST_F(CanvasDifferentialTest, RandomKeysKeepTheCanvasEqualToAPlainQtText)
{
    const qint64 onlySeed = environmentNumber("TOVALEN_CANVAS_DIFFERENTIAL_SEED", -1);
    const qint64 budget = environmentNumber("TOVALEN_CANVAS_DIFFERENTIAL_STEPS", defaultRandomSteps);
    const qint64 firstSeed =
        onlySeed >= 0 ? onlySeed
                      : environmentNumber("TOVALEN_CANVAS_DIFFERENTIAL_FIRST_SEED", defaultFirstSeed);
    QElapsedTimer clock;
    clock.start();
    qint64 steps = 0;
    qint64 scripts = 0;
    for (quint64 seed = quint64(firstSeed); onlySeed >= 0 ? scripts < 1 : steps < budget; ++seed) {
        DifferentialCase testCase = KeyScriptGenerator::randomCase(seed);
        if (onlySeed >= 0 && qEnvironmentVariableIsSet("TOVALEN_CANVAS_DIFFERENTIAL_SCRIPT"))
            testCase.steps = script(qEnvironmentVariable("TOVALEN_CANVAS_DIFFERENTIAL_SCRIPT"));
        ++scripts;
        steps += testCase.steps.size();
        if (const std::optional<Divergence> divergence = replayCase(testCase)) {
            ADD_FAILURE()
                << shrunkFailure(
                       testCase, *divergence,
                       QStringLiteral("Seed %1 (TOVALEN_CANVAS_DIFFERENTIAL_SEED=%1 replays it)").arg(seed))
                       .toStdString();
            return;
        }
    }
    std::cout << "[ differential ] " << scripts << " scripts, " << steps << " steps, seeds " << firstSeed
              << " to " << firstSeed + scripts - 1 << ", " << clock.elapsed() / 1000.0 << " s" << std::endl;
}

} // namespace
} // namespace tovalen
