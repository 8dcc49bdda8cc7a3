#pragma once

#include <QString>
#include <QUrl>

#include <chrono>

namespace tovalen {

// Opens addresses and folders and shows files the way the desktop does, and says
// whether that worked: Qt's own opener answers true even when the desktop's
// program failed, so the user would be told nothing while nothing happens.
class DesktopOpener
{
public:
    // `command` is run with the folder or address as its one argument and exits
    // with status 0 when it could open it, as xdg-open does. `askFileManager`:
    // whether a reveal first asks the session bus's file manager to select the item.
    explicit DesktopOpener(QString command, bool askFileManager = true);
    // The desktop's own: xdg-open, and the file manager on the session bus.
    DesktopOpener() : DesktopOpener(QStringLiteral("xdg-open")) {}

    // http, https and mailto addresses only.
    bool openAddress(const QUrl& address) const;
    bool openFolder(const QString& folder) const;
    // Selects the item in a file manager window where the desktop offers one;
    // otherwise opens the folder that holds it.
    bool reveal(const QString& item) const;

    // How long an opener that has not ended is waited for; one still running then
    // is taken to have started the program it opens with (some stay with it).
    static constexpr std::chrono::milliseconds patience{5000};

private:
    bool run(const QString& argument) const;

    QString m_command;
    bool m_askFileManager;
};

} // namespace tovalen
