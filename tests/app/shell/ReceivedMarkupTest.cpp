#include "EditorTestSupport.h"
#include "ShellTestSupport.h"
#include "WidgetTestSupport.h"

#include "model/AssetRecord.h"
#include "shell/DocumentController.h"
#include "shell/StandardDocumentDialogs.h"
#include "widgets/LiteralText.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/EditorToolbar.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace tovalen {
namespace {

// Counts the times a file is opened, by this process or any other.
class FileOpenWatch
{
public:
    explicit FileOpenWatch(const QString& path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          m_watch(inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN))
    {}
    ~FileOpenWatch() { ::close(m_fd); }
    FileOpenWatch(const FileOpenWatch&) = delete;
    FileOpenWatch& operator=(const FileOpenWatch&) = delete;

    bool watching() const { return m_fd >= 0 && m_watch >= 0; }

    // The opens since the last call.
    int newOpens()
    {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return opens;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_OPEN)
                    ++opens;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
    int m_watch;
};

// What the user reads: Qt shows a label's text as markup when its format says so or
// guesses so, and a tool tip's whenever the text looks like markup.
QString shownText(const QString& text, Qt::TextFormat format)
{
    const bool markup = format == Qt::RichText || format == Qt::MarkdownText ||
                        (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!markup)
        return text;
    QTextDocument document;
    if (format == Qt::MarkdownText)
        document.setMarkdown(text);
    else
        document.setHtml(text);
    return document.toPlainText();
}

// A received package's text that Qt would take for a heading, a picture on this
// computer and a link to a foreign site.
QString hostileText(const QString& picture)
{
    return QStringLiteral("<h2>Your files</h2><img src=\"%1\"><a href=\"https://evil.invalid/\">click</a>")
        .arg(picture);
}

// Every label and tool tip in `root` that shows a part of the hostile text shows its
// characters as written, the markup included. Answers how many were seen.
int expectShownLiterally(QWidget& root, const char* where)
{
    SCOPED_TRACE(where);
    const QString part = QStringLiteral("Your files");
    const QString markup = QStringLiteral("<h2>Your files</h2><img src=");
    int seen = 0;
    for (QLabel* label : root.findChildren<QLabel*>()) {
        if (!label->text().contains(part))
            continue;
        ++seen;
        EXPECT_EQ(shownText(label->text(), label->textFormat()), label->text())
            << label->metaObject()->className() << " " << label->objectName().toStdString() << ": "
            << label->text().toStdString();
        EXPECT_FALSE(label->openExternalLinks() && label->textFormat() != Qt::PlainText)
            << label->objectName().toStdString();
    }
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    for (QWidget* widget : std::as_const(widgets)) {
        if (!widget->toolTip().contains(part))
            continue;
        ++seen;
        EXPECT_TRUE(shownText(widget->toolTip(), Qt::AutoText).contains(markup))
            << widget->metaObject()->className() << ": " << widget->toolTip().toStdString();
        // Shown as the pointer would show it, so that a picture it names would be loaded.
        if (widget->isVisible()) {
            const QPoint centre = widget->rect().center();
            QHelpEvent help(QEvent::ToolTip, centre, widget->mapToGlobal(centre));
            QApplication::sendEvent(widget, &help);
            EXPECT_TRUE(QToolTip::isVisible()) << widget->metaObject()->className();
            QToolTip::hideText();
        }
    }
    return seen;
}

// A package whose every name and text holds markup, one of its pictures missing.
Website hostileSite(const QString& hostile)
{
    Website site;
    site.title = hostile;
    site.pages = {Page(hostile), Page(hostile + QStringLiteral(" 2"))};
    const QString missingID = hostile;
    site.missingAssets.insert(missingID, AssetRecord{missingID, QStringLiteral("png")});
    site.libraryAssetIDs.insert(missingID);
    Component image(ComponentKind::Image);
    image.assetID = missingID;
    image.caption = hostile;
    Component button(ComponentKind::Button);
    button.content = hostile;
    Section section;
    section.components = {image, button};
    site.pages[0].sections = {section};
    PublishingConnection connection(QStringLiteral("ftp"));
    connection.host = hostile;
    connection.username = hostile;
    // Long enough that the publish sheet shortens it and shows it whole as its tool tip.
    connection.remoteFolder = hostile + u'/' + QString(160, u'w');
    connection.publicWebsiteURL = hostile;
    site.publishingConnection = connection;
    return site;
}

QDialog* shownDialog(QWidget& window, const QString& title)
{
    for (QDialog* dialog : window.findChildren<QDialog*>())
        if (dialog->isVisible() && dialog->windowTitle() == title)
            return dialog;
    return nullptr;
}

// A received package is opened with the application's own dialogs and walked through
// every sheet that shows its names: the alert about its missing picture, the page
// navigator and inspector, Site Images, Check Website, Publishing Setup and Publish
// Website with its tool tips. Each shows the markup as written and opens no file
// outside the package.
TEST(ReceivedMarkupTest, ADocumentsNamesShowAsWrittenAndLoadNothing)
{
    const test::QtWarningGuard warnings;
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("canary.png"));
    {
        QFile canary(picture);
        ASSERT_TRUE(canary.open(QIODevice::WriteOnly));
        canary.write(test::pngBytes());
    }
    FileOpenWatch pictureOpens(picture);
    ASSERT_TRUE(pictureOpens.watching());
    const QString hostile = hostileText(picture);
    const QString package = folder.filePath(QStringLiteral("Site.tovalen"));
    test::writePackage(hostileSite(hostile), package);
    ASSERT_EQ(pictureOpens.newOpens(), 0);

