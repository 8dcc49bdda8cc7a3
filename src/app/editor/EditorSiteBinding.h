#pragma once

#include "model/Website.h"

#include <QString>
#include <functional>
#include <optional>

namespace tovalen {

class SiteDocument;

// How an editor reaches its document: the website, its one write, and the three
// callbacks that steer undo grouping. Tests wrap a document's binding to watch
// the calls go by.
struct EditorSiteBinding
{
    std::function<const Website&()> site;
    // One undoable edit of the document.
    std::function<void(Website)> write;
    // Sets (or with none clears) the undo key that the next writes carry.
    std::function<void(std::optional<QString>)> editingKey;
    // True opens a group for a continuous gesture, false closes it.
    std::function<void(bool)> gesture;
    // Closes the open group, so the next change starts a new undo step.
    std::function<void()> endEditing;

    static EditorSiteBinding of(SiteDocument& document);
};

} // namespace tovalen
