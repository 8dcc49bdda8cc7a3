// package-save-steps [PAGES] [ROUNDS] [same-length]: where the time of one save of the
// generated big site (bench/BigSite.h, 5,000 pages by default) goes, off the window's thread as the
// application saves: the package made from the website (the JSON text encoded), its
// fingerprint for the save reconciler, the package written to the disk (synced), and
// all of them together. Each round edits one page's title first, as a user's save
// after a key does ("same-length": a letter of it changed, which leaves the text as
// long as before). Prints each round and the medians; the machine's load is printed
// before and after.
#include "BigSite.h"
#include "MachineLoad.h"

#include "document/DocumentContentFingerprint.h"
#include "document/WebsiteArchive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tovalen;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int pages = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const bool sameLength = argc > 3 && qstrcmp(argv[3], "same-length") == 0;
    bench::printLoad("before");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Big.tovalen"));
    Website site = bench::bigSite(pages);
    WebsiteArchive::write(site, nullptr)->write(path);
    FileNodePtr tree = WebsiteArchive::readTree(path);
    site = WebsiteArchive::read(*tree);
    WebsiteArchive::releaseText(*tree);

    std::vector<double> made, fingerprinted, written, whole;
    for (int round = 0; round < rounds; ++round) {
        QString& title = site.pages[round % site.pages.size()].title;
        if (sameLength && !title.isEmpty())
            title.back() = title.back() == u'x' ? u'y' : u'x';
        else
            title += QStringLiteral("!");
        QElapsedTimer clock;
        clock.start();
        tree = WebsiteArchive::write(site, tree);
        const double make = double(clock.nsecsElapsed()) / 1e6;
        const DocumentContentFingerprint fingerprint = DocumentContentFingerprint::ofTree(*tree);
        const double print = double(clock.nsecsElapsed()) / 1e6 - make;
        tree->write(path);
        WebsiteArchive::releaseText(*tree);
        const double all = double(clock.nsecsElapsed()) / 1e6;
        made.push_back(make);
        fingerprinted.push_back(print);
        written.push_back(all - make - print);
        whole.push_back(all);
        std::printf("round %d: made %.0f ms, fingerprinted %.0f ms, written %.0f ms, whole %.0f ms\n", round,
                    make, print, all - make - print, all);
    }
    std::printf("%d pages, website.json %.1f MB: median made %.0f ms, fingerprinted %.0f ms, written %.0f ms, "
                "whole %.0f ms (goal: whole <= 1,500 ms at 5,000 pages on a quiet machine)\n",
                pages, double(QFileInfo(path + QStringLiteral("/website.json")).size()) / 1e6, median(made),
                median(fingerprinted), median(written), median(whole));
    bench::printLoad("after");
    return 0;
}
