/*
 * Runs a connection test on a worker thread and reports to the object's own thread through queued
 * signals. start launches runOnWorker, which calls the work and turns its end into one outcome.
 * When the work asks about trust, askOnWorker emits the question and sleeps until answerTrust or
 * cancel fills in the shared answer. Both sides reach that answer under its mutex.
 */
#include "publish/ConnectionTestRun.h"

#include "common/CancelledError.h"
#include "common/Error.h"
#include "publish/ConnectionRules.h"
#include "publish/FTPConnectionTest.h"
#include "publish/SFTPConnectionTest.h"

#include <condition_variable>
#include <mutex>
#include <optional>

namespace tovalen {

// The state of one question, guarded by the mutex. A question is open while asking is true and
// answer is empty.
struct ConnectionTestRun::TrustAnswer
{
    std::mutex mutex;
    std::condition_variable answered;
    bool asking = false;
    // Stays set once cancelled, so a question asked later is answered "no" without being shown.
    bool canceled = false;
    std::optional<bool> answer;
};

ConnectionTestRun::ConnectionTestRun(Work work, QObject* parent)
    : QObject(parent), m_work(std::move(work)), m_answer(std::make_shared<TrustAnswer>())
{}

// cancel has to come before join: a worker waiting for an answer would otherwise keep join waiting
// forever.
ConnectionTestRun::~ConnectionTestRun()
{
    cancel();
    if (m_thread.joinable())
        m_thread.join();
}

// The settings are captured by value, since the work runs later and on another thread. The FTP
// test asks no trust question and ignores that argument.
ConnectionTestRun::Work ConnectionTestRun::forConnection(const PublishingConnection& connection,
                                                         const QString& password, const CurlProgram& curl,
                                                         const SFTPProgram& sftp)
{
    if (usesFTPTransport(connection)) {
        return [connection, password, curl](const Trust&, const CancellationToken& cancellation) {
            FTPConnectionTest::run(connection, password, cancellation, curl);
        };
    }
    return [connection, password, sftp](const Trust& trust, const CancellationToken& cancellation) {
        SFTPConnectionTest::run(connection, password, trust, cancellation, sftp);
    };
}

void ConnectionTestRun::start()
{
    // A thread that has finished stays joinable until it is joined, so a run can be started just
    // once.
    if (m_thread.joinable())
        return;
    m_thread = std::thread([this] { runOnWorker(); });
}

void ConnectionTestRun::cancel()
{
    m_cancellation.cancel();
    const std::lock_guard lock(m_answer->mutex);
    m_answer->canceled = true;
    // An answer already given is left alone; askOnWorker looks at canceled again and still returns
    // "no".
    if (m_answer->asking && !m_answer->answer)
        m_answer->answer = false;
    m_answer->answered.notify_all();
}

void ConnectionTestRun::answerTrust(bool trusted)
{
    const std::lock_guard lock(m_answer->mutex);
    // The first answer counts; a second click changes nothing.
    if (!m_answer->asking || m_answer->answer)
        return;
    m_answer->answer = trusted;
    m_answer->answered.notify_all();
}

bool ConnectionTestRun::isAskingTrust() const
{
    const std::lock_guard lock(m_answer->mutex);
    return m_answer->asking && !m_answer->answer;
}

bool ConnectionTestRun::askOnWorker(const QString& question)
{
    std::unique_lock lock(m_answer->mutex);
    if (m_answer->canceled)
        return false;
    m_answer->asking = true;
    // Clears the answer to an earlier question, which would otherwise end the wait at once.
    m_answer->answer.reset();
    // The destructor joins this thread before the object goes, so the queued call
    // always has a living receiver when it is posted.
    QMetaObject::invokeMethod(
        this, [this, question] { Q_EMIT trustQuestion(question); }, Qt::QueuedConnection);
    // Waiting releases the mutex, so the other thread can answer. The condition guards against
    // wake-ups without an answer.
    m_answer->answered.wait(lock, [this] { return m_answer->answer.has_value(); });
    const bool trusted = *m_answer->answer;
    m_answer->asking = false;
    return trusted && !m_answer->canceled;
}

// An exception leaving a thread's function would end the program, so these are turned into
// outcomes.
void ConnectionTestRun::runOnWorker()
{
    ConnectionTestOutcome outcome;
    try {
        m_work([this](const QString& question) { return askOnWorker(question); }, m_cancellation);
    } catch (const CancelledError&) {
        outcome.kind = ConnectionTestOutcome::Kind::Canceled;
    } catch (const Error& error) {
        outcome = {ConnectionTestOutcome::Kind::Failed, error.text()};
    } catch (const std::exception& error) {
        outcome = {ConnectionTestOutcome::Kind::Failed, QString::fromLocal8Bit(error.what())};
    }
    QMetaObject::invokeMethod(
        this, [this, outcome] { Q_EMIT finished(outcome); }, Qt::QueuedConnection);
}

} // namespace tovalen
