/*
 * Builds the same large website in memory on every call apart from the ids its pages and
 * components are given, so timings can be set beside one another. The pages are all made first and
 * filled in a second pass, which lets a page link to one that comes after it. A single running
 * seed picks each component's kind and is written into most of its texts, tables included. A last
 * helper strips the image components from a finished site.
 */
#pragma once

// The kind of site a user with a big website has: `pages` pages of 8 sections with 6
// components each (every kind in turn, with styled runs and links; one 20 × 6 table
// with a merge and a styled cell a page, further table slots holding text), a shared
// photo, a header, a footer and a navigation of ten pages. 1,000 pages give about
// 55 MB of website.json.
#include "model/Website.h"

#include <QString>
#include <QStringList>

#include <utility>

namespace tovalen::bench {

// At the default sizes this is 1,000 × 8 × 6 = 48,000 components.
constexpr int bigSitePages = 1000;
constexpr int bigSiteSectionsPerPage = 8;
constexpr int bigSiteComponentsPerSection = 6;
// The merge, column width and styled cell of the table sit at fixed positions, so these sizes must
// stay large enough to hold them.
constexpr int bigSiteTableRows = 20;
constexpr int bigSiteTableColumns = 6;

inline SiteTable bigSiteTable(int seed)
{
    SiteTable table;
    table.cells.clear();
    for (int row = 0; row < bigSiteTableRows; ++row) {
        QStringList cells;
        for (int column = 0; column < bigSiteTableColumns; ++column)
            cells.append(QStringLiteral("Cell %1.%2 of %3").arg(row).arg(column).arg(seed));
        table.cells.append(cells);
    }
    table.caption = QStringLiteral("Table %1").arg(seed);
    table.merge(2, 1, 3, 2);
    table.setColumnWidth(0, 200);
    TextStyle bold;
    bold.bold = true;
    // The run covers four characters from 0, the word "Cell", whatever the seed.
    table.cellTextRuns = QMap<QString, TextRuns>{{QStringLiteral("1:1"), TextRuns{TextRun{0, 4, bold}}}};
    return table;
}

// The seed only varies the wording and the outside address. The linked page is used by texts and
// buttons, the photo by images; dividers and spacers come back as constructed.
inline Component bigSiteComponent(ComponentKind kind, int seed, const QUuid& linkedPage,
                                  const QString& photoID)
{
    Component component(kind);
    TextStyle bold;
    bold.bold = true;
    TextStyle link;
    link.targetPageID = linkedPage;
    TextStyle outside;
    outside.link = QStringLiteral("https://example.com/item/%1").arg(seed);
    outside.opensInNewTab = true;
    outside.color = QStringLiteral("#B45309");
    switch (kind) {
    case ComponentKind::Heading:
        component.content = QStringLiteral("Section heading number %1").arg(seed);
        component.responsiveText = true;
        component.textRuns = TextRuns{TextRun{0, 7, bold}};
        break;
    case ComponentKind::Text:
        component.content =
            QStringLiteral("Fresh bread & pastries every morning. Read more about item %1 or "
                           "order it online today; we deliver.\nSecond line of the paragraph.")
                .arg(seed);
        // The first two runs lie before the number, so they mark "Fresh" (0 to 4) and "Read more"
        // (38 to 46) for any seed. Rewording the start of the sentence means moving them.
        component.textRuns = TextRuns{TextRun{0, 5, bold}, TextRun{38, 9, link}, TextRun{70, 15, outside}};
        break;
    case ComponentKind::Button:
        component.content = QStringLiteral("Order now");
        component.targetPageID = linkedPage;
        break;
    case ComponentKind::Image:
        component.assetID = photoID;
        component.content = QStringLiteral("Photo %1").arg(seed);
        component.caption = QStringLiteral("Caption %1").arg(seed);
        break;
    case ComponentKind::Table:
        component.setTable(bigSiteTable(seed));
        break;
    case ComponentKind::Divider:
    case ComponentKind::Spacer:
        break;
    }
    return component;
}

inline Website bigSite(int pageCount = bigSitePages)
{
    Website site;
    site.title = QStringLiteral("Benchmark Bakery");
    const MediaAsset photo(QByteArray(2048, 'x'), QStringLiteral("jpg"));
    // One asset serves every image component, which holds only its id. Its bytes are filler, not a
    // picture that can be decoded.
    site.assets.insert(photo.id(), photo);
    SharedSiteContent shared = site.shared();
    shared.headerText = QStringLiteral("Benchmark Bakery");
    shared.footerText = QStringLiteral("© Benchmark Bakery");
    // The header and footer were set on a local copy and reach the site only here.
    site.setShared(shared);
    // A new website already has a page, which would shift the indexes used below.
    site.pages.clear();
    for (int index = 0; index < pageCount; ++index) {
        Page page(QStringLiteral("Page %1").arg(index));
        // A realistic navigation: the first ten pages.
        page.showInNavigation = index < 10;
        site.pages.append(page);
    }
    const QList<ComponentKind>& kinds = allComponentKinds();
    int seed = 0;
    for (int index = 0; index < pageCount; ++index) {
        // The last page wraps round to the first, and a lone page links to itself. With no pages
        // the loop never runs, so there is no remainder by zero.
        const QUuid linked = site.pages[(index + 1) % pageCount].id;
        // std::exchange hands back the old value: the first table slot reads false and stays a
        // table, later ones on the page read true.
        bool hasTable = false;
        for (int s = 0; s < bigSiteSectionsPerPage; ++s) {
            Section section;
            // Sections cycle through 1, 2 and 3 columns, so the eight of a page get 1, 2, 3, 1, 2,
            // 3, 1, 2.
            section.setColumnCount(1 + s % 3);
            for (int c = 0; c < bigSiteComponentsPerSection; ++c, ++seed) {
                // The seed carries on across pages, so with seven kinds the second page starts at
                // 48 % 7 = 6, not at the first kind again.
                ComponentKind kind = kinds[seed % kinds.size()];
                // One table a page; further table slots hold text.
                if (kind == ComponentKind::Table && std::exchange(hasTable, true))
                    kind = ComponentKind::Text;
                section.components.append(bigSiteComponent(kind, seed, linked, photo.id()));
            }
            site.pages[index].sections.append(section);
        }
    }
    return site;
}

// The site without its image components.
inline Website withoutImageComponents(Website site)
{
    // The site came by value, so the caller's stays whole. Sections and the photo asset are kept.
    for (Page& page : site.pages) {
        for (Section& section : page.sections)
            section.components.removeIf([](const Component& c) { return c.kind == ComponentKind::Image; });
    }
    return site;
}

} // namespace tovalen::bench
