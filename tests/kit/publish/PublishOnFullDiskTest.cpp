// Staging, the history and a whole publish on a full disk: each fails with the
// cause, leaves the previous files byte for byte, and nothing is uploaded. The disk
// is made "full" for a forked child by a file size limit.
#include "ExampleConnection.h"
#include "SessionEvents.h"
#include "TemporaryHome.h"

#include "FileSizeLimitedChild.h"
#include "common/CancellationToken.h"
#include "common/Error.h"
#include "common/FileWriting.h"
#include "publish/PublishHistory.h"
#include "publish/PublishPlan.h"
#include "publish/PublishSession.h"
#include "publish/PublishStaging.h"
#include "publish/PublishUpload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tovalen;
using tovalen::test::runUntil;
using tovalen::test::runWithFileSizeLimit;
using tovalen::test::unreachableFtps;

namespace {

// Below the size of every staged file and history written here.
constexpr rlim_t fileSizeLimit = 64;

// A site whose page and stylesheet are a few KiB: small enough for any write buffer.
Website publishableSite()
{
    Website site;
    site.publishingConnection = unreachableFtps();
    Component text(ComponentKind::Text);
    text.content = QStringLiteral("Opening hours: Monday to Friday.");
    Section section;
    section.components.append(text);
    site.pages.first().sections.append(section);
    return site;
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

class PublishOnFullDisk : public ::testing::Test
{
protected:
    TemporaryHome home;
    QTemporaryDir temporary;
    QTemporaryDir uploaderFolder;
    QByteArray previousTemp = qgetenv("TMPDIR");
    CurlProgram uploader;

    void SetUp() override
    {
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
        // The stand-in for curl only leaves a mark that it ran: an empty file, which
        // the size limit allows.
        uploader.executable = uploaderFolder.filePath(QStringLiteral("curl"));
        FileWriteOptions executable;
        executable.newFileMode = 0700;
        writeNewFile(
            uploader.executable,
            QByteArray("#!/bin/sh\ncat > /dev/null\n: > '" + QFile::encodeName(uploadMark()) + "'\n"),
            executable);
    }
    void TearDown() override { qputenv("TMPDIR", previousTemp); }

    QString uploadMark() const { return uploaderFolder.filePath(QStringLiteral("uploaded")); }
    bool uploaded() const { return QFileInfo::exists(uploadMark()); }
};

} // namespace

TEST_F(PublishOnFullDisk, StagingFailsWithTheCauseAndLeavesNoFolder)
{
    const QString error = runWithFileSizeLimit(fileSizeLimit, [] {
        try {
            PublishStaging::run(publishableSite(), PublishStaging::rendererExport(), CancellationToken());
        } catch (const Error& error) {
            return error.text();
        }
        return QString();
    });
    EXPECT_TRUE(error.contains(u"couldn’t be saved: File too large")) << error.toStdString();
    EXPECT_EQ(entriesOf(temporary.path()), QStringList());
}

TEST_F(PublishOnFullDisk, AHistoryThatCannotBeWrittenStopsTheRunBeforeAnyUpload)
{
    PublishHistoryMap history;
    history.insert(QStringLiteral("index.html"), QString(64, u'a'));
    history.insert(QStringLiteral("styles.css"), QString(64, u'b'));
    PublishHistory::save(history, unreachableFtps());
    // The run takes the lock first; its file stays, as after every run.
    PublishHistory::lock(unreachableFtps()).release();
    const QString location = PublishHistory::url(unreachableFtps());
    const QByteArray before = contentsOf(location);
    const QStringList historyFolder = entriesOf(QFileInfo(location).path());

    QTemporaryDir staged;
    writeNewFile(staged.filePath(QStringLiteral("index.html")), "<h1>Changed</h1>");
    PublishUpload::Inputs inputs;
    inputs.connection = unreachableFtps();
    inputs.password = QStringLiteral("secret");
    inputs.backupBeforeUpload = false;
    inputs.folder = staged.path();
    inputs.uploadList = PublishPlan::files(staged.path());
    inputs.preparedPaths = {QStringLiteral("index.html")};
    inputs.program = uploader;
    const QString error = runWithFileSizeLimit(fileSizeLimit, [&] {
        try {
            PublishUpload::run(inputs, PublishUpload::Report(), CancellationToken());
        } catch (const Error& error) {
            return error.text();
        }
        return QString();
    });

    EXPECT_TRUE(error.contains(u"couldn’t be saved: File too large")) << error.toStdString();
    EXPECT_FALSE(uploaded());
    EXPECT_EQ(contentsOf(location), before);
    EXPECT_EQ(entriesOf(QFileInfo(location).path()), historyFolder);
}

TEST_F(PublishOnFullDisk, APublishStopsBeforeUploadingWhenTheStagedSiteCannotBeWritten)
{
    const QString status = runWithFileSizeLimit(fileSizeLimit, [this] {
        PublishSession session(publishableSite(), PublishStaging::rendererExport(), uploader);
        session.setBackupBeforeUpload(false);
        session.setPassword(QStringLiteral("secret"));
        runUntil(session, &PublishSession::preparationEnded, [&] { session.prepare(); });
        // What the sheet's Publish Now does; with nothing staged it must not start.
        session.publish();
        if (session.state().uploading)
            runUntil(session, &PublishSession::runEnded, [] {});
        return session.state().status;
    });

    EXPECT_TRUE(status.startsWith(u"Could not prepare publishing: ")) << status.toStdString();
    EXPECT_TRUE(status.contains(u"File too large")) << status.toStdString();
    EXPECT_FALSE(uploaded());
    EXPECT_EQ(entriesOf(temporary.path()), QStringList());
}
