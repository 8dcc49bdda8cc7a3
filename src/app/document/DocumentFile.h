#pragma once

#include "document/FileNode.h"
#include "document/PackageContentsRecord.h"
#include "document/ReconciledDocument.h"

#include <QMutex>
#include <QQueue>
#include <memory>

namespace tovalen {

// The document framework's record of one open document: where its file is, the
// file date it remembers from its last read or save, whether there are unsaved
// changes, the file tree of the last read or save with the document's own contents
// of it, and the one-at-a-time access to the file that saves and the save
// reconciler's checks share.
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

    // The tree that the next save changes in place. Set and read on the main thread;
    // a save hands the tree itself to its run, whose thread changes it while the save
    // holds the file access: nothing else may touch the tree until the save has ended.
    const FileNodePtr& tree() const { return m_tree; }
    void setTree(FileNodePtr tree) { m_tree = std::move(tree); }

    // Main thread only: what the package held of the document's own contents when it
    // was last read or written, which a save expects to find there still; none when
    // unknown (a document never saved, or a tree that cannot be fingerprinted).
    const std::optional<PackageContentsRecord>& savedContents() const { return m_savedContents; }
    void setSavedContents(std::optional<PackageContentsRecord> contents)
    {
        m_savedContents = std::move(contents);
    }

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
    std::optional<PackageContentsRecord> m_savedContents;
};

} // namespace tovalen
