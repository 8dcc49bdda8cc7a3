/*
 * Builds one Website value in memory for tests that render pages. site() sets the design and
 * shared content, loads two images, then passes the photo's asset ID down through the page and
 * section helpers, so that image components and section backgrounds refer to the asset stored in
 * site.assets. The helpers are static and keep no state between calls. Links between pages work by
 * number: a targetPageID must use the same number as the page's own id.
 */
#pragma once

#include "model/Website.h"

#include <QFile>
#include <QUuid>

namespace tovalen::test {

// A small bakery website that uses every component kind, styled runs, a merged
// table, a background image, the phone menu and a site icon. Identifiers are fixed
// so that rendered pages can be compared with golden files.
class RenderFixture
{
public:
    // The number is padded to twelve decimal digits and forms the last group, so id(11) ends in
    // 000000000011. Pages use 1 to 4, sections the page number followed by a position (11, 12,
    // 13), and components the page number times 100 plus a position (101 to 112, 201, 301). A new
    // element needs an unused number, since equal numbers give equal identifiers.
    static QUuid id(int number)
    {
        return QUuid(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(number, 12, 10, QLatin1Char('0')));
    }

    // Reads an image from the golden folder, whose path is fixed at compile time. A missing file
    // throws, so the calling test fails at once instead of rendering with an empty asset. The
    // extension is set to png whatever the name says, so only PNG files belong here.
    static MediaAsset goldenAsset(const char* name)
    {
        QFile file(QStringLiteral(TOVALEN_RENDER_GOLDEN "/") + QString::fromLatin1(name));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(std::string("missing fixture image ") + name);
        return MediaAsset(file.readAll(), QStringLiteral("png"));
    }

    static Website site()
    {
        Website site;
        site.title = QStringLiteral("Harbour Bakery");
        site.contentWidth = 1000;
        SiteDesign design;
        design.fontFamily = QStringLiteral("serif");
        design.setBackground(QStringLiteral("#FAF7F2"));
        site.setStyles(design);
        site.setShared(sharedContent());

        const MediaAsset photo = goldenAsset("fixture-photo.png");
        const MediaAsset icon = goldenAsset("fixture-icon.png");
        // The map key is the asset's own id(), and the same value goes to the pages and to
        // faviconAssetID; a different key would leave those references without an asset.
        site.assets.insert(photo.id(), photo);
        site.assets.insert(icon.id(), icon);
        site.faviconAssetID = icon.id();

        // The order matters to callers that use an index: the validity test extends the first
        // section of the page at index 1 and looks for a captioned image on the page at index 0.
        site.pages = {homePage(photo.id()), aboutPage(), contactPage(), hiddenPage()};
        return site;
    }

private:
    static SharedSiteContent sharedContent()
    {
        SharedSiteContent shared;
        shared.collapsiblePhoneMenu = true;
        shared.headerText = QStringLiteral("Harbour Bakery\nFresh bread daily");
        shared.footerText = QStringLiteral("© 2024 Harbour Bakery & Café");
        SharedTextStyle navigation;
        navigation.alignment = QStringLiteral("center");
        navigation.background = QStringLiteral("#243042");
        navigation.color = QStringLiteral("#FFFFFF");
        shared.setNavigationAppearance(navigation);
        SharedTextStyle footer;
        footer.alignment = QStringLiteral("right");
        footer.background = QStringLiteral("#EEE8DD");
        shared.setFooterAppearance(footer);
        return shared;
    }

    static TextRun run(qint64 location, qint64 length, const TextStyle& style)
    {
        TextRun result;
        result.location = location;
        result.length = length;
        result.style = style;
        return result;
    }

    static Component component(ComponentKind kind, int number)
    {
        Component result(kind);
        result.id = id(number);
        return result;
    }

    static Section introSection()
    {
        Section section;
        section.id = id(11);
        section.usesSitePadding = false;
        section.padding = 64;

        Component heading = component(ComponentKind::Heading, 101);
        heading.content = QStringLiteral("Bread & pastries");
        heading.responsiveText = true;
        TextStyle bold;
        bold.bold = true;
        // Characters 0 to 4 are the word Bread; the rest of the heading gets no run.
        heading.textRuns = TextRuns{run(0, 5, bold)};

        Component text = component(ComponentKind::Text, 102);
        text.content = QStringLiteral("Read about us or order online.\nOpen daily.");
        TextStyle toAbout;
        toAbout.targetPageID = id(2);
        TextStyle outside;
        outside.link = QStringLiteral("https://example.com/order");
        outside.opensInNewTab = true;
        outside.underline = false;
        outside.color = QStringLiteral("#B45309");
        // Locations count from zero in the content: 11 and 12 are "us", and 17 to 28 are "order
        // online" without the full stop. Changing the sentence means recounting both runs.
        text.textRuns = TextRuns{run(11, 2, toAbout), run(17, 12, outside)};

        Component button = component(ComponentKind::Button, 103);
        button.content = QStringLiteral("Find us");
        button.targetPageID = id(3);
        button.alignment = QStringLiteral("center");

        section.components = {heading, text, button};
        return section;
    }

