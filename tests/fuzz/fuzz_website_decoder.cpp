// Feeds arbitrary bytes to the website decoder. Whatever the input, decoding must end
// in a website or in one of the system's errors, never in a crash, a leak or a hang;
// and a website that was read must survive a save and a second read unchanged.
#include "common/Error.h"
#include "model/Website.h"

#include <QFile>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace tovalen;

// The bytes "abc" as a png asset, so that inputs can name one existing file.
const MediaAsset::SourceFiles& knownFiles()
{
    static const MediaAsset::SourceFiles files = {
        {QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad-png.png"),
         QByteArray("abc")}};
    return files;
}

MediaAsset::SourceFiles filesOf(const Website& website)
{
    MediaAsset::SourceFiles files;
    for (const MediaAsset& asset : website.assets) {
        QFile file(asset.filePath());
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        files.insert(asset.filename(), file.readAll());
    }
    return files;
}

void checkRoundTrip(const Website& website)
{
    QByteArray written;
    try {
        written = website.encode();
    } catch (const Error&) {
        // A number that JSON cannot hold is refused when saving; nothing to compare.
        return;
    }
    const Website again = Website::decode(written, filesOf(website));
    if (!(again == website) || again.encode() != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        Website website = Website::decode(json, knownFiles());
        checkRoundTrip(website);
        website.migrateLegacyMedia();
        checkRoundTrip(website);
    } catch (const Error&) {
        // Refusing the input is a correct outcome.
    }
    return 0;
}