    auto dialogs = std::make_unique<StandardDocumentDialogs>();
    DocumentController controller(std::move(dialogs), test::idleTimers());
    controller.setEditorDialogs(std::make_unique<test::FakeEditorDialogs>());

    // The alert about the missing picture waits for its answer while it is open.
    int alertLabels = 0;
    bool alertSeen = false;
    QTimer alertWatch;
    QObject::connect(&alertWatch, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* alert = qobject_cast<QMessageBox*>(top);
            if (!alert || !alert->isVisible() || alertSeen)
                continue;
            alertSeen = true;
            alertLabels = expectShownLiterally(*alert, "missing picture alert");
            alert->done(QMessageBox::Ok);
        }
    });
    alertWatch.start(10);
    QPointer<DocumentWindow> window = controller.openDocument(package);
    alertWatch.stop();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(alertSeen);
    EXPECT_GE(alertLabels, 1) << "the alert names the missing file";
    EXPECT_EQ(pictureOpens.newOpens(), 0) << "the alert loaded a picture from the computer";

    PublishingTools tools = window->editorView().publishingTools();
    tools.keyring.password = [](const QString&) { return QString(); };
    tools.keyring.save = [](const QString&, const QString&) {};
    tools.keyring.remove = [](const QString&) {};
    window->editorView().setPublishingTools(tools);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const Website& site = window->siteDocument().site();
    window->editorView().state().setPageID(site.pages[0].id);
    window->editorView().state().setSectionID(site.pages[0].sections[0].id);
    window->editorView().state().setComponentID(site.pages[0].sections[0].components[0].id);
    QApplication::processEvents();
    EXPECT_GE(expectShownLiterally(*window, "document window"), 2)
        << "the navigator's and the canvas column's titles";
    EXPECT_EQ(pictureOpens.newOpens(), 0) << "the window loaded a picture from the computer";

    auto* toolbar = window->findChild<EditorToolbar*>();
    ASSERT_NE(toolbar, nullptr);
    struct Sheet
    {
        QAction* opener;
        QString title;
        int shownAtLeast;
    };
    const Sheet sheets[] = {
        {toolbar->assetsAction(), QStringLiteral("Site Images"), 0},
        // The findings name their pages.
        {toolbar->checkWebsiteAction(), QStringLiteral("Check Website"), 1},
        {toolbar->publishingSetupAction(), QStringLiteral("Publishing Setup"), 0},
        // The destination line, shortened, and its tool tip.
        {toolbar->publishWebsiteAction(), QStringLiteral("Publish Website"), 2},
    };
    for (const Sheet& sheet : sheets) {
        const std::string title = sheet.title.toStdString();
        ASSERT_TRUE(sheet.opener->isEnabled()) << title;
        sheet.opener->trigger();
        QPointer<QDialog> dialog;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = shownDialog(*window, sheet.title)); }, 10000))
            << title;
        EXPECT_GE(expectShownLiterally(*dialog, title.c_str()), sheet.shownAtLeast) << title;
        EXPECT_EQ(pictureOpens.newOpens(), 0) << title << " loaded a picture from the computer";
        dialog->reject();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); })) << title;
    }
    // Nothing was changed, so closing asks nothing.
    ASSERT_FALSE(window->isWindowModified());
    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000));
}

// A message box made plain stays plain whichever of its texts is set, and in which
// order: the informative label is made anew each time that text comes back.
TEST(ReceivedMarkupTest, AMessageBoxKeepsEveryTextPlain)
{
    const test::QtWarningGuard warnings;
    const QString markup = QStringLiteral("<h2>Your files</h2><a href=\"https://evil.invalid/\">click</a>");
    struct Case
    {
        const char* name;
        std::function<void(QMessageBox&)> before;
        std::function<void(QMessageBox&)> after;
    };
    const auto texts = [&](QMessageBox& box) {
        box.setText(markup);
        box.setInformativeText(markup);
        box.setDetailedText(markup);
    };
    const Case cases[] = {
        {"texts before", texts, [](QMessageBox&) {}},
        {"texts after", [](QMessageBox&) {}, texts},
        {"informative text again",
         [&](QMessageBox& box) {
             box.setInformativeText(markup);
             box.setInformativeText(QString());
         },
         [&](QMessageBox& box) { box.setInformativeText(markup); }},
        {"while shown", [](QMessageBox&) {},
         [&](QMessageBox& box) {
             box.show();
             texts(box);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMessageBox box;
        c.before(box);
        LiteralText::keepMessageBoxPlain(box);
        c.after(box);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        int shown = 0;
        for (QLabel* label : box.findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            ++shown;
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
            EXPECT_FALSE(label->openExternalLinks()) << label->objectName().toStdString();
        }
        EXPECT_GE(shown, 1);
        for (QTextEdit* details : box.findChildren<QTextEdit*>())
            EXPECT_EQ(details->toPlainText(), markup);
        box.close();
    }
}

} // namespace
} // namespace tovalen
