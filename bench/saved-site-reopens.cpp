// Whatever a save writes, the next open reads, with the real limits on a generated
// site. First a big site whose website.json is written without indentation, as other
// tools write JSON: small enough for the reader, while the writer's indented form of
// it is larger than the reader accepted before its limit was raised. It is opened,
// edited, saved and opened again. Then one of its texts is grown until the saved JSON
// is exactly the reader's limit (saved, opens again) and one byte beyond it (refused,
// nothing on disk changed). Prints sizes, times and peak memory; exits 1 when a step
// goes wrong. The first argument is the number of pages (5,400 by default: about
// 280 MB in the writer's form). Needs about 4 GB of memory and 1.5 GB in the
// temporary folder.
#include "common/Error.h"
#include "document/DocumentContentFingerprint.h"
#include "document/DocumentError.h"
#include "document/PackageReadLimits.h"
#include "document/WebsiteArchive.h"

#include "BigSite.h"
#include "JsonWithoutIndentation.h"
#include "ProcessMemory.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdlib>
#include <functional>

using namespace tovalen;

namespace {

QTextStream out(stdout);

qint64 jsonSize(const QString& package)
{
    return QFileInfo(package + u'/' + WebsiteArchive::jsonName).size();
}

// Runs `step`, printing its time and the peak memory so far; false when it threw.
bool timed(const char* name, const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    try {
        step();
    } catch (const Error& error) {
        out << name << ": failed: " << error.text() << Qt::endl;
        return false;
    }
    out << name << ": " << timer.elapsed() << " ms, peak memory "
        << bench::processMemoryKiB("VmHWM") / 1024 << " MB" << Qt::endl;
    return true;
}

struct OpenDocument
{
    FileNodePtr tree;
    Website site;
};

OpenDocument open(const QString& package)
{
    OpenDocument document;
    document.tree = WebsiteArchive::readTree(package);
    document.site = WebsiteArchive::read(*document.tree);
    WebsiteArchive::releaseText(*document.tree);
    return document;
}

void save(OpenDocument& document, const QString& package)
{
    document.tree = WebsiteArchive::write(document.site, document.tree);
    document.tree->write(package);
    WebsiteArchive::releaseText(*document.tree);
}

Component& firstText(Website& site)
{
    for (Section& section : site.pages[0].sections) {
        for (Component& component : section.components) {
            if (component.kind == ComponentKind::Text)
                return component;
        }
    }
    std::abort();
}

} // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : 5400;
    const qint64 limit = PackageReadLimits::jsonBytes;
    QTemporaryDir folder;
    const QString package = folder.filePath(WebsiteArchive::packageName);
    out << "JSON limit of the reader: " << limit << " bytes" << Qt::endl;

    qint64 indentedSize = 0;
    {
        const FileNodePtr generated = WebsiteArchive::write(bench::bigSite(pages), nullptr);
        const QByteArray indented = *generated->child(WebsiteArchive::jsonName)->contents();
        indentedSize = indented.size();
        generated->removeChild(WebsiteArchive::jsonName);
        generated->addChild(
            FileNode::regularFile(bench::withoutIndentation(indented), WebsiteArchive::jsonName));
        generated->write(package);
    }
    out << pages << " pages: website.json without indentation " << jsonSize(package) << " bytes, "
        << indentedSize << " in the writer's form" << Qt::endl;

    OpenDocument document;
    if (!timed("open", [&] { document = open(package); }))
        return 1;
    document.site.title = QStringLiteral("Edited");
    if (!timed("save after an edit", [&] { save(document, package); }))
        return 1;
    out << "saved website.json: " << jsonSize(package) << " bytes" << Qt::endl;
    if (!timed("open the saved site", [&] { document = open(package); }) || document.site.title != "Edited")
        return 1;

    // Grown to exactly the limit: each ASCII letter of a text is one byte of the JSON.
    Component& text = firstText(document.site);
    text.content.append(QString(limit - jsonSize(package), u'x'));
    if (!timed("save at the limit", [&] { save(document, package); }))
        return 1;
    out << "saved website.json: " << jsonSize(package) << " bytes" << Qt::endl;
    if (jsonSize(package) != limit)
        return 1;
    const qsizetype grownText = text.content.size();
    document = {};
    if (!timed("open the site at the limit", [&] { document = open(package); }) ||
        firstText(document.site).content.size() != grownText)
        return 1;

    firstText(document.site).content.append(u'x');
    const DocumentContentFingerprint before = DocumentContentFingerprint::ofDisk(package);
    bool refused = false;
    try {
        save(document, package);
    } catch (const DocumentError& error) {
        refused = error.code() == DocumentError::TooLargeToSave;
        out << "save one byte beyond the limit: refused: " << error.text() << Qt::endl;
    }
    const bool unchanged = DocumentContentFingerprint::ofDisk(package) == before;
    out << "package on disk " << (unchanged ? "unchanged" : "CHANGED") << Qt::endl;
    return refused && unchanged ? 0 : 1;
}
