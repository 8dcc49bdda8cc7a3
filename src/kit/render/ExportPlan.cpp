#include "render/ExportPlan.h"

#include "common/UuidText.h"
#include "render/AssetFiles.h"

namespace tovalen {

ExportPlan::ExportPlan(const Website& site, const PageFileNames& fileNames, const QStringList& claimedNames)
    : m_claimed(claimedNames.begin(), claimedNames.end())
{
    m_pages.reserve(site.pages.size());
    for (const Page& page : site.pages) {
        m_pages.append(pageSteps(site, page, fileNames.filename(page.id)));
        m_stepCount += m_pages.last().size();
    }
}

QList<ExportStep> ExportPlan::pageSteps(const Website& site, const Page& page, const QString& fileName)
{
    QList<ExportStep> steps;
    ExportStep file;
    file.page = &page;
    claim(file, fileName);
    steps.append(file);
    for (const Section& section : page.sections) {
        if (std::optional<ExportStep> step = background(site, page, section))
            steps.append(*step);
    }
    for (const Section& section : page.sections) {
        for (const Component& component : section.components) {
            if (component.kind == ComponentKind::Image)
                steps.append(image(site, page, component));
        }
    }
    return steps;
}

std::optional<ExportStep> ExportPlan::background(const Website& site, const Page& page,
                                                 const Section& section)
{
    if (!section.backgroundAssetID)
        return std::nullopt;
    ExportStep step;
    step.kind = ExportStep::Background;
    step.page = &page;
    step.section = &section;
    step.asset = siteAsset(site, section.backgroundAssetID);
    if (step.asset)
        claim(step, u"assets/background-" + uuidText(section.id) + u'.' + step.asset->fileExtension());
    return step;
}

// An asset whose file cannot be read still claims its name: the export fails at this
// step before the claim would matter.
ExportStep ExportPlan::image(const Website& site, const Page& page, const Component& component)
{
    ExportStep step;
    step.kind = ExportStep::Image;
    step.page = &page;
    step.component = &component;
    step.asset = site.asset(component);
    if (step.asset)
        claim(step, u"assets/" + uuidText(component.id) + u'.' + step.asset->fileExtension());
    else if (component.imageData)
        claim(step, u"assets/" + uuidText(component.id) + u'.' +
                        (component.imageExtension == u"jpg" ? QStringLiteral("jpg") : QStringLiteral("png")));
    return step;
}

void ExportPlan::claim(ExportStep& step, QString relative)
{
    step.sharesAName = m_claimed.contains(relative);
    m_claimed.insert(relative);
    step.relative = std::move(relative);
}

} // namespace tovalen
