#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovalen::test {

// A temporary folder with small helpers to lay out files in it.
class DiskFixture : public ::testing::Test
{
protected:
    QString path(const QString& relative) const { return folder.filePath(relative); }

    void writeFile(const QString& relative, const QByteArray& contents) const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(contents), contents.size());
    }

    void makeFolder(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(path(relative))); }

    void makeLink(const QString& target, const QString& relative) const
    {
        ASSERT_EQ(
            ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path(relative)).constData()),
            0);
    }

    QByteArray readFile(const QString& relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A file of `size` bytes that takes (almost) no room on disk: all of it is a hole.
    void makeSparseFile(const QString& relative, qint64 size) const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(::ftruncate(file.handle(), off_t(size)), 0);
    }

    // The inode number: a file replaced by a write gets a new one.
    quint64 fileNumber(const QString& relative) const
    {
        struct stat info = {};
        return ::lstat(QFile::encodeName(path(relative)).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
    }

    // Touches a probe file until the file system's clock has moved past `time`. File
    // times advance in clock ticks of a few milliseconds: a change within the tick of
    // an item's last change would carry the very same times.
    bool waitForTheNextFileTimeTick(const timespec& time) const
    {
        const QByteArray probe = QFile::encodeName(path("probe"));
        for (int attempt = 0; attempt < 100000; ++attempt) {
            ::unlink(probe.constData());
            const int file = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (file < 0)
                return false;
            ::close(file);
            struct stat info = {};
            if (::stat(probe.constData(), &info) != 0)
                return false;
            ::unlink(probe.constData());
            if (info.st_ctim.tv_sec != time.tv_sec || info.st_ctim.tv_nsec != time.tv_nsec)
                return true;
        }
        return false;
    }

    QTemporaryDir temporary;
    QDir folder{temporary.path()};
};

} // namespace tovalen::test
