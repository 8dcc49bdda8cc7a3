/*
 * Checks the names hiddenSiblingName builds against a 255-byte limit. A name that fits is wrapped
 * as a dot, the name, a dot and the suffix; a longer one is cut and gets a '~' and 16 further
 * bytes before the suffix. The tests take such results apart again and compare the pieces with the
 * input.
 */
#include "common/HiddenSiblingName.h"

#include <QString>
#include <gtest/gtest.h>

using namespace tovalen;

namespace {

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

} // namespace

TEST(HiddenSiblingName, ANameThatFitsKeepsThePlainForm)
{
    EXPECT_EQ(hiddenSiblingName("Site.tovalen", "before-save", 255), ".Site.tovalen.before-save");
    // The two dots and the 11 bytes of before-save take 13 bytes, so 242 letters fill the limit
    // exactly.
    const QByteArray longest(255 - 13, 'a');
    EXPECT_EQ(hiddenSiblingName(longest, "before-save", 255), '.' + longest + ".before-save");
}

TEST(HiddenSiblingName, ALongNameIsCutBetweenCharactersAndMarkedWithItsDigest)
{
    struct Case
    {
        const char* label;
        QByteArray name;
        QByteArray suffix;
    };
    // Two-, three- and four-byte characters, each cut somewhere in the middle for one of
    // the suffixes.
    const Case cases[] = {
        {"two-byte letters", utf8(QString(126, QChar(0x00e9))) + ".tovalen", "before-save"},
        {"three-byte letters", utf8(QString(80, QChar(0x65e5))) + ".tovalen",
         "saving-0f9e8d7c-6b5a-4938-8271-605f4e3d2c1b"},
        {"four-byte letters", utf8(QString::fromUcs4(U"\U0001F600").repeated(60)) + ".tovalen",
         "saving-00c0ffee00c0ffee"},
        {"single bytes", QByteArray(255, 'n'), "before-save"},
    };
    for (const Case& c : cases) {
        const QByteArray hidden = hiddenSiblingName(c.name, c.suffix, 255);
        EXPECT_LE(hidden.size(), 255) << c.label;
        EXPECT_TRUE(hidden.endsWith(QByteArray('.' + c.suffix))) << c.label;
        const QByteArray stem = hidden.mid(1, hidden.size() - 1 - 1 - c.suffix.size());
        ASSERT_GT(stem.size(), 17) << c.label;
        EXPECT_EQ(stem.at(stem.size() - 17), '~') << c.label;
        const QByteArray kept = stem.left(stem.size() - 17);
        // What is kept is the name's beginning, whole characters only, as long as fits.
        EXPECT_TRUE(c.name.startsWith(kept)) << c.label;
        // A character cut in half would decode to a replacement character and encode to other
        // bytes.
        EXPECT_EQ(utf8(QString::fromUtf8(kept)), kept) << c.label;
        // 19 is the two dots plus the 17-byte mark. A cut gives up at most three bytes of a
        // four-byte character: before-save leaves room for 225 bytes, so at least 222 must be
        // kept.
        EXPECT_GT(kept.size() + 4, 255 - 19 - c.suffix.size()) << c.label;
        EXPECT_EQ(hidden, hiddenSiblingName(c.name, c.suffix, 255)) << c.label;
    }
}

TEST(HiddenSiblingName, LongNamesThatBeginAlikeGetHiddenNamesOfTheirOwn)
{
    // At most 225 bytes of a name fit with this suffix, so both keep the same letters and must
    // differ in the mark.
    const QByteArray common(240, 'a');
    const QByteArray one = hiddenSiblingName(common + "-one.tovalen", "before-save", 255);
    const QByteArray other = hiddenSiblingName(common + "-two.tovalen", "before-save", 255);
    EXPECT_LE(one.size(), 255);
    EXPECT_LE(other.size(), 255);
    EXPECT_NE(one, other);
}
