#pragma once

#include "document/FileNode.h"
#include "model/Website.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>
#include <optional>
#include <thread>

namespace tovalen {

class SiteDocument;

// One save of a document's package, from a snapshot already taken on the main
// thread. The package is made from the snapshot and written to the disk on a thread
// of its own, so that the window answers throughout however large the site; the
// outcome comes back to the main thread through `receiver`'s event loop, never
// within start().
//
// The tree handed over belongs to the run until it has finished: nothing else may
// read or change it meanwhile. The document must outlive the run; destroying a run
// waits for its writing to end, so that a window closed or a process ending during a
// save leaves the whole file, never part of it.
class PackageSaveRun
{
public:
    struct Outcome
    {
        // The package as written, which the next save changes in place; null on failure.
        FileNodePtr tree;
        // The package's date on the disk once written.
        std::optional<QDateTime> modificationDate;
        // Documents that stopped saves had left hidden, given visible names by this
        // save: the user is told once.
        QStringList recoveredBeside;
        // The file names of pictures found nowhere any more, saved as missing ones.
        QStringList gonePictures;
        // What stopped the save, to be rethrown on the main thread; null on success.
        std::exception_ptr failure;
    };
    // Called on the main thread, once, unless `receiver` has gone by then.
    using Finished = std::function<void(Outcome outcome)>;

    PackageSaveRun(SiteDocument& document, Website snapshot, FileNodePtr existing, QString path,
                   QObject* receiver, Finished finished);
    PackageSaveRun(const PackageSaveRun&) = delete;
    PackageSaveRun& operator=(const PackageSaveRun&) = delete;
    ~PackageSaveRun();

    // Returns once the package is on the disk (or the save has failed); the outcome
    // still arrives through the event loop.
    void waitUntilWritten();

private:
    std::thread m_thread;
};

} // namespace tovalen
