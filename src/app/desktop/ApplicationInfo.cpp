/*
 * Gives Qt the application's names and version, which other Qt classes then read as defaults,
 * QSettings among them.
 */
#include "desktop/ApplicationInfo.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace tovalen {

void configureApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tovalen"));
    QCoreApplication::setApplicationName(QStringLiteral("Tovalen"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOVALEN_VERSION));
    QGuiApplication::setApplicationDisplayName(applicationDisplayName());
    // The desktop entry's name without its ".desktop" suffix, as Qt expects it.
    QGuiApplication::setDesktopFileName(QStringLiteral("tovalen"));
}

} // namespace tovalen
