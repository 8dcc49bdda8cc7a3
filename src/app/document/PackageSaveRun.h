#pragma once

#include "document/FileNode.h"
#include "document/PackageContentsRecord.h"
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
// within the constructor.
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
        // The document's own contents of the package as written: what the next save
        // expects to find there. None when they cannot be told.
        std::optional<PackageContentsRecord> contents;
        // The package's date on the disk once written.
        std::optional<QDateTime> modificationDate;
        // Documents that stopped saves had left hidden, given visible names by this
        // save: the user is told once.
        QStringList recoveredBeside;
        // The file names of pictures found nowhere any more, saved as missing ones.
        QStringList gonePictures;
        // The package no longer held the contents the order expected: nothing was
        // written, and the tree handed over is as it was.
        bool changedOutside = false;
        // What stopped the save, to be rethrown on the main thread; null on success.
        std::exception_ptr failure;
    };
    // Called on the main thread, once, unless `receiver` has gone by then.
    using Finished = std::function<void(Outcome outcome)>;
    // Puts the prepared package on the disk, on the run's thread; tests stand in for
    // the disk with it.
    using DiskWrite = std::function<FileNode::WriteResult(FileNode& package, const QString& path)>;

    struct Order
    {
        Website snapshot;
        // The tree of the document's file, changed in place when it is a package.
        FileNodePtr existing;
        QString path;
        // What the package must still hold for the save to go on, checked before
        // anything is prepared; none to write over whatever it holds. A package that
        // is not there at all is written anew.
        std::optional<PackageContentsRecord> expectedOnDisk;
        // The package's own write when empty.
        DiskWrite diskWrite;
    };

    // Throws std::system_error when no thread can be had; nothing has started then.
    PackageSaveRun(SiteDocument& document, Order order, QObject* receiver, Finished finished);
    PackageSaveRun(const PackageSaveRun&) = delete;
    PackageSaveRun& operator=(const PackageSaveRun&) = delete;
    // Returns once the package is on the disk (or the save has failed); the outcome
    // still arrives through the event loop.
    ~PackageSaveRun();

private:
    std::thread m_thread;
};

} // namespace tovalen
