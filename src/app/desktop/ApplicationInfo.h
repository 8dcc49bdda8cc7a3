#pragma once

#include <QString>

namespace tovalen {

// The name users see in window titles and alerts.
inline QString applicationDisplayName()
{
    return QStringLiteral("Quenbry Studio");
}

// Sets the application's names; user settings are kept under the organisation "Tovalen".
void configureApplicationIdentity();

} // namespace tovalen
