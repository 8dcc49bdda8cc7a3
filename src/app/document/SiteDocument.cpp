/*
 * Carries a website from its file through edits and back to a package. Reading fills the value and
 * history first, then tells the diagnostics and the reconciler of the file; saving takes a
 * snapshot and passes it to fileWrapper(), which reports the prepared package to both. An edit,
 * undo or redo replaces the value before siteChanged goes out, so listeners read the new website.
 */
#include "document/SiteDocument.h"

#include "document/WebsiteArchive.h"
#include "document/WebsiteEdit.h"

namespace tovalen {

SiteDocument::SiteDocument(std::unique_ptr<DocumentSaveReconciler> reconciler)
    : m_saveReconciler(reconciler ? std::move(reconciler) : std::make_unique<DocumentSaveReconciler>())
{}

SiteDocument::SiteDocument(Website site, WebsiteHistory history)
    : m_site(std::move(site)), m_history(std::move(history)),
      m_saveReconciler(std::make_unique<DocumentSaveReconciler>())
{}

SiteDocument::~SiteDocument() = default;

std::unique_ptr<SiteDocument> SiteDocument::read(FileNode& file,
                                                 std::unique_ptr<DocumentSaveReconciler> reconciler)
{
    Website site = WebsiteArchive::read(file);
    auto document = std::make_unique<SiteDocument>(std::move(reconciler));
    // The first edit stores the website as opened: its pages are measured for the
    // history's estimate off this thread once the window is up, rather than at the
    // user's first key.
    auto survey = std::make_shared<PageSizeSurvey>(site.pages);
    // Only a weak reference stays here; the history's estimate takes over the owning pointer
    // below.
    document->m_surveyToStart = survey;
    document->m_history =
        WebsiteHistory(WebsiteHistory::defaultMaximumSteps, WebsiteHistory::defaultByteBudget,
                       WebsiteHistory::uptimeSeconds, CompactJsonSize(std::move(survey)));
    document->m_site = std::move(site);
    document->saveDiagnostics().record(file, SaveDiagnosticHistory::openedDocument);
    document->saveReconciler().opened(file);
    return document;
}

void SiteDocument::startPageSizeSurvey()
{
    // The lock fails once the estimate has let the survey go, and then there is nothing to start.
    if (const std::shared_ptr<PageSizeSurvey> survey = m_surveyToStart.lock())
        survey->start();
    m_surveyToStart.reset();
}

bool SiteDocument::hasPageSizeSurveyToStart() const
{
    const std::shared_ptr<PageSizeSurvey> survey = m_surveyToStart.lock();
    return survey && !survey->started();
}

Website SiteDocument::snapshot()
{
    m_history.endGroup();
    return m_site;
}

FileNodePtr SiteDocument::fileWrapper(const Website& snapshot, const FileNodePtr& existing,
                                      QStringList* gonePictures)
{
    // Recorded before the write, which may change this very tree in place and so lose its earlier
    // state.
    if (existing)
        saveDiagnostics().record(*existing, SaveDiagnosticHistory::frameworkWrapperBeforeSave);
    FileNodePtr result = WebsiteArchive::write(snapshot, existing, m_packageLimits, gonePictures);
    saveDiagnostics().record(*result, SaveDiagnosticHistory::preparedSave);
    // Reached only when the write did not throw, so the reconciler never hears of a package that
    // could not be made.
    saveReconciler().prepared(*result);
    return result;
}

void SiteDocument::edit(Website proposed)
{
    if (applyWebsiteEdit(m_site, std::move(proposed), m_history, m_editingKey))
        Q_EMIT siteChanged();
}

void SiteDocument::undo()
{
    if (std::optional<Website> earlier = m_history.undo(m_site))
        show(std::move(*earlier));
}

void SiteDocument::redo()
{
    if (std::optional<Website> later = m_history.redo(m_site))
        show(std::move(*later));
}

void SiteDocument::show(Website site)
{
    // Bypasses applyWebsiteEdit(), so a restored value is not recorded as a new step.
    m_site = std::move(site);
    Q_EMIT siteChanged();
}

} // namespace tovalen
