// Resident memory of a large website and of its undo history after 100 edits of one
// character each. Prints the figures; exits 1 when the history costs more than the
// website itself (the whole held history under twice one copy).
#include "document/WebsiteEdit.h"

#include "BenchSites.h"
#include "ProcessMemory.h"

#include <QTextStream>

#include <malloc.h>

using namespace tovalen;

namespace {

qint64 residentKiB()
{
    malloc_trim(0);
    return bench::processMemoryKiB("VmRSS");
}

} // namespace

int main()
{
    QTextStream out(stdout);
    const qint64 start = residentKiB();
    Website site = bench::largeTextSite();
    const qint64 oneCopy = residentKiB() - start;

    double now = 0;
    // A budget large enough that the count limit alone decides: all 100 values stay.
    WebsiteHistory history(WebsiteHistory::defaultMaximumSteps, qint64(4) * 1024 * 1024 * 1024,
                           [&now] { return now += 2.0; });
    for (int edit = 0; edit < 100; ++edit)
        applyWebsiteEdit(site, bench::withOneMoreCharacter(site, edit), history, std::nullopt);
    const qint64 withHistory = residentKiB() - start;

    out << "compact JSON bytes: " << *WebsiteHistory::compactJsonSize(site) << '\n'
        << "values held: " << history.undoStates().size() << '\n'
        << "one copy: " << oneCopy << " KiB\n"
        << "website and history after 100 edits: " << withHistory << " KiB\n"
        << "ratio: " << QString::number(double(withHistory) / double(oneCopy), 'f', 2) << '\n';
    return withHistory < 2 * oneCopy ? 0 : 1;
}
