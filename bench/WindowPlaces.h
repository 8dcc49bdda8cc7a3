#pragma once

// Where parts of the document window are, for a benchmark that clicks into the real
// application from outside: a process of the benchmark itself shows the same window
// over the same documents on the same X server, as the application does, and prints
// the places of the parts the benchmark asks for in window coordinates.
#include "ApplicationProcess.h"
#include "PixelRect.h"

#include "desktop/ApplicationInfo.h"
#include "shell/ApplicationStart.h"
#include "shell/DocumentController.h"
#include "shell/StandardDocumentDialogs.h"
#include "window/DocumentWindow.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace tovalen::bench {

// The first argument that makes the benchmark's process the one that shows the window.
inline constexpr char windowPlacesFlag[] = "--window-places";

// Parts by name; "window" is the whole window.
using WindowPlaces = QMap<QString, PixelRect>;

inline PixelRect placeIn(const QWidget& widget, const QWidget& window)
{
    const QPoint origin = widget.mapTo(&window, QPoint(0, 0));
    return {origin.x(), origin.y(), widget.width(), widget.height()};
}

// Whether the application's window, `shown` on the screen, has the size of `window`,
// the same window as a process of the benchmark showed it: the places found there hold
// in it only then. Says on the standard error when not.
inline bool sizedAsShownBefore(const PixelRect& shown, const PixelRect& window)
{
    if (shown.width == window.width && shown.height == window.height)
        return true;
    std::fprintf(stderr, "the window is %dx%d, not %dx%d as shown before\n", shown.width, shown.height,
                 window.width, window.height);
    return false;
}

// In the process started with windowPlacesFlag followed by the application's
// arguments: shows the window, lets it settle and prints what `find` gives. The exit
// code says whether the window showed and `find` found every part it looked for.
inline int printWindowPlaces(int argc, char** argv,
                             const std::function<std::optional<WindowPlaces>(DocumentWindow&)>& find)
{
    prepareBeforeApplicationObject();
    QApplication application(argc, argv);
    configureApplicationIdentity();
    DocumentController documents(std::make_unique<StandardDocumentDialogs>());
    documents.openAtLaunch(application.arguments().mid(2));
    DocumentWindow* window = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* document = qobject_cast<DocumentWindow*>(widget); document && document->isVisible())
                window = document;
        return window != nullptr;
    });
    if (!shown || !QTest::qWaitForWindowExposed(window))
        return 1;
    QTest::qWait(500);
    std::optional<WindowPlaces> places = find(*window);
    if (!places)
        return 2;
    places->insert(QStringLiteral("window"), placeIn(*window, *window));
    for (auto place = places->cbegin(); place != places->cend(); ++place)
        std::printf("%s %d %d %d %d\n", qPrintable(place.key()), place->x, place->y, place->width,
                    place->height);
    std::fflush(stdout);
    return 0;
}

// In the benchmark: the places the process of this program started with `arguments`
// printed, or none when it could not show the window or find its parts.
inline std::optional<WindowPlaces> windowPlaces(const QStringList& arguments)
{
    QTemporaryDir home;
    QProcess child;
    child.setProcessEnvironment(freshHomeEnvironment(home.path()));
    // What it says of parts it could not find shows with the benchmark's own messages.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QString::fromLatin1(windowPlacesFlag)} + arguments);
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    WindowPlaces places;
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 5)
            places.insert(QString::fromUtf8(parts[0]),
                          PixelRect{parts[1].toInt(), parts[2].toInt(), parts[3].toInt(), parts[4].toInt()});
    }
    if (!places.contains(QStringLiteral("window")))
        return std::nullopt;
    return places;
}

} // namespace tovalen::bench
