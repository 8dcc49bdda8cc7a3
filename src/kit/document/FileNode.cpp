/*
 * Builds the nodes of a tree and keeps track of where a regular file's bytes are: in memory,
 * dropped with only their digest kept, left where a read found them, or in a backing file. The
 * disk writer picks its way of writing from that state. The digest links these states, since it
 * allows comparison without the bytes.
 */
#include "document/FileNode.h"

#include "common/Sha256.h"

namespace tovalen {

FileNodePtr FileNode::regularFile(QByteArray contents, QString preferredName)
{
    FileNodePtr node(new FileNode(Kind::RegularFile));
    node->m_contents = std::move(contents);
    node->m_preferredName = std::move(preferredName);
    return node;
}

// The digest is stored as given and not compared with the contents; contentsDigest then returns it
// without hashing.
FileNodePtr FileNode::regularFile(QByteArray contents, QString preferredName, ContentsDigest digest)
{
    FileNodePtr node = regularFile(std::move(contents), std::move(preferredName));
    node->m_digest = std::move(digest);
    return node;
}

FileNodePtr FileNode::fileBacked(QString path, ContentsDigest digest, std::shared_ptr<const void> keeper,
                                 QString preferredName)
{
    FileNodePtr node(new FileNode(Kind::RegularFile));
    node->m_backingFile = std::move(path);
    node->m_digest = std::move(digest);
    node->m_backingKeeper = std::move(keeper);
    node->m_preferredName = std::move(preferredName);
    return node;
}

void FileNode::backWith(QString path, ContentsDigest digest, std::shared_ptr<const void> keeper)
{
    if (!isRegularFile())
        return;
    m_contents.reset();
    // The writer tests this flag before the backing file, so while it was set the copy in `path`
    // would never be used.
    m_leftOnDisk = false;
    m_backingFile = std::move(path);
    m_digest = std::move(digest);
    m_backingKeeper = std::move(keeper);
}

FileNodePtr FileNode::folder(Children children, QString preferredName)
{
    FileNodePtr node(new FileNode(Kind::Folder));
    node->m_children = std::move(children);
    node->m_preferredName = std::move(preferredName);
    return node;
}

FileNodePtr FileNode::link(QString target, QString preferredName)
{
    FileNodePtr node(new FileNode(Kind::Other));
    node->m_linkTarget = std::move(target);
    node->m_preferredName = std::move(preferredName);
    return node;
}

FileNodePtr FileNode::child(const QString& name) const
{
    if (!m_children)
        return nullptr;
    return m_children->value(name);
}

void FileNode::addChild(FileNodePtr child)
{
    if (!isFolder() || !child)
        return;
    // Only a folder that couldn't be listed has no children. Once it has some, a write no longer
    // passes it over.
    if (!m_children)
        m_children.emplace();
    m_children->insert(child->preferredName(), std::move(child));
}

std::optional<FileNode::ContentsDigest> FileNode::contentsDigest() const
{
    if (!m_digest && m_contents && isRegularFile())
        m_digest = ContentsDigest{sha256Hex(*m_contents), m_contents->size()};
    return m_digest;
}

void FileNode::releaseContents()
{
    if (!m_contents || !isRegularFile())
        return;
    // Must come before the reset: without the bytes no digest could be worked out, and
    // holdsContents would have nothing to compare.
    contentsDigest();
    m_contents.reset();
}

bool FileNode::holdsContents(const QByteArray& bytes, std::optional<ContentsDigest>* digestOfBytes)
{
    if (m_contents)
        return *m_contents == bytes;
    const bool comparable = hasReleasedContents() || !m_backingFile.isEmpty();
    // Sizes are compared first to save hashing: 10 bytes against a recorded 12 return false at
    // once, and `digestOfBytes` stays untouched.
    if (!comparable || m_digest->size != bytes.size())
        return false;
    ContentsDigest digest{sha256Hex(bytes), bytes.size()};
    if (digest != *m_digest) {
        if (digestOfBytes)
            *digestOfBytes = std::move(digest);
        return false;
    }
    if (m_backingFile.isEmpty())
        m_contents = bytes;
    return true;
}

void FileNode::carryOverEntries(EntryFilter isCarriedOver)
{
    // Only stores the filter; the children change when a write reaches this folder. An empty
    // filter turns carrying over off.
    if (isFolder())
        m_carriedOver = std::move(isCarriedOver);
}

void FileNode::removeChild(const QString& name)
{
    if (m_children)
        m_children->remove(name);
}

} // namespace tovalen
