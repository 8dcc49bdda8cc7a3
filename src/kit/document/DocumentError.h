#pragma once

#include "common/Error.h"

namespace tovalen {

// A folder that was opened as a document but is not one. Carries a suggestion of
// what to open instead.
class DocumentError : public Error
{
public:
    enum Code
    {
        ExportedWebsiteFolder = 1,
        NotAProjectFolder = 2,
    };

    static inline const QString domain = QStringLiteral("com.tovalen.document");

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

    const QString& recoverySuggestion() const { return m_recoverySuggestion; }

private:
    DocumentError(Code code, QString text, QString recoverySuggestion)
        : Error(domain, code, std::move(text)), m_recoverySuggestion(std::move(recoverySuggestion))
    {}

    QString m_recoverySuggestion;
};

} // namespace tovalen
