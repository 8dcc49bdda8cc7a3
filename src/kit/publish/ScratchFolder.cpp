/*
 * Ties a private folder to an object's life: made on construction, removed on destruction.
 */
#include "publish/ScratchFolder.h"

#include "common/PrivateFolder.h"

namespace tovalen {

ScratchFolder::ScratchFolder(const QString& role, const QString& base)
    : m_path(createPrivateTemporaryFolder(role, base))
{}

ScratchFolder::~ScratchFolder()
{
    removeFolderQuietly(m_path);
}

} // namespace tovalen
