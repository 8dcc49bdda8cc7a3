/*
 * Works out the values a site is shown with from the stored ones, applying the design's defaults
 * and the limits at each call. The methods are const, so an out-of-range number stays in the
 * website as it was read.
 */
#include "model/Website.h"

#include "model/Clamping.h"

#include <array>

namespace tovalen {

namespace {

// Heading sizes of levels 1 to 6 relative to the design's heading size.
constexpr std::array<double, 6> headingScales = {1.0, 0.8, 0.7, 0.6, 0.5, 0.45};

} // namespace

double Website::effectiveContentWidth() const
{
    return finiteClamped(contentWidth, 1100, 640, 1920);
}

ImageExportOptions Website::exportPreferences() const
{
    return imageExportOptions.value_or(ImageExportOptions(true, 2400, 0.8));
}

// The site's size is used only where the flag is present and true. Limits come after the scaling:
// a heading size of 20 at level 6 gives 20 × 0.45 = 9, which is below the minimum of 12. The
// effective level must lie in 1 to 6, as it indexes the table.
double Website::textSize(const Component& component) const
{
    double size = component.fontSize;
    if (component.usesSiteFontSize.value_or(false)) {
        const SiteDesign design = styles();
        if (component.kind == ComponentKind::Heading)
            size = design.headingSize * headingScales[size_t(component.effectiveHeadingLevel() - 1)];
        else
            size = design.bodySize;
    }
    return finiteClamped(size, 12, 12, 96);
}

// The component's own family wins over the design's, and an unknown one becomes "system" without
// trying the design's.
QString Website::fontFamily(const Component& component) const
{
    const QString family = component.fontFamily.value_or(styles().fontFamily);
    if (family == u"system" || family == u"serif" || family == u"monospace")
        return family;
    return QStringLiteral("system");
}

double Website::sectionPadding(const Section& section, bool phone) const
{
    const double stored = section.usesSitePadding.value_or(false) ? styles().sectionPadding : section.padding;
    const double padding = finiteClamped(stored, 40, 0, 120);
    // The phone limit only lowers: 60 becomes 24, while 10 stays 10.
    return phone ? std::min(padding, 24.0) : padding;
}

QString Website::sectionBackground(const Section& section) const
{
    if (!section.usesSiteBackground.value_or(false))
        return section.background;
    if (design && design->backgroundColor)
        return *design->backgroundColor;
    return QStringLiteral("#FFFFFF");
}

Section Website::newSection() const
{
    Section section;
    section.usesSiteBackground = styles().inheritNewSectionBackground();
    return section;
}

} // namespace tovalen
