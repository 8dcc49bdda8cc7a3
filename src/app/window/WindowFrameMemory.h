#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QString>
#include <optional>

class QWidget;

namespace tovalen {

// Every document window opens where the user last left one: the frame is kept as
// text under one user setting, shared by all windows, and written back whenever a
// window moves, is resized or closes.
class WindowFrameMemory : public QObject
{
    Q_OBJECT
public:
    static inline const QString settingsKey = QStringLiteral("TovalenDocumentWindowFrame");
    static inline const QSize minimumSize{1080, 680};
    static inline const QSize defaultSize{1680, 960};

    // Follows `window` for its whole life; the window owns the memory.
    static void attach(QWidget* window);

    // "x y width height"; the form that frameFromText reads back.
    static QString frameText(const QRect& frame);
    // A usable frame: four numbers, width and height finite and above 0.
    static std::optional<QRectF> frameFromText(const QString& text);

    // Where a new window goes: the stored frame moved onto the first screen it
    // touches (else the window's own screen), at least the minimum size but never
    // beyond the screen; without one, the default size centred on the own screen.
    static QRect initialFrame(const std::optional<QRectF>& stored, const QList<QRect>& screenAreas,
                              const QRect& ownScreenArea);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowFrameMemory(QWidget* window);
    void restore();
    void remember();

    QPointer<QWidget> m_window;
    bool m_restoreScheduled = false;
    // Frames are written only after the restore, so the show itself cannot
    // overwrite the frame about to be restored.
    bool m_observing = false;
};

} // namespace tovalen
