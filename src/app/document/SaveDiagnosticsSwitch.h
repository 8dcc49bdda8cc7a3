#pragma once

#include <QObject>

namespace tovalen {

// The stored "record save diagnostics" setting, with one notifier for the whole
// application so that the menu item of every window follows a change at once.
class SaveDiagnosticsSwitch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool isOn() const;
    void setOn(bool on);

Q_SIGNALS:
    void changed(bool on);
};

} // namespace tovalen
