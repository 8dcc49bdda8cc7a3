#include "render/HTMLRenderer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tovalen {

QString HTMLRenderer::number(double value, double min, double max)
{
    const double clamped = std::isfinite(value) ? std::min(std::max(value, min), max) : min;
    // std::to_chars never consults the locale; "%.2f" rounding, point as separator.
    char buffer[512]; // the widest double in fixed notation has 309 integer digits
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, clamped, std::chars_format::fixed, 2);
    if (error != std::errc())
        return QStringLiteral("0");
    qsizetype length = end - buffer;
    // Two decimals always follow the point: cut ".00", or one trailing zero.
    if (buffer[length - 1] == '0' && buffer[length - 2] == '0')
        length -= 3;
    else if (buffer[length - 1] == '0')
        length -= 1;
    if (length == 2 && buffer[0] == '-' && buffer[1] == '0')
        return QStringLiteral("0");
    return QString::fromLatin1(buffer, length);
}

namespace {

// Code points that an HTML document may not hold: controls other than tab, line
// feed and carriage return, and noncharacters.
bool isForbiddenInHTML(char32_t c)
{
    if (c < 0x20)
        return c != u'\t' && c != u'\n' && c != u'\r';
    return (c >= 0x7F && c <= 0x9F) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// Whether a UTF-16 unit is escaped, left out, or may be part of a noncharacter
// above U+FFFF (whose low surrogate is U+DFFE or U+DFFF).
bool needsAttention(char16_t u)
{
    return u == u'&' || u == u'<' || u == u'>' || u == u'"' || u == u'\'' || u == 0xDFFE || u == 0xDFFF ||
           isForbiddenInHTML(u);
}

} // namespace

QString HTMLRenderer::escape(const QString& text)
{
    // One pass gives what the five replacements in order give: no entity written
    // here is ever escaped again.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return needsAttention(c.unicode()); }))
        return text;
    QString result;
    result.reserve(text.size() + 16);
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar c = text[index];
        if (c.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
            const QChar low = text[++index];
            if (!isForbiddenInHTML(QChar::surrogateToUcs4(c, low)))
                result.append(c).append(low);
            continue;
        }
        switch (c.unicode()) {
        case u'&':
            result.append(u"&amp;");
            break;
        case u'<':
            result.append(u"&lt;");
            break;
        case u'>':
            result.append(u"&gt;");
            break;
        case u'"':
            result.append(u"&quot;");
            break;
        case u'\'':
            result.append(u"&#39;");
            break;
        default:
            // The user's text keeps them; the page cannot.
            if (!isForbiddenInHTML(c.unicode()))
                result.append(c);
        }
    }
    return result;
}

QString HTMLRenderer::color(const QString& text)
{
    // A plain length test: a trailing line feed makes a text no colour.
    if (text.size() != 7 || text[0] != u'#')
        return QStringLiteral("#FFFFFF");
    for (qsizetype index = 1; index < 7; ++index) {
        const char16_t c = text[index].unicode();
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex)
            return QStringLiteral("#FFFFFF");
    }
    return text;
}

QString HTMLRenderer::fontStack(const QString& family)
{
    if (family == u"serif")
        return QStringLiteral("Georgia,serif");
    if (family == u"monospace")
        return QStringLiteral("Menlo,monospace");
    return QStringLiteral("-apple-system,BlinkMacSystemFont,sans-serif");
}

QString HTMLRenderer::textSizeCSS(double size, const Component& component, const Website& site)
{
    const double desktopSize = std::isfinite(size) ? std::min(std::max(size, 12.0), 96.0) : 18.0;
    if (!component.usesResponsiveText())
        return number(desktopSize, 12, 96) + u"px";
    const double minimum = component.responsiveMinimum(desktopSize);
    const double viewportShare = desktopSize * 100 / std::max(site.effectiveContentWidth() + 80, 1100.0);
    return u"clamp(" + number(minimum, 12, 96) + u"px," + number(viewportShare, 0, 100) + u"vw," +
           number(desktopSize, 12, 96) + u"px)";
}

} // namespace tovalen
