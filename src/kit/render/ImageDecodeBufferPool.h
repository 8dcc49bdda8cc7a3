#pragma once

#include "render/ImageDecodeBuffer.h"

#include <memory>
#include <mutex>
#include <vector>

namespace tovalen {

// The decode buffers of threads that take turns at tasks: a task borrows one for its
// duration, so that there are never more buffers, nor more decoded images held, than
// tasks running at once, and each buffer's memory serves image after image.
class ImageDecodeBufferPool
{
public:
    // Gives the buffer back to the pool when it goes.
    class Loan
    {
    public:
        Loan(ImageDecodeBufferPool& pool, std::unique_ptr<ImageDecodeBuffer> buffer)
            : m_pool(pool), m_buffer(std::move(buffer))
        {}
        ~Loan() { m_pool.giveBack(std::move(m_buffer)); }
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;

        ImageDecodeBuffer& buffer() { return *m_buffer; }

    private:
        ImageDecodeBufferPool& m_pool;
        std::unique_ptr<ImageDecodeBuffer> m_buffer;
    };

    Loan borrow()
    {
        const std::lock_guard lock(m_mutex);
        if (m_idle.empty())
            return Loan(*this, std::make_unique<ImageDecodeBuffer>());
        std::unique_ptr<ImageDecodeBuffer> buffer = std::move(m_idle.back());
        m_idle.pop_back();
        return Loan(*this, std::move(buffer));
    }

private:
    void giveBack(std::unique_ptr<ImageDecodeBuffer> buffer)
    {
        const std::lock_guard lock(m_mutex);
        m_idle.push_back(std::move(buffer));
    }

    std::mutex m_mutex;
    std::vector<std::unique_ptr<ImageDecodeBuffer>> m_idle;
};

} // namespace tovalen
