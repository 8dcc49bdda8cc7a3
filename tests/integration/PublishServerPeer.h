#pragma once

#include "model/PublishingConnection.h"
#include "publish/CurlProgram.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The transfer tests' FTP server for the publish tests (publish_ftp_server.py):
// explicit and implicit FTPS, plain FTP and a slow plain listener, one user "web"
// whose home is home(), a log of every command, and optionally name listings
// without dot-files.
class PublishServerPeer
{
public:
    explicit PublishServerPeer(bool hideDotFiles);
    ~PublishServerPeer();
    PublishServerPeer(const PublishServerPeer&) = delete;
    PublishServerPeer& operator=(const PublishServerPeer&) = delete;

    // Set when a program is missing (skip) or the server did not start (fail).
    QString skipReason;
    QString failure;

    QString home() const { return m_folder.filePath(QStringLiteral("home")); }
    // "ftps", "ftps-implicit", "ftp" or "slow" (plain FTP, uploads at 4 KiB/s).
    tovalen::PublishingConnection connection(const QString& remoteFolder,
                                             const QString& listener = QStringLiteral("ftps")) const;
    tovalen::CurlProgram trusting() const;
    static QString password() { return QStringLiteral("pw \"q\""); }

    // The commands received since the last clearLog(), such as "STOR index.html".
    QStringList log() const;
    QStringList commands(const QString& verb) const;
    void clearLog();

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    QMap<QString, int> m_ports;
};

#include <gtest/gtest.h>

// A test suite against one shared PublishServerPeer (dot-files hidden from name
// listings); each test works in a remote folder named after itself.
class PublishServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = new PublishServerPeer(true); }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        if (!server->skipReason.isEmpty())
            GTEST_SKIP() << server->skipReason.toStdString();
        ASSERT_TRUE(server->failure.isEmpty()) << server->failure.toStdString();
        remoteFolder = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        server->clearLog();
    }

    static inline PublishServerPeer* server = nullptr;
    QString remoteFolder;
};
