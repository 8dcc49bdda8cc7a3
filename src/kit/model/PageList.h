#pragma once

#include "model/Page.h"

#include <QList>

#include <algorithm>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>

namespace tovalen {

// The pages of a website, in order: a value with the list operations the model uses.
// The pages are held in chunks of a fixed size, each implicitly shared, in a list that
// is implicitly shared as well. Copying is constant time, and writing one page of a
// copy copies the chunk pointers and that page's chunk, never every page: a keystroke
// into one page of a big site builds the changed website without copying its other
// pages, and whoever compares the new list with an earlier one skips the chunks the
// two still share. Inserting, removing and moving pages rebuild the chunks from the
// first one affected. Every chunk but the last is full, so two lists of equal pages
// are cut alike. Thread-safe as QList is: copies may be read and written on any threads.
class PageList
{
public:
    static constexpr qsizetype chunkSize = 64;

    using value_type = Page;
    using size_type = qsizetype;
    using difference_type = qsizetype;
    using reference = Page&;
    using const_reference = const Page&;
    using pointer = Page*;
    using const_pointer = const Page*;

    class const_iterator;
    // Reads and writes through the list: writing a page detaches only its chunk.
    class iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Page;
        using difference_type = qsizetype;
        using pointer = Page*;
        using reference = Page&;

        iterator() = default;
        Page& operator*() const { return (*m_list)[m_index]; }
        Page* operator->() const { return &(*m_list)[m_index]; }
        Page& operator[](qsizetype offset) const { return (*m_list)[m_index + offset]; }
        iterator& operator++() { return ++m_index, *this; }
        iterator operator++(int) { return iterator(m_list, m_index++); }
        iterator& operator--() { return --m_index, *this; }
        iterator operator--(int) { return iterator(m_list, m_index--); }
        iterator& operator+=(qsizetype offset) { return m_index += offset, *this; }
        iterator& operator-=(qsizetype offset) { return m_index -= offset, *this; }
        friend iterator operator+(iterator it, qsizetype offset) { return it += offset; }
        friend iterator operator+(qsizetype offset, iterator it) { return it += offset; }
        friend iterator operator-(iterator it, qsizetype offset) { return it -= offset; }
        friend qsizetype operator-(const iterator& a, const iterator& b) { return a.m_index - b.m_index; }
        friend bool operator==(const iterator& a, const iterator& b) { return a.m_index == b.m_index; }
        friend auto operator<=>(const iterator& a, const iterator& b) { return a.m_index <=> b.m_index; }
        qsizetype index() const { return m_index; }

    private:
        friend class PageList;
        friend class const_iterator;
        iterator(PageList* list, qsizetype index) : m_list(list), m_index(index) {}
        PageList* m_list = nullptr;
        qsizetype m_index = 0;
    };

    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Page;
        using difference_type = qsizetype;
        using pointer = const Page*;
        using reference = const Page&;

