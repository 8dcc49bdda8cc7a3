/*
 * Compares a proposal with the website only once its unused images are gone, then records and
 * stores it.
 */
#include "document/WebsiteEdit.h"

namespace tovalen {

bool applyWebsiteEdit(Website& site, Website proposed, WebsiteHistory& history,
                      const std::optional<QString>& undoKey)
{
    proposed.discardUnusedAssets();
    if (proposed == site)
        return false;
    // Comes before the move, while `site` still holds the value that undo returns to.
    history.record(site, proposed, undoKey);
    site = std::move(proposed);
    return true;
}

} // namespace tovalen
