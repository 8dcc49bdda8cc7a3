#pragma once

#include "document/DocumentContentFingerprint.h"

#include <QDateTime>
#include <optional>

namespace tovalen {

// What is known about a document's file: the contents confirmed as its own, the
// contents the save in progress prepared, and the file date the document framework
// last showed. Decides whether contents read from disk may be accepted as the
// document's own, which is what allows the framework's remembered date to move.
class DocumentContentBaseline
{
public:
    explicit DocumentContentBaseline(std::optional<DocumentContentFingerprint> opened = std::nullopt)
        : m_confirmed(std::move(opened))
    {}

    // Only the first call takes the date.
    void attach(std::optional<QDateTime> frameworkDate);
    void prepare(DocumentContentFingerprint prepared) { m_prepared = std::move(prepared); }

    // Accepts the disk contents when the framework's date has not moved and the disk
    // holds the confirmed contents, or when the date moved, the document is clean and
    // the disk holds exactly the prepared contents, which then become the confirmed ones.
    bool canAccept(const DocumentContentFingerprint& disk, const std::optional<QDateTime>& frameworkDate,
                   bool documentIsClean, bool hasConflicts);

    // The framework's date has been set to `date`.
    void accepted(QDateTime date) { m_frameworkDate = std::move(date); }

    const std::optional<DocumentContentFingerprint>& confirmed() const { return m_confirmed; }
    const std::optional<DocumentContentFingerprint>& prepared() const { return m_prepared; }
    const std::optional<QDateTime>& frameworkDate() const { return m_frameworkDate; }
    bool isAttached() const { return m_attached; }

private:
    std::optional<DocumentContentFingerprint> m_confirmed;
    std::optional<QDateTime> m_frameworkDate;
    std::optional<DocumentContentFingerprint> m_prepared;
    bool m_attached = false;
};

} // namespace tovalen
