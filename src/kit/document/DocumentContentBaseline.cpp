#include "document/DocumentContentBaseline.h"

namespace tovalen {

void DocumentContentBaseline::attach(std::optional<QDateTime> frameworkDate)
{
    if (m_attached)
        return;
    m_attached = true;
    m_frameworkDate = std::move(frameworkDate);
}

bool DocumentContentBaseline::canAccept(const DocumentContentFingerprint& disk,
                                        const std::optional<QDateTime>& frameworkDate, bool documentIsClean,
                                        bool hasConflicts)
{
    if (hasConflicts)
        return false;
    if (frameworkDate == m_frameworkDate)
        // Nothing was saved since the baseline last looked; only the confirmed
        // contents may stand, and then nothing needs to move.
        return m_confirmed && *m_confirmed == disk;
    // The date moved: only a clean document whose prepared save is exactly on disk.
    if (!documentIsClean || !frameworkDate || !m_prepared || *m_prepared != disk)
        return false;
    m_confirmed = disk;
    m_frameworkDate = frameworkDate;
    m_prepared.reset();
    return true;
}

} // namespace tovalen
