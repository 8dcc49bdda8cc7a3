/*
 * Builds the two texts of an alert about missing pictures: a headline with the count and the
 * document's name, and a longer text that lists the files and says how to get them back. Both
 * entry points return nothing for an empty input before they reach the helpers, which therefore
 * word only counts of one or more. The count is that of the full input, even where the list of
 * names is cut short.
 */
#include "document/MissingPicturesNotice.h"

#include <QStringList>

namespace tovalen {

namespace {

// More names than this would make the alert taller than the screen.
constexpr qsizetype namesShown = 10;

// Past `namesShown` names the rest become a number: twelve names give the first ten, then “ and 2
// more”.
QString namesOf(const QStringList& fileNames)
{
    QStringList names;
    for (const QString& name : fileNames)
        names.append(u'“' + name + u'”');
    if (names.size() <= namesShown)
        return names.join(QStringLiteral(", "));
    const qsizetype more = names.size() - namesShown;
    // arg() applies to the last literal alone, so a “%1” within a file name stays as it is.
    return names.mid(0, namesShown).join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(more);
}

// The names follow the order of the map's keys, which need not be that of the file names.
QString namesOf(const QMap<QString, AssetRecord>& missing)
{
    QStringList names;
    for (const AssetRecord& record : missing)
        names.append(record.filename());
    return namesOf(names);
}

QString headline(qsizetype count, const QString& documentName)
{
    // The document's name goes in last: arg() fills the lowest marker left, so a “%1” in the name
    // would otherwise take the count.
    return count == 1 ? QStringLiteral("A picture of “%1” is missing.").arg(documentName)
                      : QStringLiteral("%1 pictures of “%2” are missing.").arg(count).arg(documentName);
}

} // namespace

std::optional<MissingPicturesNotice> MissingPicturesNotice::ofGone(const QStringList& fileNames,
                                                                   const QString& documentName)
{
    if (fileNames.isEmpty())
        return std::nullopt;
    const QString files =
        fileNames.size() == 1
            ? QStringLiteral(
                  "The temporary copy of this picture was removed, and the package doesn’t hold it: %1.")
            : QStringLiteral("The temporary copies of these pictures were removed, and the package doesn’t "
                             "hold them: %1.");
    const QString after =
        fileNames.size() == 1
            ? QStringLiteral(" The rest of the website was saved; the picture shows as a missing image, and "
                             "putting the file back into the package’s assets folder restores it.")
            : QStringLiteral(" The rest of the website was saved; the pictures show as missing images, and "
                             "putting the files back into the package’s assets folder restores them.");
    return MissingPicturesNotice{headline(fileNames.size(), documentName),
                                 files.arg(namesOf(fileNames)) + after};
}

std::optional<MissingPicturesNotice> MissingPicturesNotice::of(const Website& site,
                                                               const QString& documentName)
{
    if (site.missingAssets.isEmpty())
        return std::nullopt;
    const qsizetype count = site.missingAssets.size();
    const QString text = headline(count, documentName);
    const QString files = count == 1
                              ? QStringLiteral("This file isn’t in the package’s assets folder: %1.")
                              : QStringLiteral("These files aren’t in the package’s assets folder: %1.");
    return MissingPicturesNotice{
        text, files.arg(namesOf(site.missingAssets)) +
                  QStringLiteral(" The pictures show as missing images. Saving keeps their places in the "
                                 "website, so putting the files back into the assets folder restores them.")};
}

} // namespace tovalen
