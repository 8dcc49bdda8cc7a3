/*
 * Checks the defaults and reading rules of the small records that describe a site's look, its
 * publishing connection, image export and text styling. Several records keep what was stored and
 * correct it only when a getter reads it; others, such as ImageExportOptions, correct nothing.
 * Where a field can be absent, the tests tell absence from a stored value, because the getters
 * treat the two differently.
 */
#include "model/ButtonAppearance.h"
#include "model/ImageExportOptions.h"
#include "model/PublishingConnection.h"
#include "model/SharedSiteContent.h"
#include "model/SiteDesign.h"
#include "model/TextStyle.h"

#include "TestNumbers.h"

#include <gtest/gtest.h>

using namespace tovalen;
using tovalen::test::infinity;
using tovalen::test::notANumber;

// An absent flag reads as true and an absent colour as white, so the raw fields and the getters
// are checked separately.
TEST(SiteDesign, DefaultsAndSettableReaders)
{
    SiteDesign design;
    EXPECT_EQ(design.fontFamily, "system");
    EXPECT_EQ(design.bodySize, 18);
    EXPECT_EQ(design.headingSize, 40);
    EXPECT_EQ(design.sectionPadding, 40);
    EXPECT_FALSE(design.backgroundColor);
    EXPECT_FALSE(design.newSectionsUseSiteBackground);
    EXPECT_EQ(design.background(), "#FFFFFF");
    EXPECT_TRUE(design.inheritNewSectionBackground());

    design.setInheritNewSectionBackground(false);
    // The stored false must be present, since an absent flag would read as true again.
    EXPECT_EQ(design.newSectionsUseSiteBackground, false);
    EXPECT_FALSE(design.inheritNewSectionBackground());
    design.setBackground("#101010");
    EXPECT_EQ(design.backgroundColor, "#101010");
}

TEST(SharedSiteContent, DefaultsAndAppearances)
{
    SharedSiteContent shared;
    EXPECT_TRUE(shared.headerEnabled);
    EXPECT_TRUE(shared.footerEnabled);
    EXPECT_TRUE(shared.headerText.isEmpty());
    EXPECT_TRUE(shared.footerText.isEmpty());
    EXPECT_FALSE(shared.collapsiblePhoneMenu);
    const SharedTextStyle plain;
    EXPECT_EQ(plain.color, "#243042");
    EXPECT_EQ(plain.background, "#FFFFFF");
    EXPECT_EQ(plain.alignment, "left");
    EXPECT_EQ(shared.navigationAppearance(), plain);
    EXPECT_EQ(shared.headerAppearance(), plain);
    EXPECT_EQ(shared.footerAppearance(), plain);

    // The getter fills a copy with defaults; changing the copy has no effect until it is handed
    // back to the setter. The setter then stores the whole style, so the untouched colours become
    // present too, while footer and navigation stay absent.
    SharedTextStyle header = shared.headerAppearance();
    header.alignment = "center";
    shared.setHeaderAppearance(header);
    // Stops the test before the lines below dereference an absent style.
    ASSERT_TRUE(shared.headerStyle);
    EXPECT_EQ(shared.headerStyle->color, "#243042");
    EXPECT_EQ(shared.headerStyle->background, "#FFFFFF");
    EXPECT_EQ(shared.headerStyle->alignment, "center");
    EXPECT_FALSE(shared.footerStyle);
    EXPECT_FALSE(shared.navigationStyle);
}

// Unknown, empty or differently cased text reads as "left"; even "justify" is not accepted.
TEST(SharedTextStyle, EffectiveAlignmentAcceptsOnlyExactValues)
{
    const struct
    {
        QString stored;
        QString expected;
    } cases[] = {
        {"", "left"}, {"Center", "left"}, {"justify", "left"}, {"center", "center"}, {"right", "right"}};
    for (const auto& c : cases) {
        SharedTextStyle style;
        style.alignment = c.stored;
        EXPECT_EQ(style.effectiveAlignment(), c.expected) << c.stored.toStdString();
    }
}

