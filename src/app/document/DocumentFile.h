#pragma once

#include "document/FileNode.h"
#include "document/ReconciledDocument.h"

#include <QMutex>
#include <QQueue>
#include <memory>

namespace tovalen {

// The document framework's record of one open document: where its file is, the
// file date it remembers from its last read or save, whether there are unsaved
// changes, the file tree of the last read or save, and the one-at-a-time access to
// the file that saves and the save reconciler's checks share.
class DocumentFile : public ReconciledDocument, public std::enable_shared_from_this<DocumentFile>
{
public:
    static std::shared_ptr<DocumentFile> create() { return std::shared_ptr<DocumentFile>(new DocumentFile); }

    // Work granted at once runs on the calling thread; work that had to wait runs
    // on the main thread when its turn comes.
    void performFileAccess(FileAccess work) override;

    bool hasUnsavedChanges() const override { return m_unsavedChanges; }
    void setHasUnsavedChanges(bool unsaved) { m_unsavedChanges = unsaved; }

    std::optional<QString> fileLocation() const override;
    void setFileLocation(std::optional<QString> location);
    std::optional<QDateTime> fileModificationDate() const override;
    void setFileModificationDate(std::optional<QDateTime> date) override;

    // Main thread only: the tree that the next save changes in place.
    const FileNodePtr& tree() const { return m_tree; }
    void setTree(FileNodePtr tree) { m_tree = std::move(tree); }

private:
    DocumentFile() = default;
    Completion completion();
    void finishAccess();

    mutable QMutex m_lock;
    std::optional<QString> m_location;
    std::optional<QDateTime> m_modificationDate;
    bool m_accessBusy = false;
    QQueue<FileAccess> m_waiting;

    bool m_unsavedChanges = false;
    FileNodePtr m_tree;
};

} // namespace tovalen
