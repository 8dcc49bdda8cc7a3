#pragma once

#include "common/UniqueFd.h"

#include <QObject>

class QSocketNotifier;

namespace tovalen {

// Ends the application's event loop when the process is asked to stop (SIGTERM from
// a logout or `kill`, SIGINT, SIGHUP from a closed terminal), so that the process
// winds down as after the last window closed: the documents go away and with them
// the private copies of the user's images. No question is asked, since nobody may
// be there to answer it and a signal must never leave the process waiting.
//
// One instance at a time, made after the application object; the signals' default
// handling returns when it goes away.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    void arrived();

    UniqueFd m_readEnd;
    UniqueFd m_writeEnd;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace tovalen