// Each measure has its own upper limit, 80 for horizontal padding and 60 for the other two, so a
// stored 70 reads as 70, 60 and 60. Negative values become 0. NaN and infinity give the defaults
// 24, 12 and 8, so infinity is not treated as a very large number.
TEST(ButtonAppearance, SafeValuesClampAndReplaceNonFinite)
{
    const ButtonAppearance defaults;
    EXPECT_EQ(defaults.background, "#2563EB");
    EXPECT_EQ(defaults.horizontalPadding, 24);
    EXPECT_EQ(defaults.verticalPadding, 12);
    EXPECT_EQ(defaults.cornerRadius, 8);

    const struct
    {
        double stored;
        double horizontal;
        double vertical;
        double radius;
    } cases[] = {
        {100, 80, 60, 60},       {-1, 0, 0, 0},         {70, 70, 60, 60},
        {notANumber, 24, 12, 8}, {infinity, 24, 12, 8}, {5, 5, 5, 5},
    };
    for (const auto& c : cases) {
        ButtonAppearance look;
        look.horizontalPadding = look.verticalPadding = look.cornerRadius = c.stored;
        EXPECT_EQ(look.safeHorizontalPadding(), c.horizontal) << c.stored;
        EXPECT_EQ(look.safeVerticalPadding(), c.vertical) << c.stored;
        EXPECT_EQ(look.safeCornerRadius(), c.radius) << c.stored;
    }
}

// The protocol text is matched exactly: "FTP" in capitals gets 22, the port used for "sftp" and
// for unknown names. The name itself is stored as given, even when it is not recognised.
TEST(PublishingConnection, ProtocolChoosesThePort)
{
    const struct
    {
        QString protocol;
        qint64 port;
    } cases[] = {{"ftp", 21},  {"ftps", 21}, {"ftps-implicit", 990},
                 {"sftp", 22}, {"FTP", 22},  {"webdav", 22}};
    for (const auto& c : cases) {
        const PublishingConnection connection(c.protocol);
        EXPECT_EQ(connection.port, c.port) << c.protocol.toStdString();
        EXPECT_EQ(connection.protocolName, c.protocol);
        EXPECT_TRUE(connection.host.isEmpty());
        EXPECT_TRUE(connection.username.isEmpty());
        EXPECT_EQ(connection.remoteFolder, ".");
        EXPECT_FALSE(connection.publicWebsiteURL);
    }
    const PublishingConnection plain;
    EXPECT_EQ(plain.protocolName, "sftp");
    EXPECT_EQ(plain.port, 22);

    PublishingConnection other = plain;
    other.publicWebsiteURL = "https://example.com";
    EXPECT_NE(other, plain);
}

// The constructor does not limit its arguments: a dimension of 0 and a quality of 7 come back
// unchanged, so users of the record cannot count on a range.
TEST(ImageExportOptions, KeepsWhatItIsGiven)
{
    const ImageExportOptions defaults(true);
    EXPECT_TRUE(defaults.enabled);
    EXPECT_EQ(defaults.maximumDimension, 2400);
    EXPECT_EQ(defaults.jpegQuality, 0.85);
    const ImageExportOptions odd(false, 0, 7);
    EXPECT_FALSE(odd.enabled);
    EXPECT_EQ(odd.maximumDimension, 0);
    EXPECT_EQ(odd.jpegQuality, 7);
}

TEST(TextStyle, EmptyOnlyWhenEveryAttributeIsAbsent)
{
    TextStyle style;
    EXPECT_TRUE(style.isEmpty());
    style.bold = false;
    EXPECT_FALSE(style.isEmpty()) << "a present false is a deliberate setting";
    // A link target with no visual attribute must still count, or a run that only links could be
    // taken for unstyled.
    TextStyle linked;
    linked.targetPageID = QUuid::createUuid();
    EXPECT_FALSE(linked.isEmpty());
    EXPECT_NE(linked, TextStyle());
}
