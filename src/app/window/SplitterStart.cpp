/*
 * Shares a splitter's length among its visible parts, and does so again on each resize until the
 * user drags a handle. The resize filter and outside callers both go through apply(), which leaves
 * out hidden parts, has splitStartSizes() do the arithmetic and puts the results back at the
 * splitter's own indexes. The parts must match the splitter's widgets in number and order.
 */
#include "window/SplitterStart.h"

#include <QEvent>
#include <QSplitter>
#include <algorithm>

namespace tovalen {

QList<int> splitStartSizes(int available, const QList<SplitPart>& parts, qsizetype flexible)
{
    QList<int> sizes;
    int others = 0;
    int slack = 0;
    for (qsizetype index = 0; index < parts.size(); ++index) {
        sizes.append(parts[index].ideal);
        if (index == flexible)
            continue;
        others += parts[index].ideal;
        slack += std::max(0, parts[index].ideal - parts[index].minimum);
    }
    if (flexible < 0 || flexible >= parts.size())
        return sizes;
    const int flexibleMinimum = parts[flexible].minimum;
    sizes[flexible] = available - others;
    // Capped at the slack, so that no part is asked for more than its room.
    const int missing = std::min(flexibleMinimum - sizes[flexible], slack);
    if (missing <= 0 || slack == 0)
        return sizes;
    int given = 0;
    for (qsizetype index = 0; index < parts.size(); ++index) {
        if (index == flexible)
            continue;
        const int room = std::max(0, parts[index].ideal - parts[index].minimum);
        // Rounds down. With 1000 pixels, ideals of 300 and 250, minimums of 200 each and a
        // flexible minimum of 500, 50 are missing against a slack of 150: the shares are 33 and
        // 16, and the flexible part gets just those 49, which keeps the total at 1000.
        const int share = int(qint64(missing) * room / slack);
        sizes[index] -= share;
        given += share;
    }
    sizes[flexible] += given;
    return sizes;
}

SplitterStart::SplitterStart(QSplitter& splitter, QList<SplitPart> parts, qsizetype flexible)
    : QObject(&splitter), m_splitter(splitter), m_parts(std::move(parts)), m_flexible(flexible)
{
    // setSizes() does not emit splitterMoved, so apply() cannot set this flag itself.
    connect(&splitter, &QSplitter::splitterMoved, this, [this] { m_movedByUser = true; });
    splitter.installEventFilter(this);
}

void SplitterStart::apply()
{
    if (m_movedByUser || m_splitter.count() != m_parts.size())
        return;
    QList<SplitPart> shown;
    QList<qsizetype> shownIndexes;
    qsizetype flexible = -1;
    for (int index = 0; index < m_splitter.count(); ++index) {
        if (m_splitter.widget(index)->isHidden())
            continue;
        if (index == m_flexible)
            flexible = shown.size();
        shown.append(m_parts[index]);
        shownIndexes.append(index);
    }
    if (shown.isEmpty())
        return;
    const int length = m_splitter.orientation() == Qt::Horizontal ? m_splitter.width() : m_splitter.height();
    const int available = length - m_splitter.handleWidth() * int(shown.size() - 1);
    const QList<int> shownSizes = splitStartSizes(available, shown, flexible);
    QList<int> sizes(m_splitter.count(), 0);
    for (qsizetype index = 0; index < shownIndexes.size(); ++index)
        sizes[shownIndexes[index]] = shownSizes[index];
    m_splitter.setSizes(sizes);
}

bool SplitterStart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_splitter && event->type() == QEvent::Resize)
        apply();
    return QObject::eventFilter(watched, event);
}

} // namespace tovalen
