#include "common/MomentText.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace tovalen;

// In the user's locale, in local time, seconds only when asked and never a time zone.
TEST(MomentText, FollowsTheLocaleWithOrWithoutSeconds)
{
    const QLocale previous;
    const QDateTime moment(QDate(2026, 5, 4), QTime(14, 5, 9), Qt::LocalTime);
    struct Case
    {
        const char* locale;
        bool seconds;
        const char* text;
    };
    for (const Case& c : {Case{"en_US", false, "5/4/26 2:05 PM"}, Case{"en_US", true, "5/4/26 2:05:09 PM"},
                          Case{"de_DE", false, "04.05.26 14:05"}, Case{"de_DE", true, "04.05.26 14:05:09"}}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(momentText(moment, c.seconds), QString::fromUtf8(c.text)) << c.locale << " " << c.seconds;
    }
    QLocale::setDefault(previous);
}
