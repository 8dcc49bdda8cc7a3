#include "render/ExportPlan.h"

#include "common/UuidText.h"
#include "render/AssetFiles.h"

namespace tovalen {

namespace {

// What a step's file name is made of besides its extension: two steps can only share
// a name when they share this.
struct NameSource
{
    ExportStep::Kind kind;
    QUuid id;

    bool operator==(const NameSource& other) const { return kind == other.kind && id == other.id; }
};

size_t qHash(const NameSource& source, size_t seed = 0)
{
    return qHashMulti(seed, int(source.kind), source.id);
}

QUuid nameSourceID(const Page& page, ExportStep::Kind kind, const Section* section,
                   const Component* component)
{
    switch (kind) {
    case ExportStep::PageFile:
        return page.id;
    case ExportStep::Background:
        return section->id;
    case ExportStep::Image:
        return component->id;
    }
    return {};
}

} // namespace

ExportPlan::ExportPlan(const Website& site, const PageFileNames& fileNames)
    : m_site(site), m_fileNames(fileNames)
{
    m_firstSteps.reserve(size_t(site.pages.size()));
    for (const Page& page : site.pages) {
        m_firstSteps.push_back(m_stepCount);
        m_stepCount = forEachStepOf(page, m_stepCount, [](auto&&...) {});
    }
    findSharedNames();
    countAssetReads();
}

// Calls `visit(number, page, kind, section, component)` for each step of the page, in
// order: its file, then its section backgrounds, then its images, numbered from
// `number` on. Returns the number after the last.
template <typename Visit>
qsizetype ExportPlan::forEachStepOf(const Page& page, qsizetype number, Visit&& visit) const
{
    visit(number++, page, ExportStep::PageFile, nullptr, nullptr);
    for (const Section& section : page.sections) {
        if (section.backgroundAssetID)
            visit(number++, page, ExportStep::Background, &section, nullptr);
    }
    for (const Section& section : page.sections) {
        for (const Component& component : section.components) {
            if (component.kind == ComponentKind::Image)
                visit(number++, page, ExportStep::Image, &section, &component);
        }
    }
    return number;
}

template <typename Visit> void ExportPlan::forEachStep(Visit&& visit) const
{
    for (qsizetype index = 0; index < m_site.pages.size(); ++index)
        forEachStepOf(m_site.pages[index], m_firstSteps[size_t(index)], visit);
}

// Each name holds its page's or item's identifier, so only steps whose items share an
// identifier (a copied section in a hand-edited document) can share a name; only
// theirs are made here, in step order.
void ExportPlan::findSharedNames()
{
    QSet<NameSource> seen;
    QSet<NameSource> repeated;
    seen.reserve(m_stepCount);
    forEachStep([&](qsizetype, const Page& page, ExportStep::Kind kind, const Section* section,
                    const Component* component) {
        const NameSource source{kind, nameSourceID(page, kind, section, component)};
        if (seen.contains(source))
            repeated.insert(source);
        else
            seen.insert(source);
    });
    if (repeated.isEmpty())
        return;
    QSet<QString> claimed;
    forEachStep([&](qsizetype number, const Page& page, ExportStep::Kind kind, const Section* section,
                    const Component* component) {
        if (!repeated.contains({kind, nameSourceID(page, kind, section, component)}))
            return;
        const QString relative = step(page, kind, section, component).relative;
        if (relative.isEmpty())
            return;
        if (claimed.contains(relative))
            m_sharedNames.insert(number);
        else
            claimed.insert(relative);
    });
}

// As the steps will read them: an image's file is read before its name is checked, a
// background's only when its name is its own.
void ExportPlan::countAssetReads()
{
    QHash<QString, qsizetype> readsByID;
    forEachStep([&](qsizetype number, const Page&, ExportStep::Kind kind, const Section* section,
                    const Component* component) {
        if (kind == ExportStep::Background && !m_sharedNames.contains(number) &&
            m_site.assets.contains(*section->backgroundAssetID))
            readsByID[*section->backgroundAssetID] += 1;
        else if (kind == ExportStep::Image && component->assetID &&
                 m_site.assets.contains(*component->assetID))
            readsByID[*component->assetID] += 1;
    });
    for (auto reads = readsByID.cbegin(); reads != readsByID.cend(); ++reads)
        m_assetReads[m_site.assets.constFind(reads.key())->filePath()] += reads.value();
}

QList<ExportStep> ExportPlan::pageSteps(qsizetype index) const
{
    QList<ExportStep> steps;
    forEachStepOf(m_site.pages[index], m_firstSteps[size_t(index)],
                  [&](qsizetype number, const Page& page, ExportStep::Kind kind, const Section* section,
                      const Component* component) {
                      steps.append(step(page, kind, section, component));
                      steps.last().sharesAName = m_sharedNames.contains(number);
                  });
    return steps;
}

// The step with its file's name; whether the name is taken is not known here. An asset
// whose file cannot be read still has its name: the export fails at this step before
// the name would matter.
ExportStep ExportPlan::step(const Page& page, ExportStep::Kind kind, const Section* section,
                            const Component* component) const
{
    ExportStep step;
    step.kind = kind;
    step.page = &page;
    step.section = kind == ExportStep::Background ? section : nullptr;
    step.component = component;
    switch (kind) {
    case ExportStep::PageFile:
        step.relative = m_fileNames.filename(page.id);
        break;
    case ExportStep::Background:
        step.asset = siteAsset(m_site, section->backgroundAssetID);
        if (step.asset)
            step.relative =
                u"assets/background-" + uuidText(section->id) + u'.' + step.asset->fileExtension();
        break;
    case ExportStep::Image:
        step.asset = m_site.asset(*component);
        if (step.asset)
            step.relative = u"assets/" + uuidText(component->id) + u'.' + step.asset->fileExtension();
        else if (component->imageData)
            step.relative =
                u"assets/" + uuidText(component->id) + u'.' +
                (component->imageExtension == u"jpg" ? QStringLiteral("jpg") : QStringLiteral("png"));
        break;
    }
    return step;
}

} // namespace tovalen
