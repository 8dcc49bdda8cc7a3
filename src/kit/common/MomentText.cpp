#include "common/MomentText.h"

#include <QLocale>
#include <QRegularExpression>

namespace tovalen {

QString momentText(const QDateTime& moment, bool seconds)
{
    const QLocale locale;
    if (!seconds)
        return locale.toString(moment.toLocalTime(), QLocale::ShortFormat);
    // The locale's long time without its time zone ("t", "tt", …) is its standard time.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    const QString time = locale.timeFormat(QLocale::LongFormat).replace(zone, QString()).trimmed();
    return locale.toString(moment.toLocalTime(), locale.dateFormat(QLocale::ShortFormat) + u' ' + time);
}

} // namespace tovalen
