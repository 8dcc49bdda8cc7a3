#include "document/PackageSaveRun.h"

#include "document/DiskItemStatus.h"
#include "document/SiteDocument.h"
#include "document/WebsiteArchive.h"

namespace tovalen {

namespace {

PackageSaveRun::Outcome write(SiteDocument& document, const PackageSaveRun::Order& order)
{
    PackageSaveRun::Outcome outcome;
    if (order.expectedOnDisk && DiskItemStatus::ifExists(order.path) &&
        !order.expectedOnDisk->isOnDisk(order.path)) {
        outcome.changedOutside = true;
        return outcome;
    }
    // The document's own steps of a save (its diagnostics and its reconciler lock for
    // themselves), then the disk.
    FileNodePtr tree = document.fileWrapper(order.snapshot, order.existing, &outcome.gonePictures);
    outcome.recoveredBeside =
        (order.diskWrite ? order.diskWrite(*tree, order.path) : tree->write(order.path)).recoveredBeside;
    WebsiteArchive::releaseText(*tree);
    outcome.contents = PackageContentsRecord::of(*tree);
    outcome.modificationDate = DiskItemStatus::of(order.path).modificationDate();
    outcome.tree = std::move(tree);
    return outcome;
}

} // namespace

PackageSaveRun::PackageSaveRun(SiteDocument& document, Order order, QObject* receiver, Finished finished)
{
    m_thread = std::thread([&document, order = std::move(order), receiver = QPointer<QObject>(receiver),
                            finished = std::move(finished)]() mutable {
        Outcome outcome;
        try {
            outcome = write(document, order);
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        // The snapshot's pages are let go here rather than on the window's thread.
        order = Order();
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
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace tovalen
