// Opening and saving a package that holds a sparse file of 100 GB beside website.json,
// the way the document opens one: read the tree, decode the website, fingerprint the
// tree. Prints the time and memory of each step; exits 1 when opening costs more than
// 100 MB of memory.
#include "document/DocumentContentFingerprint.h"
#include "document/WebsiteArchive.h"

#include "ProcessMemory.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <unistd.h>

using namespace tovalen;

namespace {

// Growing an empty file with ftruncate sets its length without writing any data, so on a file
// system with sparse files the size takes up almost no disk space. False when the file can't be
// opened or the size is refused.
bool makeSparseFile(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && ::ftruncate(file.handle(), off_t(size)) == 0;
}

} // namespace

int main()
{
    QTextStream out(stdout);
    QTemporaryDir folder;
    const QString package = folder.filePath(WebsiteArchive::packageName);
    Website site;
    site.title = QStringLiteral("Huge neighbour");
    WebsiteArchive::write(site, nullptr)->write(package);
    // 100 shifted left by 30 is 107,374,182,400 bytes; the cast comes first because the result
    // would overflow a 32-bit int.
    const qint64 size = qint64(100) << 30;
    // Needs the package folder, so it follows the write above. Exit code 2 keeps a failed setup
    // apart from a failed measurement.
    if (!makeSparseFile(package + QStringLiteral("/huge.bin"), size))
        return 2;

    // Both figures are taken before the timer starts, so reading them is not counted as opening
    // time.
    const qint64 residentBefore = bench::processMemoryKiB("VmRSS");
    const qint64 peakBefore = bench::processMemoryKiB("VmHWM");
    QElapsedTimer timer;
    timer.start();
    const FileNodePtr tree = WebsiteArchive::readTree(package);
    Website opened = WebsiteArchive::read(*tree);
    const DocumentContentFingerprint fingerprint = DocumentContentFingerprint::ofTree(*tree);
    const double openMs = double(timer.nsecsElapsed()) / 1e6;
    // VmHWM is the highest resident size so far, so the difference holds only what opening added
    // above the earlier peak. It is read before the save, whose memory would otherwise count too.
    const qint64 peakGrowth = bench::processMemoryKiB("VmHWM") - peakBefore;

    // The edit makes the website differ from the one just read, so the save has a change to write.
    opened.title = QStringLiteral("Saved");
    timer.restart();
    const FileNode::WriteResult written = WebsiteArchive::write(opened, tree)->write(package);
    const double saveMs = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    const bool confirmed =
        DocumentContentFingerprint::ofDisk(package) == DocumentContentFingerprint::ofTree(*tree);
    const double diskFingerprintMs = double(timer.nsecsElapsed()) / 1e6;

    out << "sparse file beside website.json: " << size << " bytes\n"
        << "open (read tree, decode, fingerprint): " << QString::number(openMs, 'f', 2) << " ms\n"
        << "resident before open: " << residentBefore << " KiB, peak growth while opening: " << peakGrowth
        << " KiB\n"
        << "save after one edit: " << QString::number(saveMs, 'f', 2)
        << " ms, files written: " << written.written.join(QStringLiteral(", ")) << '\n'
        << "fingerprint from disk: " << QString::number(diskFingerprintMs, 'f', 2)
        << " ms, matches the saved tree: " << (confirmed ? "yes" : "no") << '\n';
    // The limit is in KiB: 100 * 1024 = 102,400, and a growth of exactly that already fails.
    // Differing fingerprints also give 1; the times are only printed and never decide the result.
    return peakGrowth < 100 * 1024 && confirmed ? 0 : 1;
}
