// A publish run as the application makes it (the lock, the history, one curl run per
// file), in a process of its own, so that a test can end it as abruptly as the
// application can be ended. It publishes every file of a staged folder, without a
// backup, to the FTP test server's user "web" on 127.0.0.1 over plain FTP.
//
// Usage: publish_run_process PORT REMOTE-FOLDER STAGED-FOLDER, the password on
// standard input. The history and the lock are found where the test processes keep
// them: in the test-mode folders of the inherited home.
#include "common/Error.h"
#include "publish/PublishPlan.h"
#include "publish/PublishUpload.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTextStream>

#include <cstdio>

using namespace tovalen;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: publish_run_process PORT REMOTE-FOLDER STAGED-FOLDER\n", stderr);
        return 2;
    }
    PublishUpload::Inputs inputs;
    inputs.connection = PublishingConnection(QStringLiteral("ftp"));
    inputs.connection.host = QStringLiteral("127.0.0.1");
    inputs.connection.port = arguments[1].toLongLong();
    inputs.connection.username = QStringLiteral("web");
    inputs.connection.remoteFolder = arguments[2];
    inputs.password = QTextStream(stdin).readLine();
    inputs.backupBeforeUpload = false;
    inputs.folder = arguments[3];
    try {
        inputs.uploadList = PublishPlan::files(inputs.folder);
        for (const PublishFile& file : inputs.uploadList)
            inputs.preparedPaths << file.path;
        PublishUpload::run(inputs, PublishUpload::Report(), CancellationToken());
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 1;
    }
    return 0;
}
