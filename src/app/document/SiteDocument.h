#pragma once

#include "document/DocumentSaveReconciler.h"
#include "document/FileNode.h"
#include "document/PackageReadLimits.h"
#include "document/PageSizeSurvey.h"
#include "document/WebsiteHistory.h"
#include "model/Website.h"

#include <QObject>
#include <memory>
#include <optional>

namespace tovalen {

// One open website: its current value, its undo history, the undo key of the edit in
// progress and the save reconciler that watches its file. Every change the user makes
// arrives through edit(); undo and redo put an earlier value back directly.
//
// The website, the history and the key belong to the main thread. fileWrapper() may
// run elsewhere: it touches only its arguments, the reconciler and the diagnostics,
// which lock for themselves, and reads the package limits, which are set before the
// first save and never while one runs.
class SiteDocument : public QObject
{
    Q_OBJECT
public:
    // A new, untitled website with one page "Home".
    explicit SiteDocument(std::unique_ptr<DocumentSaveReconciler> reconciler = nullptr);
    // A document that starts with `site` and records into `history` (tests give it a clock).
    SiteDocument(Website site, WebsiteHistory history);
    ~SiteDocument() override;

    // The document of a file tree (a package, or an older single JSON file). Throws
    // the archive's errors; nothing is recorded then.
    static std::unique_ptr<SiteDocument> read(FileNode& file,
                                              std::unique_ptr<DocumentSaveReconciler> reconciler = nullptr);

    // The website to save. Closes the open gesture group, so the next change after a
    // save starts a new undo step.
    Website snapshot();
    // The package to write for `snapshot`, built by changing `existing` in place when
    // it is a package. Throws the archive's errors before anything is changed, among
    // them a website too large for the package limits to open again. The file names of
    // pictures that are nowhere any more, saved as missing ones, go to `gonePictures`.
    FileNodePtr fileWrapper(const Website& snapshot, const FileNodePtr& existing,
                            QStringList* gonePictures = nullptr);
    // Tests give smaller limits, so that a site too large to save stays small; never
    // while a save runs, whose thread reads them.
    void setPackageLimits(const PackageReadLimits::Limits& limits) { m_packageLimits = limits; }

    const Website& site() const { return m_site; }
    // The one write road of the editor.
    void edit(Website proposed);
    void undo();
    void redo();

    void historyBegin() { m_history.beginGroup(); }
    void historyEnd() { m_history.endGroup(); }
    const WebsiteHistory& history() const { return m_history; }

    const std::optional<QString>& editingKey() const { return m_editingKey; }
    void setEditingKey(std::optional<QString> key) { m_editingKey = std::move(key); }

    DocumentSaveReconciler& saveReconciler() const { return *m_saveReconciler; }
    SaveDiagnosticHistory& saveDiagnostics() const { return m_saveReconciler->diagnostics(); }

    // A document read from a file has its pages measured for the history ahead of the
    // first edit; the window starts that once it has drawn itself, so that the
    // measuring never holds up the window's first appearance. Nothing is left to
    // start after the first call, nor once an edit has measured the pages itself.
    void startPageSizeSurvey();
    bool hasPageSizeSurveyToStart() const;

Q_SIGNALS:
    // After every edit, undo and redo that changed the website.
    void siteChanged();

private:
    void show(Website site);

    Website m_site;
    WebsiteHistory m_history;
    std::unique_ptr<DocumentSaveReconciler> m_saveReconciler;
    std::optional<QString> m_editingKey;
    PackageReadLimits::Limits m_packageLimits;
    // Held by the history's estimate, which lets it go at its first measurement.
    std::weak_ptr<PageSizeSurvey> m_surveyToStart;
};

} // namespace tovalen
