#pragma once

#include "common/CancellationToken.h"
#include "model/PublishingConnection.h"
#include "publish/ConnectionTestOutcome.h"
#include "publish/CurlProgram.h"
#include "publish/SFTPProgram.h"

#include <QObject>
#include <functional>
#include <memory>
#include <thread>

namespace tovalen {

// One connection test on a thread of its own. Made and used on the main thread: its
// end and the server-trust question arrive there as queued signals. The worker that
// asks the question waits for a one-shot answer; cancelling, or destroying the run,
// answers "no", so the main thread never waits for a worker that waits for it.
// Destroying the run cancels it and joins the thread: no signal comes afterwards.
class ConnectionTestRun : public QObject
{
    Q_OBJECT
public:
    using Trust = std::function<bool(const QString& question)>;
    // The test itself, called on the worker thread; throws to fail.
    using Work = std::function<void(const Trust& trust, const CancellationToken& cancellation)>;

    explicit ConnectionTestRun(Work work, QObject* parent = nullptr);
    ~ConnectionTestRun() override;

    // The FTP or SFTP test for the connection, whichever its protocol asks for.
    static Work forConnection(const PublishingConnection& connection, const QString& password,
                              const CurlProgram& curl, const SFTPProgram& sftp);

    void start();
    void cancel();
    // Answers the question that is being asked; ignored when none is.
    void answerTrust(bool trusted);
    bool isAskingTrust() const;

Q_SIGNALS:
    void trustQuestion(const QString& question);
    void finished(const tovalen::ConnectionTestOutcome& outcome);

private:
    struct TrustAnswer;

    void runOnWorker();
    bool askOnWorker(const QString& question);

    Work m_work;
    CancellationToken m_cancellation;
    std::shared_ptr<TrustAnswer> m_answer;
    std::thread m_thread;
};

} // namespace tovalen
