/*
 * Hands the one step due before QApplication to WebEngineGraphicsSharing.
 */
#include "shell/ApplicationStart.h"

#include "preview/WebEngineGraphicsSharing.h"

namespace tovalen {

void prepareBeforeApplicationObject()
{
    WebEngineGraphicsSharing::askBeforeApplicationObject();
}

} // namespace tovalen
