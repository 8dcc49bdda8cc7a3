#include "document/MissingPicturesNotice.h"

#include <QStringList>

namespace tovalen {

namespace {

// More names than this would make the alert taller than the screen.
constexpr qsizetype namesShown = 10;

QString namesOf(const QMap<QString, AssetRecord>& missing)
{
    QStringList names;
    for (const AssetRecord& record : missing)
        names.append(u'“' + record.filename() + u'”');
    if (names.size() <= namesShown)
        return names.join(QStringLiteral(", "));
    const qsizetype more = names.size() - namesShown;
    return names.mid(0, namesShown).join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(more);
}

} // namespace

std::optional<MissingPicturesNotice> MissingPicturesNotice::of(const Website& site,
                                                               const QString& documentName)
{
    if (site.missingAssets.isEmpty())
        return std::nullopt;
    const qsizetype count = site.missingAssets.size();
    const QString text =
        count == 1 ? QStringLiteral("A picture of “%1” is missing.").arg(documentName)
                   : QStringLiteral("%1 pictures of “%2” are missing.").arg(count).arg(documentName);
    const QString files = count == 1
                              ? QStringLiteral("This file isn’t in the package’s assets folder: %1.")
                              : QStringLiteral("These files aren’t in the package’s assets folder: %1.");
    return MissingPicturesNotice{
        text, files.arg(namesOf(site.missingAssets)) +
                  QStringLiteral(" The pictures show as missing images. Saving keeps their places in the "
                                 "website, so putting the files back into the assets folder restores them.")};
}

} // namespace tovalen
