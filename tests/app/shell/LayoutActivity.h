#pragma once

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace tovalen::test {

// Watches the events by which a window lays itself out and repaints (resizes,
// layout requests, shows and hides, queued calls, paints), so that a test can tell
// a window that has come to rest from one that keeps answering its own changes. It
// counts in turns of the event loop, never in time: a window at rest has a turn in
// which none of them reaches it, a window in a layout loop never has one.
//
// A loop may also spin inside one turn, which would never end: past `runawayLimit`
// events since the last tally the watcher swallows every such event, so that the
// loop breaks and the test can fail instead of hanging. It keeps doing so until it
// goes away, so that a broken window can still be closed.
class LayoutActivity : public QObject
{
public:
    struct Tally
    {
        int events = 0;
        int resizes = 0;
        int paints = 0;
        bool runaway = false;
    };

    static constexpr int runawayLimit = 20000;

    LayoutActivity() { qApp->installEventFilter(this); }
    ~LayoutActivity() override { qApp->removeEventFilter(this); }

    // Counts what reaches `window`, and the resizes and paints of `focus` (or of the
    // whole window).
    void watch(QWidget& window, const QObject* focus = nullptr)
    {
        m_window = &window;
        m_focus = focus;
    }

    // Runs turns of the event loop until one passes without any such event; how many
    // turns that took, or none when `limit` turns all had some or the loop ran away.
    std::optional<int> turnsUntilQuiet(int limit = 200)
    {
        for (int turn = 1; turn <= limit && !m_runaway; ++turn) {
            const int before = m_tally.events;
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (m_tally.events == before && !m_runaway)
                return turn;
        }
        return std::nullopt;
    }

    // What reached the window since the last call.
    Tally take()
    {
        Tally tally = std::exchange(m_tally, {});
        tally.runaway = m_runaway;
        return tally;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_window || !isCounted(event->type()) || !belongsToWindow(watched))
            return false;
        if (m_runaway)
            return true;
        if (++m_tally.events > runawayLimit)
            m_runaway = true;
        if (!m_focus || watched == m_focus || watched->parent() == m_focus) {
            if (event->type() == QEvent::Resize)
                ++m_tally.resizes;
            else if (event->type() == QEvent::Paint)
                ++m_tally.paints;
        }
        return false;
    }

private:
    static bool isCounted(QEvent::Type type)
    {
        switch (type) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::LayoutRequest:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::MetaCall:
        case QEvent::UpdateRequest:
        case QEvent::Paint:
            return true;
        default:
            return false;
        }
    }

    bool belongsToWindow(const QObject* object) const
    {
        for (; object; object = object->parent()) {
            if (object == m_window)
                return true;
        }
        return false;
    }

    QPointer<QWidget> m_window;
    const QObject* m_focus = nullptr;
    Tally m_tally;
    bool m_runaway = false;
};

} // namespace tovalen::test
