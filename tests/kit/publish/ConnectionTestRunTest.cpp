#include "publish/ConnectionTestRun.h"
#include "WaitUntil.h"
#include "common/CancelledError.h"

#include <QStringList>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>

using namespace tovalen;

namespace {

// A run whose work asks one trust question and ends by the answer.
struct TrustingRun
{
    std::atomic<bool> workEnded = false;
    QStringList questions;
    std::optional<ConnectionTestOutcome> outcome;
    std::unique_ptr<ConnectionTestRun> run;

    TrustingRun()
    {
        run = std::make_unique<ConnectionTestRun>(
            [this](const ConnectionTestRun::Trust& trust, const CancellationToken& cancellation) {
                const bool trusted = trust(QStringLiteral("Are you sure you want to continue connecting?"));
                workEnded = true;
                cancellation.throwIfCancelled();
                if (!trusted)
                    throw Error(QStringLiteral("Tovalen.SFTP"), 255, QStringLiteral("Host key refused."));
            });
        QObject::connect(run.get(), &ConnectionTestRun::trustQuestion,
                         [this](const QString& question) { questions.append(question); });
        QObject::connect(run.get(), &ConnectionTestRun::finished,
                         [this](const ConnectionTestOutcome& ended) { outcome = ended; });
        run->start();
    }
};

} // namespace

TEST(ConnectionTestRunTest, TrustQuestionReachesTheMainThreadAndWaitsForItsAnswer)
{
    struct Case
    {
        const char* name;
        std::function<void(ConnectionTestRun&)> answer;
        ConnectionTestOutcome expected;
    };
    const QList<Case> cases = {
        {"trust", [](ConnectionTestRun& run) { run.answerTrust(true); }, {}},
        {"refuse",
         [](ConnectionTestRun& run) { run.answerTrust(false); },
         {ConnectionTestOutcome::Kind::Failed, "Host key refused."}},
        {"cancel", [](ConnectionTestRun& run) { run.cancel(); }, {ConnectionTestOutcome::Kind::Canceled, {}}},
    };
    for (const Case& c : cases) {
        TrustingRun trusting;
        ASSERT_TRUE(test::waitUntil([&] { return trusting.questions.size() == 1; })) << c.name;
        EXPECT_TRUE(trusting.run->isAskingTrust());
        EXPECT_FALSE(trusting.workEnded);
        c.answer(*trusting.run);
        // A second answer to the same question changes nothing.
        trusting.run->answerTrust(true);
        ASSERT_TRUE(test::waitUntil([&] { return trusting.outcome.has_value(); })) << c.name;
        EXPECT_EQ(*trusting.outcome, c.expected) << c.name;
        EXPECT_EQ(trusting.questions, QStringList{"Are you sure you want to continue connecting?"});
    }
}

TEST(ConnectionTestRunTest, DestroyingWhileAskingAnswersNoAndPostsNothing)
{
    auto trusting = std::make_unique<TrustingRun>();
    ASSERT_TRUE(test::waitUntil([&] { return trusting->questions.size() == 1; }));
    trusting->run.reset();
    EXPECT_TRUE(trusting->workEnded);
    QCoreApplication::processEvents();
    EXPECT_FALSE(trusting->outcome.has_value());
}
