#pragma once

#include "common/UniqueFd.h"

#include <QObject>

#include <chrono>
#include <memory>

class QSocketNotifier;

namespace tovalen {

class StopSignalWatchdog;

// Ends the application's event loop when the process is asked to stop (SIGTERM from
// a logout or `kill`, SIGINT, SIGHUP from a closed terminal), so that the process
// winds down as after the last window closed: the documents go away and with them
// the private copies of the user's images. No question is asked, since nobody may
// be there to answer it and a signal must never leave the process waiting.
// When the event loop is too busy to take the signal within `answerLimit`, the
// process ends without it: nothing saved, the image copies removed.
//
// One instance at a time, made after the application object; the signals' default
// handling returns when it goes away.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds answerLimit{2000};

    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    void arrived();

    UniqueFd m_readEnd;
    UniqueFd m_writeEnd;
    QSocketNotifier* m_notifier = nullptr;
    std::unique_ptr<StopSignalWatchdog> m_watchdog;
};

} // namespace tovalen
