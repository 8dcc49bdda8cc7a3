/*
 * Restores a window's last frame after its first show and stores the frame again on later moves,
 * resizes and closing. The event filter drives both: the first Show schedules restore(), which
 * reads the setting, fits it to the current screens through initialFrame() and only then lets
 * remember() write. One setting serves all windows, so the last write wins.
 */
#include "window/WindowFrameMemory.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace tovalen {

WindowFrameMemory::WindowFrameMemory(QWidget* window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

void WindowFrameMemory::attach(QWidget* window)
{
    window->setMinimumSize(minimumSize);
    new WindowFrameMemory(window);
}

QString WindowFrameMemory::frameText(const QRect& frame)
{
    return QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

std::optional<QRectF> WindowFrameMemory::frameFromText(const QString& text)
{
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    double numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QRectF frame(numbers[0], numbers[1], numbers[2], numbers[3]);
    if (!std::isfinite(frame.width()) || !std::isfinite(frame.height()) || frame.width() <= 0 ||
        frame.height() <= 0)
        return std::nullopt;
    return frame;
}

QRect WindowFrameMemory::initialFrame(const std::optional<QRectF>& stored, const QList<QRect>& screenAreas,
                                      const QRect& ownScreenArea)
{
    QRect area = ownScreenArea;
    if (!stored) {
        const int width = std::min(area.width(), defaultSize.width());
        const int height = std::min(area.height(), defaultSize.height());
        return QRect(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2, width,
                     height);
    }
    for (const QRect& screen : screenAreas) {
        // The first overlap in list order wins, not the largest.
        if (QRectF(screen).intersects(*stored)) {
            area = screen;
            break;
        }
    }
    // The screen limit is applied last and so beats the minimum: a stored width of 900 becomes
    // 1080 on a 1920-pixel screen, but 1024 on a 1024-pixel one.
    const int width =
        std::min(area.width(), std::max(int(std::lround(stored->width())), minimumSize.width()));
    const int height =
        std::min(area.height(), std::max(int(std::lround(stored->height())), minimumSize.height()));
    // The width is at most the area's, so the upper bound never lies left of the area. In an area
    // from 0 to 1920 with a width of 1080, an x of 1500 becomes 840 and an x of -200 becomes 0.
    const double x =
        std::min(std::max(stored->x(), double(area.x())), double(area.x() + area.width() - width));
    const double y =
        std::min(std::max(stored->y(), double(area.y())), double(area.y() + area.height() - height));
    return QRect(int(std::lround(x)), int(std::lround(y)), width, height);
}

bool WindowFrameMemory::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        // Show comes again after a window was hidden; the flag keeps that from moving the window
        // back.
        if (!m_restoreScheduled) {
            m_restoreScheduled = true;
            // One turn later, so the window system has placed the window first.
            QTimer::singleShot(0, this, &WindowFrameMemory::restore);
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Close:
        if (m_observing)
            remember();
        break;
    default:
        break;
    }
    return false;
}

void WindowFrameMemory::restore()
{
    if (!m_window)
        return;
    QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QList<QRect> areas;
    for (const QScreen* each : QGuiApplication::screens())
        areas.append(each->availableGeometry());
    const auto stored = frameFromText(QSettings().value(settingsKey).toString());
    m_window->setGeometry(initialFrame(stored, areas, screen->availableGeometry()));
    // Set after setGeometry(), so that events sent during that call store nothing.
    m_observing = true;
}

void WindowFrameMemory::remember()
{
    if (!m_window)
        return;
    // The platform window learns of a state change before the widget does.
    Qt::WindowStates states = m_window->windowState();
    if (const QWindow* handle = m_window->windowHandle())
        states |= handle->windowStates();
    if (states & (Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    // geometry() leaves out the window decorations, just as setGeometry() does, so saving and
    // restoring in turn does not shift the window.
    QSettings().setValue(settingsKey, frameText(m_window->geometry()));
}

} // namespace tovalen