    static Section gallerySection(const QString& photoID)
    {
        Section section;
        section.id = id(12);
        section.setColumnCount(2);
        section.firstColumnPercent = 60;
        section.rowGap = 24;
        section.verticalAlignment = QStringLiteral("center");
        section.backgroundAssetID = photoID;
        section.backgroundWidth = QStringLiteral("content");
        // A fraction, not a percentage: 0.25 stands for a position of 25%.
        section.backgroundX = 0.25;
        section.usesSiteBackground = true;

        Component image = component(ComponentKind::Image, 104);
        image.assetID = photoID;
        image.content = QStringLiteral("Loaves on a shelf");
        image.caption = QStringLiteral("Our sourdough");
        image.imageFrame = QStringLiteral("landscape");

        Component text = component(ComponentKind::Text, 105);
        text.content = QStringLiteral("Baked before sunrise.");
        text.alignment = QStringLiteral("right");
        section.components = {image, text};
        return section;
    }

    static Section detailsSection(const QString& photoID)
    {
        Section section;
        section.id = id(13);
        section.setColumnCount(3);
        section.background = QStringLiteral("#F3F4F6");

        Component table = component(ComponentKind::Table, 106);
        SiteTable data;
        data.cells = {{"Day", "Opens", "Closes"}, {"Mon–Fri", "7:00", "18:00"}, {"Sat", "8:00", "14:00"}};
        data.caption = QStringLiteral("Opening hours");
        data.merge(1, 1, 2, 1);
        data.setColumnWidth(0, 200);
        // The callback edits the style through a reference. Rows and columns count from zero, so
        // 2, 2 is the Saturday closing time, 14:00.
        data.changeCellStyle(2, 2, [](TableCellStyle& style) { style.alignment = QStringLiteral("right"); });
        table.setTable(data);

        Component divider = component(ComponentKind::Divider, 107);
        Component spacer = component(ComponentKind::Spacer, 108);
        spacer.spacingHeight = 12;
        // Neither link nor targetPageID is set, so this button leads nowhere.
        Component disabled = component(ComponentKind::Button, 109);
        disabled.content = QStringLiteral("Coming soon");
        Component decorative = component(ComponentKind::Image, 110);
        decorative.assetID = photoID;
        decorative.decorativeImage = true;
        decorative.imageWidthPercent = 50;
        decorative.alignment = QStringLiteral("center");
        Component subheading = component(ComponentKind::Heading, 111);
        subheading.setHeadingLevel(2);
        subheading.content = QStringLiteral("See you soon");
        // No assetID is set, so the renderer meets an image component without an image.
        Component missing = component(ComponentKind::Image, 112);
        section.components = {table, divider, spacer, disabled, decorative, subheading, missing};
        return section;
    }

    static Page homePage(const QString& photoID)
    {
        Page page(QStringLiteral("Home"));
        page.id = id(1);
        page.pageDescription = QStringLiteral("Bread & pastries by the harbour");
        page.sections = {introSection(), gallerySection(photoID), detailsSection(photoID)};
        return page;
    }

    static Page aboutPage()
    {
        Page page(QStringLiteral("About us"));
        page.id = id(2);
        Section section;
        section.id = id(21);
        Component text = component(ComponentKind::Text, 201);
        text.content = QStringLiteral("Family bakers since 1952.");
        section.components = {text};
        page.sections = {section};
        return page;
    }

    static Page contactPage()
    {
        Page page(QStringLiteral("Contact"));
        page.id = id(3);
        // Spaces at both ends and an upper-case extension give the file name code a value that is
        // not already tidy.
        page.exportName = QStringLiteral(" Contact.HTML ");
        page.browserTitle = QStringLiteral(" Visit us ");
        // Three spaces are not an empty string, so a check for emptiness alone would take this for
        // a real description.
        page.pageDescription = QStringLiteral("   ");
        Section section;
        section.id = id(31);
        Component mail = component(ComponentKind::Button, 301);
        mail.content = QStringLiteral("Write to us");
        mail.link = QStringLiteral("mailto:hello@example.com");
        mail.opensInNewTab = true;
        section.components = {mail};
        page.sections = {section};
        return page;
    }

    // The page has no sections and asks to be left out of the navigation, but it is still in
    // site.pages, so a caller that loops over the pages renders it too.
    static Page hiddenPage()
    {
        Page page(QStringLiteral("Staff notes"));
        page.id = id(4);
        page.showInNavigation = false;
        return page;
    }
};

} // namespace tovalen::test
