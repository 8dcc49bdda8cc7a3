#include "document/PageSizeSurvey.h"

#include "common/IdleProcessors.h"
#include "document/CompactJsonSize.h"
#include "model/json/JsonEncodingError.h"

#include <algorithm>
#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

namespace tovalen {

namespace {

// Nice 10 leaves a thread about a tenth of a processor that a thread of normal
// priority wants as well, and all of an idle one.
constexpr int lowPriorityNice = 10;

// Lowers the calling thread alone: Linux keeps a nice value per thread. A thread of
// Qt's own priorities would not do: under the normal scheduling policy Linux has one
// priority only, and QThread::LowPriority leaves the thread at it.
void lowerThisThreadsPriority()
{
    const pid_t thread = ::gettid();
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, id_t(thread));
    if (errno == 0 && nice < lowPriorityNice)
        ::setpriority(PRIO_PROCESS, id_t(thread), lowPriorityNice);
}

} // namespace

PageSizeSurvey::PageSizeSurvey(PageList pages) : m_pages(std::move(pages)), m_bytes(size_t(m_pages.size()))
{
    m_indexOf.reserve(m_pages.size());
    for (qsizetype index = 0; index < m_pages.size(); ++index) {
        m_indexOf.insert(m_pages.at(index).id, index);
        m_bytes[size_t(index)].store(unknown, std::memory_order_relaxed);
    }
}

void PageSizeSurvey::start(int threads)
{
    if (m_started)
        return;
    m_started = true;
    const int wanted = threads > 0 ? threads : std::max(1, idleProcessors() - 1);
    const qsizetype count = std::min<qsizetype>(wanted, m_pages.size());
    // Reserved before any thread starts: adding one then never allocates, so nothing
    // but a start itself can fail once threads run.
    m_threads.reserve(size_t(count));
    for (qsizetype thread = 0; thread < count; ++thread) {
        try {
            m_threads.emplace_back([this] {
                lowerThisThreadsPriority();
                measure();
            });
        } catch (const std::system_error&) {
            break; // no more threads to be had: the history measures the rest when it needs them
        }
    }
}

PageSizeSurvey::~PageSizeSurvey()
{
    m_stopped = true;
    wait();
}

std::optional<qint64> PageSizeSurvey::bytes(const Page& page) const
{
    const qsizetype index = m_indexOf.value(page.id, -1);
    if (index < 0)
        return std::nullopt;
    const qint64 bytes = m_bytes[size_t(index)].load(std::memory_order_acquire);
    if (bytes == unknown || !(m_pages.at(index) == page))
        return std::nullopt;
    return bytes;
}

void PageSizeSurvey::wait()
{
    for (std::thread& thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
}

void PageSizeSurvey::measure()
{
    while (!m_stopped.load(std::memory_order_relaxed)) {
        const qsizetype index = m_next.fetch_add(1, std::memory_order_relaxed);
        if (index >= m_pages.size())
            return;
        try {
            m_bytes[size_t(index)].store(CompactJsonSize::pageBytes(m_pages.at(index)),
                                         std::memory_order_release);
        } catch (const JsonEncodingError&) {
            // Left unknown: the history meets the failure when it measures the page itself.
        }
    }
}

} // namespace tovalen
