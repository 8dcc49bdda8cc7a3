// export-site PACKAGE OUTDIR [--optimize]: exports a website into the new folder
// OUTDIR. Exit status 0 on success; otherwise the error's text on stderr and 1.
#include "DriverSite.h"
#include "render/HTMLRendererExport.h"

#include <QGuiApplication>
#include <iostream>

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QGuiApplication is constructed, so this has to come
    // first; a platform already set in the environment is kept, and otherwise no display is
    // needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    // Taking the flag out wherever it stands leaves just the two paths for the count below.
    const bool optimize = arguments.removeAll(QStringLiteral("--optimize")) > 0;
    if (arguments.size() != 2) {
        std::cerr << "usage: export-site PACKAGE OUTDIR [--optimize]\n";
        return 2;
    }
    try {
        const tovalen::Website site = tovalen::driver::loadSite(arguments[0]);
        tovalen::ImageExportOptions options =
            site.imageExportOptions.value_or(tovalen::ImageExportOptions(false));
        // The command line decides in both directions: without the flag, a site whose stored
        // options enable optimisation is still exported with it off, while its other stored
        // settings stay.
        options.enabled = optimize;
        const tovalen::ImageExportReport report =
            tovalen::HTMLRenderer::exportSite(site, arguments[1], options);
        std::cout << report.imageCount << " images, " << report.originalBytes << " bytes in, "
                  << report.exportedBytes << " bytes out, " << report.optimizedCount << " made smaller, "
                  << report.savedBytes() << " bytes saved\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
