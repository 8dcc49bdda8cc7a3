#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tovalen {

// What the user is told when an open or a save found a document that an interrupted
// save had left under a hidden name while another item holds its name, and put it
// under a name the user sees beside it: which names, and where.
struct RecoveredDocumentsNotice
{
    QString text;
    QString informativeText;

    // None when nothing was recovered. `recovered` are the paths the documents have now.
    static std::optional<RecoveredDocumentsNotice> of(const QStringList& recovered);
};

} // namespace tovalen
