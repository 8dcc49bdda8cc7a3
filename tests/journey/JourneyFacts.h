#pragma once

#include <QColor>
#include <QString>

namespace tovalen::test::journey {

// What the user enters on the way; the restarted application must show all of it.
inline const QString siteTitle = QStringLiteral("Fleur Bakery");
inline const QString aboutPage = QStringLiteral("About Us");
inline const QString typedText = QStringLiteral("Café — ü ß 😀 done");
// The site background chosen in the Site Colors card.
inline const QColor siteBackground = QColor(QStringLiteral("#F4E3C1"));
// The imported picture is stored 60 × 40 with EXIF orientation 6: upright it is
// 40 wide and 60 high, red in its upper half and blue in its lower half.
inline const QString imageName = QStringLiteral("turned.jpg");
inline const QString packageName = QStringLiteral("Fleur.tovalen");

} // namespace tovalen::test::journey
