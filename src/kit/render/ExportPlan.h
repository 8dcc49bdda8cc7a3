#pragma once

#include "render/ExportStep.h"
#include "render/PageFileNames.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <vector>

namespace tovalen {

// Every step of an export in the order in which it is reported, and the names of the
// files they write. A name used twice is charged to the later step in that order,
// whichever worker gets to it first. What the whole export needs to know up front
// (how many steps, which of them find their name taken, how often each image is
// read) is counted at once; the steps of each page are made when its worker asks for
// them, so that the workers need not wait for the whole plan.
class ExportPlan
{
public:
    // The files an export writes before the first step (the stylesheet, the icons)
    // have names that no page (".html") or image ("assets/…") can have.
    ExportPlan(const Website& site, const PageFileNames& fileNames);

    qsizetype pageCount() const { return qsizetype(m_firstSteps.size()); }
    qsizetype stepCount() const { return m_stepCount; }
    qsizetype pageStepCount(qsizetype index) const
    {
        const size_t next = size_t(index) + 1;
        return (next < m_firstSteps.size() ? m_firstSteps[next] : m_stepCount) - m_firstSteps[size_t(index)];
    }
    // How many steps read each asset's file, by the file's path.
    const QHash<QString, qsizetype>& assetReads() const { return m_assetReads; }

    // The steps of the page at `index`: its HTML file, its section backgrounds, its
    // images. Any thread may ask, for any page, in any order.
    QList<ExportStep> pageSteps(qsizetype index) const;

private:
    template <typename Visit>
    qsizetype forEachStepOf(const Page& page, qsizetype number, Visit&& visit) const;
    template <typename Visit> void forEachStep(Visit&& visit) const;
    void findSharedNames();
    void countAssetReads();
    ExportStep step(const Page& page, ExportStep::Kind kind, const Section* section,
                    const Component* component) const;

    const Website& m_site;
    const PageFileNames& m_fileNames;
    // The number of the first step of each page, counting from 0 over the export.
    std::vector<qsizetype> m_firstSteps;
    qsizetype m_stepCount = 0;
    // The numbers of the steps whose name an earlier step took.
    QSet<qsizetype> m_sharedNames;
    QHash<QString, qsizetype> m_assetReads;
};

} // namespace tovalen
