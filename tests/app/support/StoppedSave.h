#pragma once

#include "document/WebsiteArchive.h"

#include "../../kit/document/RenameExchangeRefusal.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace tovalen::test {

// A website titled `title`, as the documents a stopped save leaves behind are told apart.
inline Website titled(const QString& title)
{
    Website site;
    site.version = 1;
    site.title = title;
    return site;
}

// Puts `contents` in the file at `path`, as another program or the user would.
inline void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(contents), contents.size());
}

// Saves `site` as a new package over the document at `document` in a child process,
// on a file system that exchanges two names or on one that cannot, and stops the
// child dead, as a crash would, once the old document has left the name: set aside
// (the name is then empty) or exchanged with the new package. Returns whether it
// stopped there.
inline bool stopASaveOnceTheOldDocumentLeftItsName(const Website& site, const QString& document,
                                                   bool exchangesNames)
{
    if (!QFileInfo(document).isFile())
        return false;
    const FileNodePtr edited = WebsiteArchive::write(site, nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (!exchangesNames && !refuseRenameExchange())
            ::_exit(3);
        try {
            edited->write(document, [&](const QString&) {
                if (!QFileInfo(document).isFile())
                    ::_exit(0);
            });
        } catch (...) {
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace tovalen::test
