// Kills a save midway, again and again, and says what each kill left behind.
//
// Builds a package of about 12 MB (one page of 150 pictures, 150 text pages, some
// 7.6 MB of website.json). Each round copies it, lets a child process open the copy,
// delete the picture page and save it the way the editor does (the archive's tree
// written in place), kills the child with SIGKILL 0–350 ms after the save began, and
// opens what is left: the old document, the new one, a damaged one (it opens, but not
// as either), or a broken one (it does not open at all).
//
//   save-kill-loop [rounds] [seed]      50 rounds and seed 1 unless given
//   save-kill-loop --save PACKAGE       the child's part
#include "common/Error.h"
#include "document/FileNode.h"
#include "document/WebsiteArchive.h"
#include "model/Website.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <csignal>
#include <cstdio>

using namespace tovalen;

namespace {

// outcomeOf() tells the old document from the new one by these two counts, so bigSite() must
// produce exactly these numbers.
constexpr int pictureCount = 150;
constexpr int textPages = 150;
// The child process finds the page to delete by this title alone.
const QString picturePageTitle = QStringLiteral("Pictures");

// Noise hardly compresses, so each PNG stays near its 96 × 96 × 3 = 27,648 bytes of colour, about
// 4.1 MB for 150 pictures.
QByteArray noisePicture(QRandomGenerator& random)
{
    QImage image(96, 96, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// 12 sections of 4 texts with 12 sentences each: 576 copies of the sentence on a page.
Page textPage(int number)
{
    Page page(QStringLiteral("Text page %1").arg(number));
    const QString words =
        QStringLiteral("Words of page %1 that a visitor reads, line after line. ").arg(number);
    for (int s = 0; s < 12; ++s) {
        Section section;
        for (int c = 0; c < 4; ++c) {
            Component text(ComponentKind::Text);
            text.content = words.repeated(12);
            section.components.append(text);
        }
        page.sections.append(section);
    }
    return page;
}

Website bigSite()
{
    // A seed of its own, so the pictures stay the same whatever seed the kill delays use.
    QRandomGenerator random(7);
    Website site;
    site.title = QStringLiteral("Save kill loop");
    Page pictures(picturePageTitle);
    Section section;
    for (int i = 0; i < pictureCount; ++i) {
        const MediaAsset asset(noisePicture(random), QStringLiteral("png"));
        // The site holds the picture and the component only refers to it by ID, so deleting the
        // page does not by itself remove the asset.
        site.assets.insert(asset.id(), asset);
        Component image(ComponentKind::Image);
        image.assetID = asset.id();
        section.components.append(image);
    }
    pictures.sections = {section};
    site.pages = {pictures};
    for (int i = 0; i < textPages; ++i)
        site.pages.append(textPage(i + 1));
    return site;
}

// Everything slow that is not the save comes first: the package is read and the page removed
// before "saving" is printed, so the parent's delay counts from the start of the save.
int saveWithoutPicturePage(const QString& package)
{
    const FileNodePtr tree = WebsiteArchive::readTree(package);
    Website site = WebsiteArchive::read(*tree);
    site.pages.removeIf([](const Page& page) { return page.title == picturePageTitle; });
    std::fputs("saving\n", stdout);
    // Standard output is a pipe here and fully buffered; without the flush the parent would not
    // see the line until the child ended.
    std::fflush(stdout);
    WebsiteArchive::write(site, tree)->write(package);
    return 0;
}

// Old means 151 pages and 150 assets, new means 150 pages and no assets. Any other mix that still
// opens, such as 150 pages with all 150 pictures, is damaged; an Error while reading means broken.
QString outcomeOf(const QString& package)
{
    try {
        const Website site = WebsiteArchive::read(*WebsiteArchive::readTree(package));
        if (site.pages.size() == textPages + 1 && site.assets.size() == pictureCount)
            return QStringLiteral("old");
        if (site.pages.size() == textPages && site.assets.isEmpty())
            return QStringLiteral("new");
        return QStringLiteral("damaged");
    } catch (const Error&) {
        return QStringLiteral("broken");
    }
}

int leftoverTemporaries(const QString& package)
{
    int count = 0;
    // The names start with a dot, so without QDir::Hidden the iterator would pass over them.
    QDirIterator it(package, {QStringLiteral(".*.saving-*")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

qint64 folderBytes(const QString& path)
{
    qint64 total = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        total += it.nextFileInfo().size();
    return total;
}

// `to` must not exist yet, or cp would put the copy inside it; killLoop() uses a new name each
// round. False also when cp cannot be started.
bool copyPackage(const QString& from, const QString& to)
{
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from, to}) == 0;
}

// Returns 0 when every round left the old or the new document, 1 when any was damaged or broken, 2
// when a copy failed and 3 when a child ended without announcing its save.
int killLoop(int rounds, quint32 seed)
{
    QTextStream out(stdout);
    QTemporaryDir work;
    const QString original = work.filePath(QStringLiteral("Original.tovalen"));
    WebsiteArchive::write(bigSite(), nullptr)->write(original);
    out << "package: " << folderBytes(original) << " bytes, website.json "
        << QFileInfo(original + QStringLiteral("/website.json")).size() << " bytes\n";
    out.flush();

    // The same seed repeats the same delays, but the outcomes can still differ with the timing of
    // the machine.
    QRandomGenerator random(seed);
    QMap<QString, int> counts;
    int withLeftovers = 0;
    for (int round = 1; round <= rounds; ++round) {
        const QString package = work.filePath(QStringLiteral("Round%1.tovalen").arg(round));
        if (!copyPackage(original, package))
            return 2;
        // bounded() excludes its limit, so this gives 0 to 350. A delay longer than the save lets
        // it finish, which then counts as new.
        const int delayMs = int(random.bounded(351));
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save"), package});
        // Ends on a whole line or on the child's end. In the second case the line read next is
        // empty, and the run stops with 3.
        while (child.state() != QProcess::NotRunning && !child.canReadLine())
            child.waitForReadyRead(100);
        if (child.readLine() != "saving\n")
            return 3;
        QThread::msleep(ulong(delayMs));
        ::kill(pid_t(child.processId()), SIGKILL);
        // The child must be gone before the package is examined, or it could still be writing.
        child.waitForFinished(-1);
        const QString outcome = outcomeOf(package);
        const int leftovers = leftoverTemporaries(package);
        ++counts[outcome];
        // Counts rounds, not files: three leftovers in one round add 1.
        withLeftovers += leftovers > 0 ? 1 : 0;
        out << "round " << round << ": kill after " << delayMs << " ms: " << outcome;
        if (leftovers > 0)
            out << " (" << leftovers << " leftover temporary file(s))";
        out << '\n';
        out.flush();
        // Keeps the temporary folder at the original and one copy, however many rounds are run.
        QDir(package).removeRecursively();
    }
    out << "old " << counts.value(QStringLiteral("old")) << ", new " << counts.value(QStringLiteral("new"))
        << ", damaged " << counts.value(QStringLiteral("damaged")) << ", broken "
        << counts.value(QStringLiteral("broken")) << "; with leftover temporary files " << withLeftovers
        << '\n';
    return counts.value(QStringLiteral("broken")) + counts.value(QStringLiteral("damaged")) > 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    try {
        // value() returns an empty string for a missing argument, so a call without arguments
        // falls through to the loop and its defaults.
        if (arguments.value(0) == u"--save")
            return saveWithoutPicturePage(arguments.value(1));
        const int rounds = arguments.isEmpty() ? 50 : arguments.value(0).toInt();
        const quint32 seed = arguments.size() > 1 ? arguments.value(1).toUInt() : 1;
        return killLoop(rounds, seed);
    } catch (const Error& error) {
        QTextStream(stderr) << error.text() << '\n';
        return 4;
    }
}
