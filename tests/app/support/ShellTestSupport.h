#pragma once

#include "PictureFixtures.h"
#include "document/DocumentDialogs.h"
#include "document/FileNode.h"
#include "document/ReconcilerTimer.h"
#include "document/SiteDocument.h"
#include "model/Website.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace tovalen::test {

// Panels and questions answered by the test; every call is counted.
class FakeDialogs : public DocumentDialogs
{
public:
    struct Failure
    {
        QString title;
        QString text;
        QString informativeText;
    };

    std::optional<QString> openChoice;
    std::optional<QString> saveChoice;
    UnsavedChangesAnswer unsavedAnswer = UnsavedChangesAnswer::Cancel;
    bool saveOverOutsideChange = false;
    std::optional<QString> reportChoice;

    int openAsked = 0;
    QStringList saveProposals;
    QStringList unsavedQuestions;
    int outsideChangeQuestions = 0;
    QList<Failure> failures;
    QStringList reportProposals;
    QStringList reportMessages;
    QStringList revealed;

    std::optional<QString> chooseDocumentToOpen(QWidget*) override
    {
        ++openAsked;
        return openChoice;
    }
    std::optional<QString> chooseSaveLocation(QWidget*, const QString& proposedName) override
    {
        saveProposals.append(proposedName);
        return saveChoice;
    }
    UnsavedChangesAnswer askToSaveChanges(QWidget*, const QString& documentName) override
    {
        unsavedQuestions.append(documentName);
        return unsavedAnswer;
    }
    bool askToSaveOverOutsideChange(QWidget*, const QString&) override
    {
        ++outsideChangeQuestions;
        return saveOverOutsideChange;
    }
    void showFailure(QWidget*, const QString& title, const QString& text, const QString& informative) override
    {
        failures.append({title, text, informative});
    }
    std::optional<QString> chooseDiagnosticReportLocation(QWidget*, const QString& proposedName,
                                                          const QString& message) override
    {
        reportProposals.append(proposedName);
        reportMessages.append(message);
        return reportChoice;
    }
    void revealFile(const QString& path) override { revealed.append(path); }
};

// A timer that the test fires by hand. The control outlives the timer, so a test
// can also fire a tick that arrives after the reconciler dropped its timer.
struct TimerControl
{
    std::function<void()> tick;
    int started = 0;
    bool running = false;
};

class ManualTimer : public ReconcilerTimer
{
public:
    explicit ManualTimer(std::shared_ptr<TimerControl> control) : m_control(std::move(control)) {}
    ~ManualTimer() override { m_control->running = false; }
    void start(std::function<void()> tick) override
    {
        m_control->tick = std::move(tick);
        ++m_control->started;
        m_control->running = true;
    }

private:
    std::shared_ptr<TimerControl> m_control;
};

inline ReconcilerTimer::Factory manualTimers(const std::shared_ptr<TimerControl>& control)
{
    return [control] { return std::make_unique<ManualTimer>(control); };
}

// Never fires: windows in tests check nothing unless a test asks.
inline ReconcilerTimer::Factory idleTimers()
{
    return manualTimers(std::make_shared<TimerControl>());
}

inline QByteArray pngBytes(QColor colour = Qt::red)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(colour);
    return encodedPng(image);
}

// A website with a second page and an image kept in the site's library.
inline Website sampleSite()
{
    Website site;
    site.title = QStringLiteral("Sample");
    site.pages.append(Page(QStringLiteral("About")));
    const MediaAsset asset(pngBytes(), QStringLiteral("png"));
    site.assets.insert(asset.id(), asset);
    site.libraryAssetIDs.insert(asset.id());
    return site;
}

// Writes `site` as a new package at `path`.
inline void writePackage(const Website& site, const QString& path)
{
    SiteDocument writer;
    writer.fileWrapper(site, nullptr)->write(path);
}

// Sets an item's modification date, so that tests never depend on two writes
// falling into different milliseconds.
inline bool setModificationDate(const QString& path, const QDateTime& date)
{
    const qint64 ms = date.toMSecsSinceEpoch();
    const timespec times[2] = {{ms / 1000, (ms % 1000) * 1000000}, {ms / 1000, (ms % 1000) * 1000000}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

inline Website withTitle(Website site, const QString& title)
{
    site.title = title;
    return site;
}

} // namespace tovalen::test
