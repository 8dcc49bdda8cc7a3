// A document may have any name the file system accepts, up to its longest: the hidden
// names a save works under beside it never make a save fail.
#include "document/WebsiteArchive.h"

#include "common/Error.h"

#include "DiskFixture.h"
#include "RenameExchangeRefusal.h"

#include <QDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace tovalen;

namespace {

Website siteTitled(const QString& title, bool withPicture)
{
    Website site;
    site.title = title;
    Component words(ComponentKind::Text);
    words.content = QStringLiteral("Words");
    site.pages[0].sections = {Section()};
    site.pages[0].sections[0].components = {words};
    if (withPicture) {
        const MediaAsset picture("a picture", QStringLiteral("png"));
        site.assets.insert(picture.id(), picture);
        Component image(ComponentKind::Image);
        image.assetID = picture.id();
        site.pages[0].sections[0].components.append(image);
    }
    return site;
}

// A name of exactly `bytes` bytes in UTF-8, mostly of two-byte letters, so that a
// shortened hidden name must cut between characters.
QString nameOfBytes(int bytes)
{
    const QString extension = QStringLiteral(".tovalen");
    const int letters = (bytes - int(extension.size())) / 2;
    const QString name = QString(letters, QChar(0x00e9));
    return QString(bytes - int(extension.size()) - 2 * letters, u'x') + name + extension;
}

struct NameCase
{
    const char* label;
    int bytes;
    bool exchangesNames;
};

const NameCase nameCases[] = {
    {"Of220BytesExchangingNames", 220, true},        {"Of244BytesExchangingNames", 244, true},
    {"Of255BytesExchangingNames", 255, true},        {"Of244BytesUnableToExchangeNames", 244, false},
    {"Of255BytesUnableToExchangeNames", 255, false},
};

class LongDocumentName : public test::DiskFixture, public ::testing::WithParamInterface<NameCase>
{
protected:
    QString document() const { return path(name); }

    // Runs the save in a child process on the case's file system; the error's text
    // when it fails.
    std::string saveInChild(const Website& site, bool fromTheName) const
    {
        const FileNodePtr opened = fromTheName ? WebsiteArchive::readTree(document()) : nullptr;
        const FileNodePtr edited = WebsiteArchive::write(site, opened);
        int pipe[2] = {};
        if (::pipe(pipe) != 0)
            return "no pipe";
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe[0]);
            if (!GetParam().exchangesNames && !test::refuseRenameExchange())
                ::_exit(3);
            try {
                edited->write(document());
            } catch (const Error& error) {
                const QByteArray text = error.text().toUtf8();
                [[maybe_unused]] const ssize_t written =
                    ::write(pipe[1], text.constData(), size_t(text.size()));
                ::_exit(2);
            }
            ::_exit(0);
        }
        ::close(pipe[1]);
        QByteArray text(4096, Qt::Uninitialized);
        const ssize_t size = ::read(pipe[0], text.data(), size_t(text.size()));
        ::close(pipe[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return "";
        return size > 0 ? text.left(size).toStdString() : "the save did not end";
    }

    std::string openedTitle() const
    {
        try {
            return WebsiteArchive::read(*WebsiteArchive::readTree(document())).title.toStdString();
        } catch (const Error& error) {
            return "refused: " + error.text().toStdString();
        }
    }

    QStringList namesInFolder() const
    {
        return folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    const QString name = nameOfBytes(GetParam().bytes);
};

} // namespace

TEST_P(LongDocumentName, SavesFirstAndAgainAndReplacesAnOlderFileOfThatName)
{
    ASSERT_EQ(name.toUtf8().size(), GetParam().bytes);

    // A new document's first save, then a save over its own package.
    EXPECT_EQ(saveInChild(siteTitled(QStringLiteral("First"), false), false), "");
    EXPECT_EQ(openedTitle(), "First");
    EXPECT_EQ(saveInChild(siteTitled(QStringLiteral("Second"), true), true), "");
    EXPECT_EQ(openedTitle(), "Second");
    EXPECT_EQ(saveInChild(siteTitled(QStringLiteral("Third"), false), true), "");
    EXPECT_EQ(openedTitle(), "Third");
    EXPECT_EQ(namesInFolder(), QStringList{name});

    // An older single-file document of that name saved for the first time: the package
    // takes the name from the file.
    ASSERT_TRUE(QDir(document()).removeRecursively());
    writeFile(name, siteTitled(QStringLiteral("Single file"), false).encode());
    ASSERT_EQ(openedTitle(), "Single file");
    EXPECT_EQ(saveInChild(siteTitled(QStringLiteral("Packaged"), true), true), "");
    EXPECT_EQ(openedTitle(), "Packaged");
    EXPECT_EQ(saveInChild(siteTitled(QStringLiteral("Packaged again"), false), true), "");
    EXPECT_EQ(openedTitle(), "Packaged again");
    EXPECT_EQ(namesInFolder(), QStringList{name});
}

INSTANTIATE_TEST_SUITE_P(Names, LongDocumentName, ::testing::ValuesIn(nameCases),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.label; });
