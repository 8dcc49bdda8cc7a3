#pragma once

#include "document/WebsiteHistory.h"
#include "model/Website.h"

#include <optional>

namespace tovalen {

// The one road by which a user's change reaches a document's website. Images that
// nothing uses and that the library does not keep are dropped first; what is then
// equal to `site` is no change at all; anything else is recorded for undo under
// `undoKey` and becomes `site`. Returns whether `site` changed.
bool applyWebsiteEdit(Website& site, Website proposed, WebsiteHistory& history,
                      const std::optional<QString>& undoKey);

} // namespace tovalen
