/*
 * Makes random texts for tests: paragraphs are built piece by piece, joined with mixed breaks,
 * given random runs, and passed through a QTextDocument so that the runs have the form the bridge
 * reads back. One generator goes through these steps, so adding or reordering a draw changes what
 * later draws give for the same seed. Lengths and positions count UTF-16 units. The result becomes
 * a one-section site, in which the text component can be found again.
 */
#include "StartingText.h"
#include "RandomPick.h"

#include "canvas/StyledTextBridge.h"

#include <QTextDocument>

#include <algorithm>

namespace tovalen::test {

namespace {

const QStringList& accentedWords()
{
    static const QStringList list = {QStringLiteral("café"), QStringLiteral("résumé"),
                                     QStringLiteral("naïve"), QStringLiteral("Éclair"),
                                     QStringLiteral("über")};
    return list;
}

const QStringList& emoji()
{
    // Two units each; the last is a thumb with a skin tone, two code points.
    static const QStringList list = {QStringLiteral("😀"), QStringLiteral("🎉"), QStringLiteral("🙂"),
                                     QStringLiteral("👍🏽")};
    return list;
}

const QString& hanCharacters()
{
    // Each character here is one UTF-16 unit, so picking by index gives a whole character; one
    // outside the basic plane would be split.
    static const QString characters = QStringLiteral("漢字文化中文本書寫編輯器網站頁面段落");
    return characters;
}

// A word or two of the mixed vocabulary, with what follows it.
QString piece(std::mt19937_64& random, qsizetype& wordIndex, bool startOfParagraph)
{
    // Mostly words, so that most lines end in a space as prose does; in a thousand
    // pieces about five tokens longer than a line and ten line separators.
    const qsizetype pick = below(random, 1000);
    // The numbers step by 7 modulo the prime 997, so a word comes back only after 997 numbered
    // ones: index 142 gives w994 and 143 gives w4.
    if (pick < 640)
        return QStringLiteral("w%1 ").arg(7 * wordIndex++ % 997);
    if (pick < 720)
        return accentedWords()[below(random, accentedWords().size())] + u' ';
    if (pick < 780) {
        QString han;
        for (qsizetype count = between(random, 2, 14); count > 0; --count)
            han += hanCharacters()[below(random, hanCharacters().size())];
        // Han text has no spaces between its words; sometimes a space ends it.
        return below(random, 2) ? han : han + u' ';
    }
    if (pick < 840)
        return emoji()[below(random, emoji().size())] + (below(random, 2) ? QStringLiteral(" ") : QString());
    if (pick < 845) {
        // Longer than any line on any device.
        QString token = QStringLiteral("https://example.org/");
        for (qsizetype count = between(random, 100, 400); count > 0; --count)
            token += QChar(u'a' + char16_t(below(random, 26)));
        return token + u' ';
    }
    // At the start of a paragraph, picks from 845 to 854 fall through to the next case, a number
    // with a no-break space, so that no paragraph begins with a separator.
    if (pick < 855 && !startOfParagraph)
        return QString(QChar::LineSeparator);
    if (pick < 890)
        return QStringLiteral("%1\u00A0km ").arg(between(random, 1, 999));
    static const QStringList marks = {QStringLiteral(", "), QStringLiteral(". "), QStringLiteral("— "),
                                      QStringLiteral("; ")};
    return marks[below(random, marks.size())];
}

// Adds pieces until there are at least `length` units, then cuts. The result can be one unit
// longer than asked: with 10 asked and an emoji on units 9 and 10, the cut moves to 11. A length
// of 0 skips the loop and gives an empty paragraph.
QString paragraph(std::mt19937_64& random, qsizetype length, qsizetype& wordIndex)
{
    QString text;
    while (text.size() < length)
        text += piece(random, wordIndex, text.isEmpty());
    // Never half an emoji at the end.
    if (text.size() > length && text.at(length - 1).isHighSurrogate())
        ++length;
    text.truncate(length);
    return text;
}

qsizetype longParagraphLength(std::mt19937_64& random)
{
    const qsizetype size = below(random, 100);
    if (size < 30)
        return between(random, 40, 600);
    if (size < 50)
        return between(random, 600, 4000);
    if (size < 85)
        return between(random, 6000, 12000);
    return between(random, 12000, 100000);
}

// Each case sets at least one field, because a run with an empty style would vanish on read-back.
TextStyle randomStyle(std::mt19937_64& random)
{
    TextStyle style;
    switch (below(random, 7)) {
    case 0:
        style.bold = true;
        break;
    case 1:
        style.italic = true;
        break;
    case 2:
        style.bold = true;
        style.italic = true;
        break;
    case 3:
        style.link = QStringLiteral("https://example.org/linked");
        break;
    case 4:
        style.link = QStringLiteral("https://example.org/bold");
        style.bold = true;
        break;
    case 5:
        style.color = QStringLiteral("#B03000");
        break;
    default:
        style.color = QStringLiteral("#1060C0");
        style.italic = true;
        break;
    }
    return style;
}

// Sorted runs that never overlap, none starting or ending inside an emoji.
TextRuns randomRuns(std::mt19937_64& random, const QString& content)
{
    // Content under 25 units gets no run, so below() is not asked to pick from an empty text. At
    // 10,000 units the drawn number grows by 25, far under the cap of 400.
    const qsizetype count =
        std::min<qsizetype>(content.size() / 25, between(random, 0, 12) + content.size() / 400);
    TextRuns runs;
    for (qsizetype index = 0; index < count; ++index) {
        qint64 start = below(random, content.size());
        qint64 end = std::min<qint64>(content.size(), start + between(random, 1, 60));
        // Both ends move outwards, so a run that touches half of a surrogate pair takes the whole
        // pair.
        if (start > 0 && content.at(start).isLowSurrogate())
            --start;
        if (end < content.size() && content.at(end).isLowSurrogate())
            ++end;
        runs.append(TextRun{start, end - start, randomStyle(random)});
    }
    std::sort(runs.begin(), runs.end(),
              [](const TextRun& a, const TextRun& b) { return a.location < b.location; });
    TextRuns apart;
    for (const TextRun& run : runs) {
        // The comparison is with the last run kept, not the last one looked at: of 0 to 10, 5 to
        // 30 and 12 to 20, the second goes and the third stays. Runs that only touch are both
        // kept.
        if (!apart.isEmpty() && apart.last().location + apart.last().length > run.location)
            continue;
        apart.append(run);
    }
    return apart;
}

} // namespace

StartingText StartingText::plain(const QString& content)
{
    StartingText text;
    text.content = content;
    return text;
}

StartingText StartingText::random(std::mt19937_64& random)
{
    StartingText text;
    qsizetype wordIndex = between(random, 0, 900);
    const qsizetype shortOnes = between(random, 0, 4);
    const qsizetype before = between(random, 0, shortOnes);
    QStringList paragraphs;
    for (qsizetype index = 0; index < shortOnes; ++index)
        // Now and then an empty one, whose breaks meet.
        paragraphs.append(paragraph(random, below(random, 6) == 0 ? 0 : between(random, 1, 90), wordIndex));
    paragraphs.insert(before, paragraph(random, longParagraphLength(random), wordIndex));
    // Breaks as other programs store them now and then: CR LF, or U+2029.
    static const QStringList breaks = {QStringLiteral("\r\n"), QString(QChar::ParagraphSeparator)};
    for (qsizetype index = 0; index < paragraphs.size(); ++index) {
        if (index > 0) {
            const qsizetype pick = below(random, 10);
            // Picks 0 and 1 give CR LF, 2 and 3 give U+2029, and the other six give a line feed.
            text.content += pick < breaks.size() * 2 ? breaks[pick / 2] : QStringLiteral("\n");
        }
        text.content += paragraphs[index];
    }
    text.headingAbove = below(random, 4) == 0;
    text.buttonBelow = below(random, 3) == 0;
    text.responsive = below(random, 4) == 0;

    // As the canvas writes them back.
    Component component(ComponentKind::Text);
    component.content = text.content;
    // Drawn over the joined text, so a run can cross a paragraph break.
    component.textRuns = randomRuns(random, text.content);
    QTextDocument document;
    StyledTextBridge::fill(document, component, StyledTextLook());
    // Only the runs are taken from the read-back, so that a later comparison doesn't fail just
    // because two touching runs of one style were joined.
    text.runs = StyledTextBridge::readBack(document, component).textRuns;
    return text;
}

Website StartingText::site() const
{
    Website site;
    Section section;
    if (headingAbove) {
        Component heading(ComponentKind::Heading);
        heading.content = QStringLiteral("A heading above");
        section.components.append(heading);
    }
    Component text(ComponentKind::Text);
    text.content = content;
    text.textRuns = runs;
    if (responsive) {
        text.responsiveText = true;
        text.minimumTextSize = 13;
    }
    section.components.append(text);
    if (buttonBelow) {
        Component button(ComponentKind::Button);
        button.content = QStringLiteral("A button below");
        section.components.append(button);
    }
    // Relies on a new Website already having a page.
    site.pages[0].sections.append(section);
    return site;
}

const Component* StartingText::textIn(const Website& site)
{
    for (const Page& page : site.pages) {
        for (const Section& section : page.sections) {
            for (const Component& component : section.components) {
                if (component.kind == ComponentKind::Text)
                    return &component;
            }
        }
    }
    return nullptr;
}

Component* StartingText::textIn(Website& site)
{
    // as_const picks the const overload; without it this function would call itself without end.
    // Casting const away is allowed because the caller's site isn't const.
    return const_cast<Component*>(textIn(std::as_const(site)));
}

} // namespace tovalen::test
