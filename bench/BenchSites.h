#pragma once

#include "model/Website.h"

#include <QString>

#include <random>

namespace tovalen::bench {

// A text-heavy website: `pages` pages of 10 sections with 6 text components each,
// every text about 1,000 characters. 40 pages give about 3 MB of compact JSON.
inline Website largeTextSite(int pages = 40)
{
    Website site;
    site.pages.clear();
    const QString paragraph =
        QStringLiteral("Our bakery opens at seven. Fresh bread, seasonal cakes and coffee from the roastery "
                       "down the road. ")
            .repeated(10);
    for (int p = 0; p < pages; ++p) {
        Page page(QStringLiteral("Page %1").arg(p));
        for (int s = 0; s < 10; ++s) {
            Section section;
            for (int c = 0; c < 6; ++c) {
                Component text(ComponentKind::Text);
                text.content = paragraph;
                section.components.append(text);
            }
            page.sections.append(section);
        }
        site.pages.append(page);
    }
    return site;
}

// The same website with one more character in one text, as the canvas makes it.
inline Website withOneMoreCharacter(const Website& site, int edit)
{
    Website changed = site;
    const int page = edit % int(changed.pages.size());
    changed.pages[page].sections[edit % 10].components[edit % 6].content.append(u'x');
    return changed;
}

// A table of 100 rows and 12 columns, the most the inspector allows, every cell
// holding a few words.
inline Component largeTable()
{
    Component table(ComponentKind::Table);
    SiteTable data;
    data.cells.clear();
    for (int row = 0; row < 100; ++row) {
        QStringList cells;
        for (int column = 0; column < 12; ++column)
            cells.append(QStringLiteral("Cell %1 of row %2").arg(column + 1).arg(row + 1));
        data.cells.append(cells);
    }
    table.setTable(data);
    return table;
}

// A text of `length` characters with a bold word, a sized and coloured phrase and a
// link every hundred or so characters (at most thirty of each); `shortLines`: a line
// break every 27 characters or so, else one paragraph.
inline Component styledText(qsizetype length, bool shortLines = false)
{
    Component text(ComponentKind::Text);
    const QString sentence =
        shortLines
            ? QStringLiteral("Fresh bread every morning,\nseasonal cakes and coffee.\n")
            : QStringLiteral("Fresh bread every morning, seasonal cakes and coffee from the roastery. ");
    text.content = sentence.repeated(length / sentence.size() + 1).left(length);
    TextRuns runs;
    for (qint64 start = 0; start + 40 < text.content.size() && runs.size() < 30; start += 100) {
        TextStyle bold;
        bold.bold = true;
        runs.append(TextRun{start, 5, bold});
        TextStyle sized;
        sized.fontSize = 24;
        sized.color = QStringLiteral("#2563EB");
        runs.append(TextRun{start + 12, 14, sized});
        TextStyle linked;
        linked.link = QStringLiteral("https://example.com/menu");
        runs.append(TextRun{start + 30, 10, linked});
    }
    text.textRuns = runs;
    return text;
}

// One page of 50 sections of a heading, a styled text and a button, as a page being
// typed into; the first section's text is `firstTextLength` long, one paragraph or
// lines of about 25 characters, the others 600.
inline Website typingSite(qsizetype firstTextLength, bool shortLines = false)
{
    Website site;
    Page& page = site.pages.first();
    for (int index = 0; index < 50; ++index) {
        Section section;
        Component heading(ComponentKind::Heading);
        heading.content = QStringLiteral("Section %1").arg(index + 1);
        Component button(ComponentKind::Button);
        button.content = QStringLiteral("Order now");
        section.components = {heading, index == 0 ? styledText(firstTextLength, shortLines) : styledText(600),
                              button};
        page.sections.append(section);
    }
    return site;
}

// `runCount` styled runs over a text of `textLength` characters, overlapping one
// another in no particular order, as years of edits without the canonical rewrite
// could leave them; the same runs every time.
inline TextRuns overlappingRuns(qint64 textLength, int runCount)
{
    std::mt19937 random(42);
    TextRuns runs;
    for (int index = 0; index < runCount; ++index) {
        TextStyle style;
        switch (index % 4) {
        case 0:
            style.bold = true;
            break;
        case 1:
            style.italic = true;
            break;
        case 2:
            style.color = QStringLiteral("#FF0000");
            break;
        default:
            style.link = QStringLiteral("https://example.com/");
            break;
        }
        const qint64 location = qint64(random() % (textLength - 200));
        runs.append(TextRun{location, qint64(random() % 150) + 1, style});
    }
    return runs;
}

} // namespace tovalen::bench
