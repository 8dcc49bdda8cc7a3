#pragma once

#include "common/Error.h"

namespace tovalen {

// A folder that was opened as a document but is not one, or a website too large to
// be saved as one. Carries a suggestion of what to do instead.
class DocumentError : public Error
{
public:
    enum Code
    {
        ExportedWebsiteFolder = 1,
        NotAProjectFolder = 2,
        TooLargeToSave = 3,
    };

    static inline const QString errorDomain = QStringLiteral("com.tovalen.document");

    static DocumentError exportedWebsiteFolder()
    {
        return DocumentError(
            ExportedWebsiteFolder,
            QStringLiteral("This folder is an exported website, not a Quenbry Studio project."),
            QStringLiteral(
                "Open index.html in a web browser to view the website. To continue editing, open your "
                "saved .tovalen file. Importing exported websites is not supported yet."));
    }

    static DocumentError notAProjectFolder()
    {
        return DocumentError(NotAProjectFolder,
                             QStringLiteral("This folder is not a Quenbry Studio project."),
                             QStringLiteral("Open a saved .tovalen file to continue editing your website."));
    }

    // The JSON the save would write is longer than the reader opens.
    static DocumentError tooLargeToSave(qint64 size, qint64 limit)
    {
        return DocumentError(
            TooLargeToSave,
            QStringLiteral("The website is too large to save: its file “website.json” would have %1 bytes, "
                           "and at most %2 bytes can be opened again. The saved document was left as it was.")
                .arg(QString::number(size), QString::number(limit)),
            QStringLiteral("Remove some pages or text, then save again."));
    }

    const QString& recoverySuggestion() const { return m_recoverySuggestion; }

private:
    DocumentError(Code code, QString text, QString recoverySuggestion)
        : Error(errorDomain, code, std::move(text)), m_recoverySuggestion(std::move(recoverySuggestion))
    {}

    QString m_recoverySuggestion;
};

} // namespace tovalen
