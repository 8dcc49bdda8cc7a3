/*
 * Checks how programOutputText turns raw program output into text when its byte limit falls inside
 * a UTF-8 character, by putting a table of short byte tails behind a fixed lead so that the cut
 * lands at a chosen byte.
 */
#include "publish/ProgramOutput.h"

#include <gtest/gtest.h>

using namespace tovalen;

namespace {

const QString replacement(QChar::ReplacementCharacter);

} // namespace

TEST(ProgramOutput, ACharacterCutAtTheLimitBecomesOneReplacementCharacter)
{
    struct Case
    {
        const char* name;
        QByteArray tail;  // what follows 11,990 × "y"
        QString expected; // what follows them in the text
    };
    // Leaves 10 of the 12,000 bytes for the tail. With "12345678" and E2 82 AC, the 8 digits and
    // E2 82 fit and AC is dropped; the two bytes left begin one character, so they give one U+FFFD
    // and not two.
    const QByteArray lead(11990, 'y');
    // 2, 3 and 4 bytes: "ü", "€", "😀". Only the first 12,000 bytes count.
    const std::vector<Case> cases = {
        {"whole characters", "12345\xC3\xBC\xE2\x82\xAC", "12345\u00FC\u20AC"},
        {"2-byte character cut after 1", "123456789\xC3\xBC", "123456789" + replacement},
        {"3-byte character cut after 1", "123456789\xE2\x82\xAC", "123456789" + replacement},
        {"3-byte character cut after 2", "12345678\xE2\x82\xAC", "12345678" + replacement},
        {"4-byte character cut after 1", "123456789\xF0\x9F\x98\x80", "123456789" + replacement},
        {"4-byte character cut after 2", "12345678\xF0\x9F\x98\x80", "12345678" + replacement},
        {"4-byte character cut after 3", "1234567\xF0\x9F\x98\x80", "1234567" + replacement},
        {"4-byte character whole at the end", "123456\xF0\x9F\x98\x80", "123456\U0001F600"},
        // Not the beginning of any character: each ill-formed byte stays one U+FFFD.
        {"overlong lead at the end", "12345678\xE0\x80", "12345678" + replacement + replacement},
        {"surrogate lead at the end", "12345678\xED\xA0", "12345678" + replacement + replacement},
        {"stray continuation bytes", "12345678\x80\x80", "12345678" + replacement + replacement},
        {"invalid lead at the end", "123456789\xFF", "123456789" + replacement},
    };
    for (const Case& c : cases) {
        const QString text = programOutputText(lead + c.tail, QString());
        EXPECT_EQ(text.toStdString(), QString(QString(11990, u'y') + c.expected).toStdString()) << c.name;
    }
    // Far below the limit, so the unfinished character comes from the output itself and must be
    // treated like one that was cut.
    EXPECT_EQ(programOutputText("short \xE2\x82", QString()), "short " + replacement)
        << "an unfinished character at the end of shorter output";
}
