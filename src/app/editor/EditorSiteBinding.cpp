/*
 * Builds the callbacks through which an editor reads and changes a document. They hold it by
 * reference, so it must outlive the binding and its copies.
 */
#include "editor/EditorSiteBinding.h"

#include "document/SiteDocument.h"

namespace tovalen {

EditorSiteBinding EditorSiteBinding::of(SiteDocument& document)
{
    EditorSiteBinding binding;
    binding.site = [&document]() -> const Website& { return document.site(); };
    binding.write = [&document](Website site) { document.edit(std::move(site)); };
    binding.editingKey = [&document](std::optional<QString> key) { document.setEditingKey(std::move(key)); };
    binding.gesture = [&document](bool begin) {
        if (begin)
            document.historyBegin();
        else
            document.historyEnd();
    };
    // Does the same as gesture(false).
    binding.endEditing = [&document] { document.historyEnd(); };
    return binding;
}

} // namespace tovalen
