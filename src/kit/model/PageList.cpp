/*
 * Keeps pages in chunks and rebuilds them when positions shift. Insertions, removals and moves
 * share one path: takeTail cuts the list at the first chunk affected, the change is made in the
 * flat list it returns, and appendAll cuts that list into chunks again. Chunks before the cut keep
 * their contents and stay shared with copies of the list. m_size has to match the pages held in
 * m_chunks.
 */
#include "model/PageList.h"

namespace tovalen {

PageList::PageList(std::initializer_list<Page> pages)
{
    appendAll(QList<Page>(pages));
}

PageList::PageList(const QList<Page>& pages)
{
    appendAll(pages);
}

PageList::PageList(QList<Page>&& pages)
{
    appendAll(std::move(pages));
}

QList<Page> PageList::toList() const
{
    QList<Page> pages;
    pages.reserve(m_size);
    for (const Chunk& chunk : m_chunks)
        pages.append(chunk);
    return pages;
}

PageList::iterator PageList::begin()
{
    // Copies each chunk that is still shared, even if the loop merely reads; cbegin() avoids that.
    for (Chunk& chunk : m_chunks)
        chunk.detach();
    return iterator(this, 0);
}

void PageList::append(const Page& page)
{
    if (m_chunks.isEmpty() || m_chunks.last().size() == chunkSize)
        m_chunks.append(Chunk{page});
    else
        m_chunks.last().append(page);
    ++m_size;
}

void PageList::append(Page&& page)
{
    if (m_chunks.isEmpty() || m_chunks.last().size() == chunkSize) {
        Chunk chunk;
        chunk.reserve(chunkSize);
        chunk.append(std::move(page));
        m_chunks.append(std::move(chunk));
    } else {
        m_chunks.last().append(std::move(page));
    }
    ++m_size;
}

void PageList::insert(qsizetype index, const Page& page)
{
    Q_ASSERT(index >= 0 && index <= m_size);
    // For index 130, takeTail(2) hands over the pages from 128 on and the new page goes in at
    // offset 2. Appending at index 128 of 128 pages gives an empty tail and starts a new chunk.
    QList<Page> tail = takeTail(index / chunkSize);
    tail.insert(index % chunkSize, page);
    appendAll(std::move(tail));
}

void PageList::removeAt(qsizetype index)
{
    Q_ASSERT(index >= 0 && index < m_size);
    QList<Page> tail = takeTail(index / chunkSize);
    tail.removeAt(index % chunkSize);
    appendAll(std::move(tail));
}

void PageList::removeLast()
{
    Q_ASSERT(m_size > 0);
    // An emptied chunk must go: left in place, it would make operator== tell this list from one
    // with equal pages.
    if (m_chunks.last().size() == 1)
        m_chunks.removeLast();
    else
        m_chunks.last().removeLast();
    --m_size;
}

Page PageList::takeAt(qsizetype index)
{
    Q_ASSERT(index >= 0 && index < m_size);
    QList<Page> tail = takeTail(index / chunkSize);
    Page taken = tail.takeAt(index % chunkSize);
    appendAll(std::move(tail));
    return taken;
}

void PageList::move(qsizetype from, qsizetype to)
{
    Q_ASSERT(from >= 0 && from < m_size && to >= 0 && to < m_size);
    if (from == to)
        return;
    // Moving 70 to 200 gives chunk 1 and offset 64, so within the tail the page moves from 6 to
    // 136.
    const qsizetype firstChunk = std::min(from, to) / chunkSize;
    const qsizetype offset = firstChunk * chunkSize;
    QList<Page> tail = takeTail(firstChunk);
    tail.move(from - offset, to - offset);
    appendAll(std::move(tail));
}

void PageList::swapItemsAt(qsizetype first, qsizetype second)
{
    if (first == second)
        return;
    std::swap((*this)[first], (*this)[second]);
}

void PageList::clear()
{
    m_chunks.clear();
    m_size = 0;
}

void PageList::resize(qsizetype size)
{
    Q_ASSERT(size >= 0);
    if (size >= m_size) {
        while (m_size < size)
            append(Page());
        return;
    }
    QList<Page> tail = takeTail(size / chunkSize);
    // Shrinking 200 pages to 70 takes out those from 64 on, keeps 6 and appends them again.
    tail.resize(size % chunkSize);
    appendAll(std::move(tail));
}

bool PageList::sharesChunkWith(const PageList& other, qsizetype chunk) const
{
    return chunk < m_chunks.size() && chunk < other.m_chunks.size() &&
           m_chunks.at(chunk).isSharedWith(other.m_chunks.at(chunk));
}

qsizetype PageList::sharedChunksWith(const PageList& other) const
{
    qsizetype shared = 0;
    for (qsizetype chunk = 0; chunk < m_chunks.size(); ++chunk) {
        if (sharesChunkWith(other, chunk))
            ++shared;
    }
    return shared;
}

QList<Page> PageList::takeTail(qsizetype chunk)
{
    QList<Page> tail;
    // One place more than the pages taken, for the page that insert adds.
    tail.reserve(m_size - chunk * chunkSize + 1);
    for (qsizetype index = chunk; index < m_chunks.size(); ++index) {
        // A chunk no other list holds gives its pages up; a shared one is copied.
        Chunk taken = std::move(m_chunks[index]);
        if (taken.isDetached()) {
            for (Page& page : taken)
                tail.append(std::move(page));
        } else {
            tail.append(std::as_const(taken));
        }
    }
    // The chunks left are full, as appendAll requires.
    m_chunks.resize(chunk);
    m_size = chunk * chunkSize;
    return tail;
}

void PageList::appendAll(QList<Page> pages)
{
    Q_ASSERT(m_chunks.isEmpty() || m_chunks.last().size() == chunkSize);
    // Pages may be moved out only of a list nobody else holds. For a shared one, as_const keeps
    // the loop from detaching it, which would copy the pages an extra time.
    if (pages.isDetached()) {
        for (Page& page : pages)
            append(std::move(page));
    } else {
        for (const Page& page : std::as_const(pages))
            append(page);
    }
}

} // namespace tovalen
