#pragma once

#include <QList>
#include <QObject>

class QSplitter;

namespace tovalen {

// One part of a split view: the size it cannot go below and the size it asks for.
struct SplitPart
{
    int minimum = 0;
    int ideal = 0;
};

// Sizes for parts sharing `available` pixels: every part at its ideal and the
// flexible part with what is left. When that is less than the flexible part's
// minimum, the others give up the room they have above their own minimums, in
// proportion to it, until the flexible part has its minimum.
QList<int> splitStartSizes(int available, const QList<SplitPart>& parts, qsizetype flexible);

// Holds a splitter's visible parts at their start sizes while the splitter changes
// size or shows another part, until the user moves one of its handles: from then on
// the splitter keeps the user's sizes.
class SplitterStart : public QObject
{
    Q_OBJECT
public:
    SplitterStart(QSplitter& splitter, QList<SplitPart> parts, qsizetype flexible);

    // Puts the parts at their start sizes now, unless the user has moved a handle.
    void apply();
    bool movedByUser() const { return m_movedByUser; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSplitter& m_splitter;
    QList<SplitPart> m_parts;
    qsizetype m_flexible;
    bool m_movedByUser = false;
};

} // namespace tovalen
