#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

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
    // Lines the web engine prints while it starts on a machine without a GPU and as
    // root; neither is a fault of the application.
    static bool allowed(const QString& message)
    {
        static const QRegularExpression known[] = {
            // Chromium's own GPU process finds no hardware GL under Xvfb and falls back
            // to software drawing.
            QRegularExpression(QStringLiteral("Failed to (create|make current|initialize).*(GL|EGL|GBM)")),
            // The sandbox is off on purpose: the tests run as root, where it cannot start.
            QRegularExpression(QStringLiteral("[Ss]andbox")),
        };
        for (const QRegularExpression& pattern : known) {
            if (pattern.match(message).hasMatch())
                return true;
        }
        return false;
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
