/*
 * Gives a new component the starting content of its kind and turns stored fields, which may be
 * absent or out of range, into values that can be shown. The getters leave the fields as they are;
 * setting the heading level is the one operation here that rewrites them. Text size, image frame
 * and link state each build on smaller getters, so a rule changed in one of those reaches its
 * callers.
 */
#include "model/Component.h"

#include "model/Clamping.h"

#include <array>

namespace tovalen {

namespace {

// Sizes that setHeadingLevel stores for levels 1 to 6.
constexpr std::array<double, 6> headingLevelSizes = {40, 32, 28, 24, 20, 18};

} // namespace

Component::Component(ComponentKind kind) : Component(kind, QUuid::createUuid()) {}

Component::Component(ComponentKind kind, const QUuid& id) : id(id), kind(kind)
{
    // Fields not set here keep the defaults of their declarations, such as size 18 for a button.
    switch (kind) {
    case ComponentKind::Heading:
        content = QStringLiteral("Your heading");
        fontSize = 40;
        break;
    case ComponentKind::Text:
        content = QStringLiteral("Tell your story here.");
        break;
    case ComponentKind::Button:
        content = QStringLiteral("Learn more");
        color = QStringLiteral("#FFFFFF");
        break;
    case ComponentKind::Image:
    case ComponentKind::Divider:
    case ComponentKind::Spacer:
    case ComponentKind::Table:
        content = QStringLiteral("Describe your image");
        break;
    }
}

bool Component::isLayoutComponent() const
{
    return kind == ComponentKind::Divider || kind == ComponentKind::Spacer;
}

double Component::effectiveSpacingHeight() const
{
    return finiteClamped(spacingHeight, 24, 0, 240);
}

double Component::effectiveLineThickness() const
{
    return finiteClamped(lineThickness, 1, 1, 12);
}

bool Component::usesResponsiveText() const
{
    return responsiveText.value_or(false) && (kind == ComponentKind::Heading || kind == ComponentKind::Text);
}

// Absent or non-finite minimums count as 16 and none goes below 12, yet the result never exceeds
// `size`: a text of 14 has the minimum 14.
double Component::responsiveMinimum(double size) const
{
    double minimum = minimumTextSize && std::isfinite(*minimumTextSize) ? *minimumTextSize : 16;
    minimum = std::max(minimum, 12.0);
    return std::min(minimum, size);
}

// Scales the size with the view but never above it: 40 in a view of 600 with a desktop of 1200
// shows at 20; in a view of 300 the scaled 10 gives way to the default minimum 16.
double Component::displayedTextSize(double size, double viewport, double desktop) const
{
    const double base = finiteClamped(size, 18, 12, 96);
    if (!usesResponsiveText())
        return base;
    const double minimum = responsiveMinimum(base);
    if (std::isnan(viewport) || viewport < 0)
        viewport = 0;
    // Keeps the division below from dividing by zero.
    if (std::isnan(desktop) || desktop < 1)
        desktop = 1;
    const double scaled = viewport * base / desktop;
    // Two infinite widths make the quotient NaN, which takes the minimum as well.
    if (std::isnan(scaled) || scaled < minimum)
        return std::min(base, minimum);
    return std::min(base, scaled);
}

// A target page counts whatever the link holds; a link of blanks alone does not count.
bool Component::hasImageLink() const
{
    if (targetPageID)
        return true;
    return link && !link->trimmed().isEmpty();
}

// A linked image is never decorative, even with the flag set.
bool Component::isDecorativeImage() const
{
    return kind == ComponentKind::Image && decorativeImage.value_or(false) && !hasImageLink();
}

bool Component::hasCaption() const
{
    return caption && !caption->trimmed().isEmpty();
}

double Component::effectiveCaptionSize() const
{
    return finiteClamped(captionSize, 14, 12, 48);
}

double Component::cropPosition(std::optional<double> position)
{
    return finiteClamped(position, 0.5, 0, 1);
}

// Letter case matters: "Square" counts as "original".
QString Component::effectiveImageFrame() const
{
    if (imageFrame && (*imageFrame == u"square" || *imageFrame == u"landscape" || *imageFrame == u"portrait"))
        return *imageFrame;
    return QStringLiteral("original");
}

std::optional<double> Component::imageAspectRatio() const
{
    const QString frame = effectiveImageFrame();
    if (frame == u"square")
        return 1.0;
    if (frame == u"landscape")
        return 4.0 / 3.0;
    if (frame == u"portrait")
        return 3.0 / 4.0;
    return std::nullopt;
}

// Empty for the original frame, which sets no ratio. A square with crop X 0.25 and no crop Y ends
// in "object-position:25.00% 50.00%;". The ratios must agree with those of imageAspectRatio.
QString Component::imageFrameCSS() const
{
    const QString frame = effectiveImageFrame();
    QString ratio;
    if (frame == u"square")
        ratio = QStringLiteral("1 / 1");
    else if (frame == u"landscape")
        ratio = QStringLiteral("4 / 3");
    else if (frame == u"portrait")
        ratio = QStringLiteral("3 / 4");
    else
        return QString();
    // QString::number ignores the process locale, so the decimal separator stays a dot.
    return QStringLiteral("aspect-ratio:") + ratio +
           QStringLiteral(";height:auto;object-fit:cover;object-position:") +
           QString::number(effectiveCropX() * 100, 'f', 2) + QStringLiteral("% ") +
           QString::number(effectiveCropY() * 100, 'f', 2) + QStringLiteral("%;");
}

double Component::effectiveImageWidthPercent() const
{
    return finiteClamped(imageWidthPercent, 100, 10, 100);
}

qint64 Component::effectiveHeadingLevel() const
{
    return clamped(headingLevel.value_or(1), qint64(1), qint64(6));
}

// Level 9 is stored as 6 with size 18; other kinds are left untouched.
void Component::setHeadingLevel(qint64 level)
{
    if (kind != ComponentKind::Heading)
        return;
    const qint64 stored = clamped(level, qint64(1), qint64(6));
    headingLevel = stored;
    // The clamp above keeps this index within the six sizes.
    fontSize = headingLevelSizes[size_t(stored - 1)];
    if (!textRuns)
        return;
    TextRuns kept;
    for (TextRun run : *textRuns) {
        run.style.fontSize.reset();
        // A run that set nothing but a size has no style left and is dropped; a bold one stays
        // without its size.
        if (!run.style.isEmpty())
            kept.append(run);
    }
    textRuns = kept;
}

} // namespace tovalen
