#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

// A real sshd on 127.0.0.1 with a throwaway host key (and a second one, "otherkey",
// to rotate to) and a throwaway user with a password and a home folder holding
// "site". Needs root; skipReason says why it cannot run here, failure why it did not
// start. The user is removed again when the peer goes.
struct SSHServerPeer
{
    QTemporaryDir folder;
    QString user;
    QProcess sshd;
    int port = 0;
    bool userMade = false;
    QString skipReason;
    QString failure;

    SSHServerPeer();
    ~SSHServerPeer();
    SSHServerPeer(const SSHServerPeer&) = delete;
    SSHServerPeer& operator=(const SSHServerPeer&) = delete;

    static QString password() { return QStringLiteral("sftp \"pass\\word\" 1"); }

    QString file(const QString& name) const { return folder.filePath(name); }
    QString home() const { return folder.filePath("home"); }

    void start();
    // Restarts sshd with the named host key; the empty text when it greets.
    QString launch(const QString& key);
    void stop();

    // The answer of launch() when sshd could not bind its port.
    static inline const QString portTaken = QStringLiteral("sshd could not bind its port");

private:
    static int freePort();
    static QString quoted(QString path);
};

#include <gtest/gtest.h>

// A test suite against one shared SSHServerPeer, skipped where it cannot run.
class SSHServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sshServer = new SSHServerPeer;
        sshServer->start();
    }
    static void TearDownTestSuite()
    {
        delete sshServer;
        sshServer = nullptr;
    }
    void SetUp() override
    {
        if (!sshServer->skipReason.isEmpty())
            GTEST_SKIP() << sshServer->skipReason.toStdString();
        ASSERT_TRUE(sshServer->failure.isEmpty()) << sshServer->failure.toStdString();
    }

    static inline SSHServerPeer* sshServer = nullptr;
};
