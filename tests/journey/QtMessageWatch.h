#pragma once

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>

namespace tovalen::test {

// Collects every Qt warning, critical and fatal message of the process, except the
// few start-up lines listed in allowed(), so that the journey fails on a broken
// connection, a recursive repaint or a layout loop wherever it happens. Installed
// before the application object, for the whole process.
class QtMessageWatch
{
public:
    QtMessageWatch() { s_previous = qInstallMessageHandler(&QtMessageWatch::handle); }
    ~QtMessageWatch() { qInstallMessageHandler(s_previous); }
    QtMessageWatch(const QtMessageWatch&) = delete;
    QtMessageWatch& operator=(const QtMessageWatch&) = delete;

    // The messages caught since the last call.
    static QStringList take()
    {
        const QMutexLocker lock(&s_mutex);
        return std::exchange(s_caught, {});
    }

private:
    // Messages that are no fault of the application, each with its reason. None is
    // needed on this machine: under Xvfb the web engine's start-up notes (the sandbox
    // turned off for root, the GL fallback) are written by Chromium straight to
    // stderr, and its "qt.webenginecontext" summary is an info message, so neither
    // reaches this handler as a warning. Add a line here only with its reason.
    static bool allowed(const QString& message)
    {
        static const QList<QRegularExpression> known;
        return std::any_of(known.cbegin(), known.cend(), [&message](const QRegularExpression& line) {
            return line.match(message).hasMatch();
        });
    }

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (s_previous)
            s_previous(type, context, message);
        if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg)
            return;
        if (allowed(message))
            return;
        const QMutexLocker lock(&s_mutex);
        s_caught.append(message);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_caught;
};

} // namespace tovalen::test
