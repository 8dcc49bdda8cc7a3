// Every page of the fixture site, in both forms, and its stylesheet go through the
// W3C Nu checker (installed by scripts/install-deps), which must find no error.
#include "render/HTMLRenderer.h"

#include "RenderFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tovalen;
using test::RenderFixture;

namespace {

// ASSERT_TRUE leaves only this function, so the caller goes on after a failed open; the file count
// taken before the checker starts catches the missing file. The file is closed when the function
// returns, so its text is on disk before the checker reads it.
void writeText(const QString& path, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text.toUtf8());
}

TEST(RenderedSiteValidity, EveryPageAndTheStylesheetPassTheNuChecker)
{
    const QString jar = QStringLiteral(TOVALEN_VNU_JAR);
    ASSERT_TRUE(QFileInfo::exists(jar)) << "the checker is missing; run scripts/install-deps";

    // The folder and its files are deleted when this goes out of scope, also after an early return
    // from an assertion.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Website site = RenderFixture::site();
    // A table with row headers and no header row, and a phone menu aligned right.
    Component hours(ComponentKind::Table);
    SiteTable table;
    table.headerRow = false;
    table.rowHeaders = true;
    table.merge(0, 1, 1, 2);
    hours.setTable(table);
    // Index 1 is the about page, whose only section takes the extra table.
    site.pages[1].sections[0].components.append(hours);
    SharedSiteContent shared = site.shared();
    SharedTextStyle navigation = shared.navigationAppearance();
    navigation.alignment = QStringLiteral("right");
    shared.setNavigationAppearance(navigation);
    site.setShared(shared);

    // Control characters and noncharacters as a user may have stored them: in the
    // site and page titles, a text, a heading and an image caption.
    const QString controls = QStringLiteral("\u0000\u0007\u001B\u007F\uFDD0\uFFFE");
    Page controlled(u"Bell" + controls + u"page");
    site.title += QChar(u'\a');
    Section section;
    Component text(ComponentKind::Text);
    text.content = u"NUL" + controls + u"and BEL\r\n" + controls;
    Component heading(ComponentKind::Heading);
    heading.content = u"Heading" + controls;
    // This is only a starting value. The loop replaces it with the last captioned image on the
    // home page, and the assertion after the loop stops the test before an empty caption is
    // dereferenced.
    Component image = site.pages[0].sections[0].components.first();
    for (const Section& home : site.pages[0].sections)
        for (const Component& component : home.components)
            if (component.kind == ComponentKind::Image && component.caption)
                image = component;
    ASSERT_TRUE(image.caption);
    // The copy needs its own identifier, since the original stays on the home page.
    image.id = QUuid::createUuid();
    *image.caption += controls;
    image.content += controls;
    section.components = {heading, text, image};
    controlled.sections = {section};
    site.pages.append(controlled);

    // The names are made from the site's page list, so this has to come after the extra page is
    // appended.
    const PageFileNames names(site);
    for (const Page& page : site.pages) {
        const QString name = names.filename(page.id);
        writeText(folder.filePath(name), HTMLRenderer::html(site, page, false, names));
        // The prefix keeps the embedded form from overwriting the linked one.
        writeText(folder.filePath(u"embedded-" + name), HTMLRenderer::html(site, page, true, names));
    }
    writeText(folder.filePath(QStringLiteral("styles.css")), HTMLRenderer::stylesheet(site));
    // A known fault, so that a checker that finds nothing cannot pass this test.
    writeText(folder.filePath(QStringLiteral("probe.html")),
              QStringLiteral("<!doctype html><html lang=\"en\"><head><title>Probe</title></head>"
                             "<body><p><div>misnested</p></body></html>"));
    // Two files for each page plus styles.css and probe.html: with the five pages here that is 12.
    // Two pages given the same file name would overwrite each other and lower the count.
    ASSERT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2 * site.pages.size() + 2);

    QProcess checker;
    checker.setProcessChannelMode(QProcess::MergedChannels);
    checker.start(QStringLiteral("java"), {QStringLiteral("-jar"), jar, QStringLiteral("--errors-only"),
                                           QStringLiteral("--also-check-css"), QStringLiteral("--format"),
                                           QStringLiteral("text"), folder.path()});
    ASSERT_TRUE(checker.waitForStarted()) << "java could not be started; run scripts/install-deps";
    // The limit is in milliseconds, so the checker has four minutes.
    ASSERT_TRUE(checker.waitForFinished(240000));
    const QString report = QString::fromUtf8(checker.readAll());
    // This rules out a crash only. The exit code is not compared, because the probe is meant to
    // produce an error.
    EXPECT_EQ(checker.exitStatus(), QProcess::NormalExit);
    QStringList errors;
    bool probeSeen = false;
    const QStringList lines = report.split(u'\n');
    // A message is read as two lines, the error and then the line that names the file, so the loop
    // stops one line early to keep index + 1 in range. An error in the probe is expected; one in
    // another file is kept for the failure message.
    for (qsizetype index = 0; index + 1 < lines.size(); ++index) {
        if (!lines[index].startsWith(u"Error:"))
            continue;
        if (lines[index + 1].contains(u"/probe.html"))
            probeSeen = true;
        else
            errors.append(lines[index] + u'\n' + lines[index + 1]);
    }
    EXPECT_TRUE(probeSeen) << "the checker did not report the probe's fault:\n" << report.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace
