#pragma once

#include <QString>

namespace tovalen {

// The private folder of one run of a transfer program: "Tovalen-<role>-<UUID>",
// mode 0700, made without parents and removed with everything in it when the run
// ends, whatever its outcome.
class ScratchFolder
{
public:
    // Throws FileError when the folder cannot be made. The base defaults to the
    // system's temporary folder.
    explicit ScratchFolder(const QString& role, const QString& base = QString());
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const QString& path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + u'/' + name; }

private:
    QString m_path;
};

} // namespace tovalen
