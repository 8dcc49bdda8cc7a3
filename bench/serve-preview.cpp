// serve-preview PACKAGE: serves the website's first page to a browser, prints its
// address and serves until interrupted (SIGINT or SIGTERM), then removes its snapshot.
#include "DriverSite.h"
#include "preview/BrowserPreviewServer.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <csignal>
#include <iostream>
#include <unistd.h>

namespace {

// Carries a signal into the event loop: onSignal() writes to end 1, and the notifier in main()
// watches end 0. Global because a signal handler receives no context.
int signalPipe[2];

// Few functions may be called in a signal handler; write() is one, Qt's are not. So it only sends
// a byte, and the event loop does the stopping.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QGuiApplication, which picks its platform when constructed. A value already
    // set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::cerr << "usage: serve-preview PACKAGE\n";
        return 2;
    }
    tovalen::Website site;
    try {
        site = tovalen::driver::loadSite(app.arguments()[1]);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    if (site.pages.isEmpty()) {
        std::cerr << "The website has no pages.\n";
        return 1;
    }
    // The pipe must exist before the handlers that write to it are installed.
    if (::pipe(signalPipe) != 0)
        return 1;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    QSocketNotifier stopRequest(signalPipe[0], QSocketNotifier::Read);

    tovalen::BrowserPreviewServer server;
    QObject::connect(&stopRequest, &QSocketNotifier::activated, &app, [&] {
        server.stop();
        app.quit();
    });
    server.open(site, site.pages.first(), [&app](const QUrl& address, std::exception_ptr error) {
        if (!error) {
            std::cout << address.toString().toStdString() << std::endl;
            return;
        }
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& failure) {
            std::cerr << failure.what() << std::endl;
        }
        // exit() has no effect before app.exec() runs. Queued, it waits for the event loop, even
        // if this callback is called earlier.
        QMetaObject::invokeMethod(
            &app, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    });
    return app.exec();
}
