#pragma once

#include "model/PageList.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace tovalen {

// The compact JSON length of each page of a website just opened, measured on threads
// of their own while the user has not edited anything yet. The undo history's first
// stored value is the website as opened, and measuring all of its pages at the first
// keystroke would hold that keystroke up for as long as encoding the whole website
// takes; with the survey done, it measures only what the edit changed.
//
// It measures nothing until started, so that the one who opens the document can let
// the window be built and drawn first; its threads run at a low priority, so that
// they take the processors only from work that can wait.
//
// The pages are a copy of the website's, shared with it until either changes.
class PageSizeSurvey
{
public:
    explicit PageSizeSurvey(PageList pages);
    // Stops measuring after the page under way.
    ~PageSizeSurvey();

    PageSizeSurvey(const PageSizeSurvey&) = delete;
    PageSizeSurvey& operator=(const PageSizeSurvey&) = delete;

    // The length of `page` when it has been measured and is still equal to the page
    // that was measured; none otherwise (also for a page that cannot be encoded).
    // May be asked on any thread while the survey runs.
    std::optional<qint64> bytes(const Page& page) const;

    // Starts measuring, once; later calls do nothing. `threads` 0: one fewer than the
    // idle processors, leaving one to the thread that drives the window, and at least one.
    // On the thread that made the survey.
    void start(int threads = 0);
    bool started() const { return m_started; }

    // Blocks until every page is measured, once started; at once before.
    void wait();

private:
    void measure();

    static constexpr qint64 unknown = -1;

    const PageList m_pages;
    QHash<QUuid, qsizetype> m_indexOf;
    // Each page's length once measured, `unknown` until then or when it cannot be encoded.
    std::vector<std::atomic<qint64>> m_bytes;
    std::atomic<qsizetype> m_next = 0;
    std::atomic<bool> m_stopped = false;
    bool m_started = false;
    std::vector<std::thread> m_threads;
};

} // namespace tovalen
