/*
 * Runs an EditorView against a real SiteDocument without panels, a browser or a real export. The
 * harness wraps the document's binding so that writes, editing keys, gestures and ends of editing
 * are logged and then passed on, and the document's siteChanged signal carries the result back to
 * the view. The undo history takes its time from a field of the harness, and the fake dialogs give
 * preset answers. A test sets answers and flags first, acts through the view, then reads the log,
 * the counters and the document.
 */
#pragma once

#include "document/SiteDocument.h"
#include "document/WebsiteHistory.h"
#include "editor/EditorDialogs.h"
#include "editor/EditorSiteBinding.h"
#include "editor/EditorView.h"
#include "editor/InspectorGroupFlags.h"

#include <QSettings>
#include <QStringList>
#include <memory>
#include <stdexcept>

namespace tovalen::test {

// Panels and the browser answered by the test; every call is counted.
class FakeEditorDialogs : public EditorDialogs
{
public:
    // Set by the test before it acts. Until then the optionals and the file list are empty, and
    // opening the browser reports success.
    std::optional<ImageExportOptions> exportOptionsAnswer;
    std::optional<QString> exportFolderAnswer;
    bool browserOpens = true;
    QStringList imageFilesAnswer;
    int imageFilesAsked = 0;
    std::optional<QString> imageFileAnswer;
    int imageFileAsked = 0;

    // The arguments themselves are kept here, so a test can check what a given call was passed as
    // well as how many calls there were.
    QList<ImageExportOptions> exportOptionsAsked;
    int exportFolderAsked = 0;
    QList<QUrl> browserOpened;
    QStringList revealed;
    bool revealOpens = true;

    std::optional<ImageExportOptions> askExportOptions(QWidget*, const ImageExportOptions& current) override
    {
        exportOptionsAsked.append(current);
        return exportOptionsAnswer;
    }
    std::optional<QString> chooseExportFolder(QWidget*) override
    {
        ++exportFolderAsked;
        return exportFolderAnswer;
    }
    QStringList chooseImageFiles(QWidget*) override
    {
        ++imageFilesAsked;
        return imageFilesAnswer;
    }
    std::optional<QString> chooseImageFile(QWidget*) override
    {
        ++imageFileAsked;
        return imageFileAnswer;
    }
    bool openInBrowser(const QUrl& address) override
    {
        // Recorded whatever the answer, so an opening that reports failure still appears in the
        // list.
        browserOpened.append(address);
        return browserOpens;
    }
    bool revealFile(const QString& path) override
    {
        revealed.append(path);
        return revealOpens;
    }
};

// A three-page website: "Home" with two sections (two components in the first,
// one in the second), "About" with one section and a table, and "Contact" empty.
struct SampleEditorSite
{
    Website site;
    QUuid home, about, contact;
    QUuid homeFirstSection, homeSecondSection, aboutSection;
    QUuid heading, text, button, table;

