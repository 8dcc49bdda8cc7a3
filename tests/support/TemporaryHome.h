#pragma once

#include <QByteArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>

// Points the home folder, and with it the test-mode Application Support folder, at
// a fresh temporary folder for as long as the object lives.
class TemporaryHome
{
public:
    TemporaryHome() : m_previous(qgetenv("HOME")) { qputenv("HOME", m_folder.path().toUtf8()); }
    ~TemporaryHome() { qputenv("HOME", m_previous); }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    QString path() const { return m_folder.path(); }
    static QString applicationSupport()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    }

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
};
