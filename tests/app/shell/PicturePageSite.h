/*
 * Builds a small website in memory for tests that need pages with pictures. The pictures are drawn
 * and encoded here, so no image files are needed, and are put into the site's assets; sections and
 * components refer to them by ID alone. Each page is put together from the inside out: components,
 * then its three sections, then the page itself.
 */
#pragma once

#include "PictureFixtures.h"
#include "model/Website.h"

#include <QImage>
#include <QPainter>

namespace tovalen::test {

// A PNG of the given size in two colours, split down the middle.
inline QByteArray twoTonePng(int width, int height, QColor left, QColor right)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, left);
    // The right part takes the odd pixel: a width of 5 gives 2 columns on the left and 3 on the
    // right. Using `width / 2` twice would leave the last column unpainted, and a new QImage
    // starts with undefined pixels.
    painter.fillRect(width / 2, 0, width - width / 2, height, right);
    // Painting has to be finished before the image is encoded.
    painter.end();
    return encodedPng(image);
}

// What a new user builds first: a hero section over a background picture, a
// two-column section with a picture beside text, a table, on every page; the pages
// "Home", "About", "Café & Bar" and "Contact", as many as `pageCount` asks. Three
// pictures, shared by the pages.
inline Website picturePageSite(int pageCount = 4)
{
    Website site;
    site.title = QStringLiteral("Harbour Café");
    const MediaAsset hero(twoTonePng(1600, 900, QColor(0x2A, 0x4D, 0x69), QColor(0x4B, 0x86, 0xB4)),
                          QStringLiteral("png"));
    const MediaAsset terrace(twoTonePng(800, 600, QColor(0xC9, 0x7B, 0x3A), QColor(0x8C, 0x5A, 0x2B)),
                             QStringLiteral("png"));
    const MediaAsset counter(twoTonePng(600, 800, QColor(0x5F, 0x8D, 0x4E), QColor(0x2F, 0x4F, 0x2F)),
                             QStringLiteral("png"));
    // A picture that a page refers to has to be inserted here under its ID. With a single page,
    // `counter` is in the site although no page shows it.
    for (const MediaAsset& asset : {hero, terrace, counter})
        site.assets.insert(asset.id(), asset);

    const QStringList titles = {QStringLiteral("Home"), QStringLiteral("About"), QStringLiteral("Café & Bar"),
                                QStringLiteral("Contact")};
    // Drops any pages a new site starts with, so that the site ends up with exactly `pageCount`,
    // or with none for zero.
    site.pages.clear();
    for (int index = 0; index < pageCount; ++index) {
        // Titles repeat after four pages: index 4 gives 4 % 4 = 0, a second "Home".
        Page page(titles.at(index % titles.size()));

        Section heroSection;
        heroSection.usesSiteBackground = false;
        heroSection.backgroundAssetID = hero.id();
        Component heading(ComponentKind::Heading);
        heading.content = QStringLiteral("Welcome to the harbour");
        heading.headingLevel = 1;
        Component lead(ComponentKind::Text);
        lead.content = QStringLiteral("Fresh coffee, bread from the oven and a view of the boats.");
        Component button(ComponentKind::Button);
        button.content = QStringLiteral("See the menu");
        heroSection.components = {heading, lead, button};

        Section columns;
        columns.columns = 2;
        Component picture(ComponentKind::Image);
        // Pages 0 and 2 show `terrace`, pages 1 and 3 `counter`; the caption stays the same on all
        // of them.
        picture.assetID = (index % 2 == 0 ? terrace : counter).id();
        picture.caption = QStringLiteral("The terrace in the morning");
        Component story(ComponentKind::Text);
        story.content = QStringLiteral("We opened in a former net loft. The long tables are made from its "
                                       "floor boards, and the windows still open onto the quay.");
        columns.components = {picture, story};

        Section prices;
        Component caption(ComponentKind::Heading);
        caption.content = QStringLiteral("Opening hours");
        caption.headingLevel = 2;
        Component table(ComponentKind::Table);
        SiteTable hours;
        // Four rows of three cells, the first naming the columns. The accents and en dashes also
        // put text beyond ASCII into the table.
        hours.cells = {{QStringLiteral("Day"), QStringLiteral("Café"), QStringLiteral("Bar")},
                       {QStringLiteral("Monday to Friday"), QStringLiteral("7–18"), QStringLiteral("17–23")},
                       {QStringLiteral("Saturday"), QStringLiteral("8–18"), QStringLiteral("17–01")},
                       {QStringLiteral("Sunday"), QStringLiteral("9–16"), QStringLiteral("closed")}};
        table.setTable(hours);
        prices.components = {caption, table};

        page.sections = {heroSection, columns, prices};
        site.pages.append(page);
    }
    return site;
}

} // namespace tovalen::test
