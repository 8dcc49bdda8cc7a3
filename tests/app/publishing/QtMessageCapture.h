/*
 * Records Qt messages in a list while an object of the class lives, and puts the earlier handler
 * back when it ends. The list and the earlier handler are static, so only one capture may live at
 * a time.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tovalen::test {

// Every Qt message printed while it lives, passed on to the handler before it.
class QtMessageCapture
{
public:
    QtMessageCapture()
    {
        // The list outlives the object, so what an earlier capture left is dropped.
        messages().clear();
        s_previous = qInstallMessageHandler(&QtMessageCapture::handle);
    }
    ~QtMessageCapture() { qInstallMessageHandler(s_previous); }
    QtMessageCapture(const QtMessageCapture&) = delete;
    QtMessageCapture& operator=(const QtMessageCapture&) = delete;

    static QStringList& messages()
    {
        static QStringList list;
        return list;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        messages().append(message);
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace tovalen::test
