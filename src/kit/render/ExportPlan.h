#pragma once

#include "render/ExportStep.h"
#include "render/PageFileNames.h"

#include <QList>
#include <QSet>
#include <QString>

namespace tovalen {

// Every step of an export in the order in which it is reported, and the names of the
// files they write. Names are claimed in that same order, so a name used twice is
// charged to the later step, whichever worker gets to it first.
class ExportPlan
{
public:
    // `claimedNames` are the files written before the first step (the stylesheet).
    ExportPlan(const Website& site, const PageFileNames& fileNames, const QStringList& claimedNames);

    // The steps of each page: its HTML file, its section backgrounds, its images.
    const QList<QList<ExportStep>>& pages() const { return m_pages; }
    qsizetype stepCount() const { return m_stepCount; }

private:
    QList<ExportStep> pageSteps(const Website& site, const Page& page, const QString& fileName);
    std::optional<ExportStep> background(const Website& site, const Page& page, const Section& section);
    ExportStep image(const Website& site, const Page& page, const Component& component);
    void claim(ExportStep& step, QString relative);

    QList<QList<ExportStep>> m_pages;
    qsizetype m_stepCount = 0;
    QSet<QString> m_claimed;
};

} // namespace tovalen