    SampleEditorSite()
    {
        site.pages.clear();
        Page homePage(QStringLiteral("Home"));
        Section first;
        Component headingComponent(ComponentKind::Heading);
        headingComponent.content = QStringLiteral("Welcome");
        Component textComponent(ComponentKind::Text);
        textComponent.content = QStringLiteral("Some words");
        first.components = {headingComponent, textComponent};
        Section second;
        Component buttonComponent(ComponentKind::Button);
        second.components = {buttonComponent};
        homePage.sections = {first, second};
        Page aboutPage(QStringLiteral("About"));
        Section aboutFirst;
        Component tableComponent(ComponentKind::Table);
        aboutFirst.components = {tableComponent};
        aboutPage.sections = {aboutFirst};
        Page contactPage(QStringLiteral("Contact"));
        site.pages = {homePage, aboutPage, contactPage};
        // The ids are read from the locals after these were copied into the site, which relies on
        // a copy keeping the id of its source.
        home = homePage.id;
        about = aboutPage.id;
        contact = contactPage.id;
        homeFirstSection = first.id;
        homeSecondSection = second.id;
        aboutSection = aboutFirst.id;
        heading = headingComponent.id;
        text = textComponent.id;
        button = buttonComponent.id;
        table = tableComponent.id;
    }
};

// The titles of the website's pages, in order.
inline QStringList pageTitles(const Website& site)
{
    QStringList titles;
    for (const Page& page : site.pages)
        titles.append(page.title);
    return titles;
}

// Removes the stored settings under the inspector's prefix and leaves other keys alone. allKeys()
// returns a list of its own, so removing keys inside the loop does not disturb the iteration.
inline void clearInspectorSettings()
{
    QSettings settings;
    for (const QString& key : settings.allKeys()) {
        if (key.startsWith(QLatin1String("Tovalen.inspector.")))
            settings.remove(key);
    }
}

// An editor over a real document whose undo history runs on the test's clock. The
// binding records each call in `calls` before passing it on: "write", "endEditing",
// "key:<key>", "key:none", "gesture:begin", "gesture:end".
struct EditorHarness
{
    // Time stands still until the test changes this value, since the history's clock just reads
    // it. It is declared ahead of the document so that it is initialised before the clock is
    // handed over.
    double now = 1000;
    SiteDocument document;
    FakeEditorDialogs dialogs;
    InspectorGroupFlags groups;
    QStringList calls;
    bool failNextWrite = false;
    // Declared last, so it is destroyed first, while the document, dialogs, groups and call log it
    // works with still exist.
    std::unique_ptr<EditorView> view;

    // By default the export writes nothing; the browser preview is the real one.
    explicit EditorHarness(Website site = SampleEditorSite().site,
                           EditorView::Services services = {noExport(), {}})
        : document(std::move(site), WebsiteHistory(WebsiteHistory::defaultMaximumSteps,
                                                   WebsiteHistory::defaultByteBudget, [this] { return now; }))
    {
        view =
            std::make_unique<EditorView>(recordingBinding(), groups, dialogs, nullptr, std::move(services));
        // Whatever makes the document emit siteChanged reaches the view through here. As the view
        // is the receiver, Qt drops the connection when the view is destroyed.
        QObject::connect(&document, &SiteDocument::siteChanged, view.get(), &EditorView::siteDidChange);
    }

    // Returns a default report at once and never calls the progress function. It is static because
    // the constructor's default argument calls it without an object.
    static WebsiteExportController::Run noExport()
    {
        return [](const Website&, const QString&, const ImageExportOptions&,
                  const HTMLRenderer::ExportProgress&) { return ImageExportReport(); };
    }

    // Puts a logging function in front of the document's own. The inner binding is captured by
    // value because the local ends with this method while the lambdas live on in the view. They
    // also capture the harness, which must therefore stay at one address.
    EditorSiteBinding recordingBinding()
    {
        EditorSiteBinding inner = EditorSiteBinding::of(document);
        EditorSiteBinding binding;
        // Reading the site is handed over unwrapped and leaves no entry in the log.
        binding.site = inner.site;
        binding.write = [this, inner](Website site) {
            calls.append(QStringLiteral("write"));
            if (failNextWrite) {
                // Cleared before the throw, so just one write fails. That write is already in the
                // log but never reaches the document.
                failNextWrite = false;
                throw std::runtime_error("write refused");
            }
            inner.write(std::move(site));
        };
        binding.editingKey = [this, inner](std::optional<QString> key) {
            calls.append(QStringLiteral("key:") + key.value_or(QStringLiteral("none")));
            inner.editingKey(std::move(key));
        };
        binding.gesture = [this, inner](bool begin) {
            calls.append(begin ? QStringLiteral("gesture:begin") : QStringLiteral("gesture:end"));
            inner.gesture(begin);
        };
        binding.endEditing = [this, inner] {
            calls.append(QStringLiteral("endEditing"));
            inner.endEditing();
        };
        return binding;
    }

    EditorState& state() { return view->state(); }
    const Website& site() const { return document.site(); }
    qsizetype undoSteps() const { return document.history().undoStates().size(); }
    // Empties the log as it returns it, so each check sees the calls since the last one: after a
    // single write it gives "write", and asked again at once it gives an empty list.
    QStringList takeCalls() { return std::exchange(calls, {}); }
};

} // namespace tovalen::test
