/*
 * Reads the switch from the stored settings at each call, keeping no copy, and announces a change
 * only after storing it.
 */
#include "document/SaveDiagnosticsSwitch.h"

#include "document/SaveDiagnosticHistory.h"

#include <QSettings>

namespace tovalen {

bool SaveDiagnosticsSwitch::isOn() const
{
    return SaveDiagnosticHistory::storedRecordingSwitch();
}

void SaveDiagnosticsSwitch::setOn(bool on)
{
    if (on == isOn())
        return;
    QSettings().setValue(SaveDiagnosticHistory::recordingSettingKey, on);
    Q_EMIT changed(on);
}

} // namespace tovalen
