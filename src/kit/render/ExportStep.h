#pragma once

#include "model/MediaAsset.h"
#include "model/Website.h"

#include <QString>
#include <optional>

namespace tovalen {

// One counted step of an export: a page's HTML file, a section's background image or
// an image component's file, with the file it writes decided before any work starts.
struct ExportStep
{
    enum Kind
    {
        PageFile,
        Background,
        Image,
    };

    Kind kind = PageFile;
    const Page* page = nullptr;
    const Section* section = nullptr;
    const Component* component = nullptr;
    // The image asset the step copies, when the website holds it.
    std::optional<MediaAsset> asset;
    // Where the step writes inside the export folder; empty when it writes nothing.
    QString relative;
    // An earlier file of the export already has this name: the step must not write
    // it, and the export fails when it reaches the step.
    bool sharesAName = false;

    // Whether the step reads its image (an image's file is read before its name is
    // checked, a background's after).
    bool readsImage() const
    {
        return kind != PageFile && !relative.isEmpty() && !(sharesAName && kind == Background);
    }
};

} // namespace tovalen
