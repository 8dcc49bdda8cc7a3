#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace tovalen {

// What the save reconciler needs of the document framework's record of an open file.
class ReconciledDocument
{
public:
    using Completion = std::function<void()>;
    using FileAccess = std::function<void(Completion done)>;

    virtual ~ReconciledDocument() = default;

    // Runs `work` once no other read, save or check of the file is under way; the next
    // access waits until `work` has called `done`. Callable from any thread.
    virtual void performFileAccess(FileAccess work) = 0;

    // Main thread only.
    virtual bool hasUnsavedChanges() const = 0;

    // Callable from any thread.
    virtual std::optional<QString> fileLocation() const = 0;
    virtual std::optional<QDateTime> fileModificationDate() const = 0;
    virtual void setFileModificationDate(std::optional<QDateTime> date) = 0;
};

} // namespace tovalen
