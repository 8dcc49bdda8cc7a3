/*
 * Writes a Hugo source tree: the configuration, two templates and one Markdown file per page.
 * writeHugoSite() builds each page in memory, takes its tables from markdownTable() and hands the
 * bytes to writeWholeFile(). One flag carries the outcome, so the first failed write stops the
 * rest, while files already written stay.
 */
#pragma once

// The big site's content as Markdown for Debian's hugo: per section a heading, a
// paragraph with bold text and two links, a button-like link, an image with caption,
// a 20 × 6 table and a rule, and a navigation of ten pages in the template.
#include "BigSite.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace tovalen::bench {

// Replaces an existing file; a write that takes fewer bytes than given counts as failure.
inline bool writeWholeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray markdownTable(int seed)
{
    // The header is spelled out for six columns, so it must change together with
    // bigSiteTableColumns.
    QByteArray table =
        "| Column A | Column B | Column C | Column D | Column E | Column F |\n|---|---|---|---|---|---|\n";
    // Starts at 1 because the header counts as a row; row 2, column 3 with seed 40 reads "Cell 2.3
    // of 40".
    for (int row = 1; row < bigSiteTableRows; ++row) {
        table += '|';
        for (int column = 0; column < bigSiteTableColumns; ++column)
            table += QStringLiteral(" **Cell** %1.%2 of %3 |").arg(row).arg(column).arg(seed).toUtf8();
        table += '\n';
    }
    return table;
}

inline bool writeHugoSite(const QString& root, int pageCount)
{
    // A folder that could not be made shows up as a failed write below.
    QDir().mkpath(root + u"/content");
    QDir().mkpath(root + u"/layouts/_default");
    bool ok =
        writeWholeFile(root + u"/hugo.toml", "baseURL = 'https://example.com/'\ntitle = 'Benchmark Bakery'\n"
                                             "disableKinds = ['taxonomy', 'term', 'RSS', 'sitemap']\n");
    ok = ok &&
         writeWholeFile(
             root + u"/layouts/_default/single.html",
             "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>{{ .Title }} — "
             "{{ .Site.Title }}</title>\n<link rel=\"stylesheet\" href=\"/styles.css\">\n</head>\n<body>\n"
             "<header>Benchmark Bakery<nav>{{ range first 10 .Site.RegularPages }}<a href=\"{{ "
             ".RelPermalink }}\">{{ .Title }}</a>{{ end }}</nav></header>\n<main>{{ .Content "
             "}}</main>\n<footer>© Benchmark Bakery</footer>\n</body>\n</html>\n");
    // Hugo falls back to this template for list kinds left enabled, such as the home page.
    ok = ok && writeWholeFile(root + u"/layouts/_default/list.html", "{{ .Title }}\n");
    int seed = 0;
    for (int index = 0; index < pageCount && ok; ++index) {
        QByteArray page = QStringLiteral("---\ntitle: \"Page %1\"\n---\n\n").arg(index).toUtf8();
        // The seed runs on across pages: with 8 components per section, the sections get 0, 8, 16
        // and so on.
        for (int s = 0; s < bigSiteSectionsPerPage; ++s, seed += bigSiteComponentsPerSection) {
            page += QStringLiteral("## **Section** heading number %1\n\n").arg(seed).toUtf8();
            // Each arg() fills every occurrence of the lowest marker left, so the page number must
            // come before the seed.
            page += QStringLiteral(
                        "**Fresh** bread & pastries every morning. [Read more](/page-%1/) about item %2 "
                        "or [order it online](https://example.com/item/%2) today; we deliver.\n"
                        "Second line of the paragraph.\n\n[Order now](/page-%1/)\n\n")
                        .arg(index + 1)
                        .arg(seed)
                        .toUtf8();
            page += QStringLiteral("![Photo %1](/assets/photo.jpg \"Caption %1\")\n\n").arg(seed).toUtf8();
            // The table ends in a newline, so the one added here leaves a blank line before the
            // rule.
            page += markdownTable(seed) + "\n---\n\n";
        }
        ok = writeWholeFile(root + QStringLiteral("/content/page-%1.md").arg(index), page);
    }
    return ok;
}

} // namespace tovalen::bench
