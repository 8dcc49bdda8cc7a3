// The history's memory estimate, kept from the sizes measured when each value was
// stored, against encoding every stored value afresh, over a long random run of
// edits, undos and redos of a website opened with its pages surveyed.
#include "document/WebsiteEdit.h"

#include "SampleSites.h"

#include <QSet>

#include <gtest/gtest.h>

#include <random>

using namespace tovalen;

namespace {

// Texts whose JSON has escapes, spaces and a key's colon inside strings.
const QStringList awkwardTexts{QStringLiteral("plain"),
                               QStringLiteral("a \"quoted\": word"),
                               QStringLiteral("back\\slash\\"),
                               QStringLiteral("an \"odd quote"),
                               QStringLiteral("two\nlines\t and  spaces"),
                               QStringLiteral("Grüße — ✓")};

Website openedSite()
{
    Website site = test::siteWithImage();
    for (int index = 1; index < 6; ++index) {
        Page page(QStringLiteral("Page %1").arg(index));
        for (int count = 0; count < index % 3 + 1; ++count) {
            Section section;
            Component text(ComponentKind::Text);
            text.content = awkwardTexts[(index + count) % awkwardTexts.size()];
            section.components.append(text);
            page.sections.append(section);
        }
        site.pages.append(page);
    }
    return site;
}

// Every stored value encoded again, as the estimate is defined.
qint64 freshEstimate(const WebsiteHistory& history, const Website& current)
{
    qint64 total = 0;
    QSet<QString> counted;
    for (auto it = current.assets.constBegin(); it != current.assets.constEnd(); ++it)
        counted.insert(it.key());
    for (const Website& stored : history.undoStates() + history.redoStates()) {
        const std::optional<qint64> json = WebsiteHistory::compactJsonSize(stored);
        total += 1024 + 4 * (json ? *json : history.byteBudget());
        for (auto it = stored.assets.constBegin(); it != stored.assets.constEnd(); ++it) {
            if (!counted.contains(it.key())) {
                counted.insert(it.key());
                total += it.value().byteCount();
            }
        }
    }
    return total;
}

// One random change of the kinds the editor makes.
Website changed(Website site, std::mt19937& random)
{
    const auto pick = [&random](qsizetype count) {
        return qsizetype(std::uniform_int_distribution<qsizetype>(0, count - 1)(random));
    };
    Page& page = site.pages[pick(site.pages.size())];
    const QString text = awkwardTexts[pick(awkwardTexts.size())];
    switch (pick(7)) {
    case 0:
        page.title += text;
        break;
    case 1:
        if (!page.sections.isEmpty() && !page.sections[0].components.isEmpty())
            page.sections[0].components[0].content += text;
        else
            page.title.chop(1);
        break;
    case 2: {
        Section section;
        Component component(ComponentKind::Text);
        component.content = text;
        section.components.append(component);
        page.sections.append(section);
        break;
    }
    case 3:
        page.sections.clear(); // may drop the image
        break;
    case 4:
        site.pages.append(Page(text));
        break;
    case 5:
        if (site.pages.size() > 1)
            site.pages.removeAt(pick(site.pages.size()));
        else
            site.title += text;
        break;
    default:
        site.pages.move(pick(site.pages.size()), pick(site.pages.size()));
        break;
    }
    return site;
}

#if defined(__SANITIZE_ADDRESS__)
// Each step encodes every stored value afresh, which the sanitizers make several
// times dearer: fewer steps keep the run well inside its time. The small history
// still fills past its limits; the default one reaches its step limit only in the
// normal build's longer walk.
constexpr int randomSteps = 150;
#else
constexpr int randomSteps = 400;
#endif

} // namespace

TEST(HistoryEstimate, TheKeptEstimateIsAFreshEncodeOfEveryStoredValue)
{
    struct Case
    {
        const char* name;
        qint64 maximumSteps;
        qint64 byteBudget;
        bool surveyDone;
    };
    // A small budget and step count make the trimming take part.
    const Case cases[] = {
        {"defaults, survey done", WebsiteHistory::defaultMaximumSteps, WebsiteHistory::defaultByteBudget,
         true},
        {"defaults, survey under way", WebsiteHistory::defaultMaximumSteps, WebsiteHistory::defaultByteBudget,
         false},
        {"12 steps in 60 KB", 12, 60 * 1024, true},
    };
    for (const Case& c : cases) {
        std::mt19937 random(41);
        Website site = openedSite();
        auto survey = std::make_shared<PageSizeSurvey>(site.pages);
        survey->start();
        if (c.surveyDone)
            survey->wait();
        double now = 100;
        WebsiteHistory history(
            c.maximumSteps, c.byteBudget, [&now] { return now; }, CompactJsonSize(survey));
        survey.reset();
        for (int step = 0; step < randomSteps; ++step) {
            now += std::uniform_real_distribution<double>(0.2, 1.5)(random);
            const int action = std::uniform_int_distribution<int>(0, 9)(random);
            if (action < 6) {
                const std::optional<QString> key =
                    action % 2 ? std::optional<QString>(QStringLiteral("canvas-1")) : std::nullopt;
                applyWebsiteEdit(site, changed(site, random), history, key);
            } else if (action < 8) {
                if (std::optional<Website> earlier = history.undo(site))
                    site = *earlier;
            } else if (std::optional<Website> later = history.redo(site)) {
                site = *later;
            }
            ASSERT_EQ(history.retainedBytes(site), freshEstimate(history, site))
                << c.name << ", step " << step;
        }
        EXPECT_TRUE(history.canUndo()) << c.name;
    }
}
