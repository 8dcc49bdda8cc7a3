/*
 * Holds the installed MIME-info XML and desktop entry against PackageType, so that the code and
 * the desktop cannot drift apart unnoticed. The first test collects attribute values from the XML
 * into lists, the second turns the entry into a key and value map. Whole lists are compared, so an
 * extra or repeated type fails just as a missing one does.
 */
#include "document/PackageType.h"

#include <QFile>
#include <QMap>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace tovalen;

// The installed declarations must name the type that the open and save panels use.
TEST(DesktopDeclaration, MimeInfoDeclaresThePackageType)
{
    QFile file(QStringLiteral(TOVALEN_DESKTOP_DIR "/tovalen-website.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList types, globs, parents;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"mime-type")
            types.append(xml.attributes().value("type").toString());
        else if (xml.name() == u"glob")
            globs.append(xml.attributes().value("pattern").toString());
        else if (xml.name() == u"sub-class-of")
            parents.append(xml.attributes().value("type").toString());
    }
    // The loop also ends on a parse error, so without this check a file broken halfway could pass
    // on what was collected before the break.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(types, QStringList{PackageType::mimeType});
    EXPECT_EQ(globs, QStringList{"*." + PackageType::extension});
    EXPECT_EQ(parents, QStringList{"inode/directory"});
}

TEST(DesktopDeclaration, DesktopEntryOpensPackages)
{
    QFile file(QStringLiteral(TOVALEN_DESKTOP_DIR "/tovalen.desktop"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "[Desktop Entry]");
    QMap<QString, QString> entry;
    // Only the first equals sign splits a line, so a value may contain more of them. A repeated
    // key keeps its last value.
    for (const QString& line : lines.mid(1))
        entry.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    EXPECT_EQ(entry.value("Type"), "Application");
    EXPECT_EQ(entry.value("Name"), "Quenbry Studio");
    EXPECT_EQ(entry.value("Exec"), "tovalen %F");
    EXPECT_EQ(entry.value("MimeType"), PackageType::mimeType + ";");
}
