#pragma once

namespace tovalen {

// Commands of the editor window whose sheets or canvas services are built apart
// and plugged in later; their menu items and buttons stay disabled until then.
enum class EditorFeature
{
    Assets,
    SiteCheck,
    PublishingSetup,
    PublishReview
};

} // namespace tovalen