        const_iterator() = default;
        const_iterator(const iterator& it) : m_list(it.m_list), m_index(it.m_index) {}
        const Page& operator*() const { return m_list->at(m_index); }
        const Page* operator->() const { return &m_list->at(m_index); }
        const Page& operator[](qsizetype offset) const { return m_list->at(m_index + offset); }
        const_iterator& operator++() { return ++m_index, *this; }
        const_iterator operator++(int) { return const_iterator(m_list, m_index++); }
        const_iterator& operator--() { return --m_index, *this; }
        const_iterator operator--(int) { return const_iterator(m_list, m_index--); }
        const_iterator& operator+=(qsizetype offset) { return m_index += offset, *this; }
        const_iterator& operator-=(qsizetype offset) { return m_index -= offset, *this; }
        friend const_iterator operator+(const_iterator it, qsizetype offset) { return it += offset; }
        friend const_iterator operator+(qsizetype offset, const_iterator it) { return it += offset; }
        friend const_iterator operator-(const_iterator it, qsizetype offset) { return it -= offset; }
        friend qsizetype operator-(const const_iterator& a, const const_iterator& b)
        {
            return a.m_index - b.m_index;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b)
        {
            return a.m_index == b.m_index;
        }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b)
        {
            return a.m_index <=> b.m_index;
        }
        qsizetype index() const { return m_index; }

    private:
        friend class PageList;
        const_iterator(const PageList* list, qsizetype index) : m_list(list), m_index(index) {}
        const PageList* m_list = nullptr;
        qsizetype m_index = 0;
    };

    PageList() = default;
    PageList(std::initializer_list<Page> pages);
    PageList(const QList<Page>& pages);
    PageList(QList<Page>&& pages);

    QList<Page> toList() const;

    qsizetype size() const { return m_size; }
    qsizetype count() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    bool empty() const { return m_size == 0; }

    const Page& at(qsizetype index) const
    {
        Q_ASSERT(index >= 0 && index < m_size);
        return m_chunks.at(index / chunkSize).at(index % chunkSize);
    }
    const Page& operator[](qsizetype index) const { return at(index); }
    // Detaches the list of chunks and this page's chunk, no other.
    Page& operator[](qsizetype index)
    {
        Q_ASSERT(index >= 0 && index < m_size);
        return m_chunks[index / chunkSize][index % chunkSize];
    }
    const Page& first() const { return at(0); }
    Page& first() { return (*this)[0]; }
    const Page& last() const { return at(m_size - 1); }
    Page& last() { return (*this)[m_size - 1]; }
    const Page& constFirst() const { return first(); }
    const Page& constLast() const { return last(); }
    const Page& front() const { return first(); }
    Page& front() { return first(); }
    const Page& back() const { return last(); }
    Page& back() { return last(); }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_size); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const { return end(); }
    // Like QList's: detaches every chunk, so that writing through the iterators copies nothing more.
    iterator begin();
    iterator end() { return iterator(this, m_size); }

    void append(const Page& page);
    void append(Page&& page);
    void push_back(const Page& page) { append(page); }
    void push_back(Page&& page) { append(std::move(page)); }
    void prepend(const Page& page) { insert(0, page); }
    void insert(qsizetype index, const Page& page);
    void removeAt(qsizetype index);
    void removeFirst() { removeAt(0); }
    void removeLast();
    Page takeAt(qsizetype index);
    Page takeFirst() { return takeAt(0); }
    Page takeLast() { return takeAt(m_size - 1); }
    void move(qsizetype from, qsizetype to);
    // Writes the two pages in place: only their chunks are detached.
    void swapItemsAt(qsizetype first, qsizetype second);
    void clear();
    // New pages are default pages, each with an identifier of its own, as QList<Page> makes them.
    void resize(qsizetype size);
    template <typename Predicate> qsizetype removeIf(Predicate predicate);

    bool isSharedWith(const PageList& other) const { return m_chunks.isSharedWith(other.m_chunks); }
    qsizetype chunkCount() const { return m_chunks.size(); }
    // Whether chunk `chunk` (pages from chunk × chunkSize on) of this list and of `other`
    // is the same shared data: then the pages in it are equal without being read.
    bool sharesChunkWith(const PageList& other, qsizetype chunk) const;
    // How many chunks, place by place, this list shares with `other`.
    qsizetype sharedChunksWith(const PageList& other) const;

    // Chunks the two lists share are not read.
    bool operator==(const PageList& other) const
    {
        return m_size == other.m_size && m_chunks == other.m_chunks;
    }

private:
    using Chunk = QList<Page>;

    // Takes the pages from chunk `chunk` on out of the list, leaving the chunks before it.
    QList<Page> takeTail(qsizetype chunk);
    // Appends pages after the last full chunk.
    void appendAll(QList<Page> pages);

    QList<Chunk> m_chunks;
    qsizetype m_size = 0;
};

template <typename Predicate> qsizetype PageList::removeIf(Predicate predicate)
{
    const auto found = std::find_if(cbegin(), cend(), predicate);
    if (found == cend())
        return 0;
    QList<Page> tail = takeTail(found.index() / chunkSize);
    const qsizetype removed = tail.removeIf(predicate);
    appendAll(std::move(tail));
    return removed;
}

} // namespace tovalen
