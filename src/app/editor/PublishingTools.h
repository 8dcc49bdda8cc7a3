#pragma once

#include "desktop/DesktopOpener.h"
#include "publish/ConnectionTestRun.h"
#include "publish/CurlProgram.h"
#include "publish/PasswordKeyring.h"
#include "publish/PublishStaging.h"
#include "publish/SFTPProgram.h"

#include <QUrl>
#include <functional>

namespace tovalen {

// What the publishing sheets run and where they keep passwords. The defaults are
// the application's; tests replace them. Never read from the environment or settings.
struct PublishingTools
{
    CurlProgram curl;
    SFTPProgram sftp;
    PasswordKeyring keyring = PasswordKeyring::system();
    // Writes the staged copy of the website that a publish uploads.
    PublishStaging::Exporter exporter = PublishStaging::rendererExport();
    // The desktop's browser and file manager, used where the three below are empty.
    DesktopOpener opener;
    // Opens an http or https address in the browser, answering whether it could.
    std::function<bool(const QUrl& address)> openAddress;
    // Opens a folder in the file manager, answering whether it could.
    std::function<bool(const QString& folder)> openFolder;
    // Shows an item selected in the file manager, answering whether it could.
    std::function<bool(const QString& item)> revealItem;
    // Empty: the FTP or SFTP test of the connection with the two programs above.
    std::function<ConnectionTestRun::Work(const PublishingConnection& connection, const QString& password)>
        connectionTest;
};

} // namespace tovalen
