#include "document/PackageSaveRun.h"

#include "document/SiteDocument.h"
#include "document/WebsiteArchive.h"

namespace tovalen {

PackageSaveRun::PackageSaveRun(SiteDocument& document, Website snapshot, FileNodePtr existing, QString path,
                               QObject* receiver, Finished finished)
{
    m_thread = std::thread([&document, snapshot = std::move(snapshot), existing = std::move(existing),
                            path = std::move(path), receiver = QPointer<QObject>(receiver),
                            finished = std::move(finished)]() mutable {
        Outcome outcome;
        try {
            // The document's own steps of a save (its diagnostics and its reconciler
            // lock for themselves), then the disk.
            FileNodePtr tree = document.fileWrapper(snapshot, existing, &outcome.gonePictures);
            outcome.recoveredBeside = tree->write(path).recoveredBeside;
            WebsiteArchive::releaseText(*tree);
            outcome.modificationDate = DiskItemStatus::of(path).modificationDate();
            outcome.tree = std::move(tree);
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        // The snapshot's pages are let go here rather than on the window's thread.
        snapshot = Website();
        existing.reset();
        // A receiver gone by then drops the call with it.
        QMetaObject::invokeMethod(
            receiver.data(),
            [finished = std::move(finished), outcome = std::move(outcome)]() mutable {
                finished(std::move(outcome));
            },
            Qt::QueuedConnection);
    });
}

PackageSaveRun::~PackageSaveRun()
{
    waitUntilWritten();
}

void PackageSaveRun::waitUntilWritten()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace tovalen
