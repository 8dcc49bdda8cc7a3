/*
 * Shows the site's favicon, if it has one, and offers ways to set or remove it. Removal and the
 * built-in icon go through SiteWideEdits, while the choose button only opens the assets view,
 * where an image is picked. refresh() reads the favicon from the site again and shows or hides its
 * row.
 */
#include "inspector/SiteIconGroup.h"

#include "editor/EditorView.h"
#include "inspector/InspectorLook.h"
#include "inspector/SiteWideEdits.h"
#include "widgets/AssetThumbnail.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovalen {

namespace {

constexpr int siteIconRowSpacing = 10;
constexpr int faviconThumbnailSide = 32;

} // namespace

// The edits object is not stored but captured by reference in two click handlers, so it must
// outlive these buttons.
SiteIconGroup::SiteIconGroup(EditorView& view, SiteWideEdits& edits, QWidget* parent)
    : QWidget(parent), m_view(view)
{
    QVBoxLayout* layout = InspectorLook::makeColumn(this, siteIconRowSpacing);
    m_faviconRow = new QWidget;
    auto* row = new QHBoxLayout(m_faviconRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_thumbnail = new AssetThumbnail;
    m_thumbnail->setFixedSize(faviconThumbnailSide, faviconThumbnailSide);
    row->addWidget(m_thumbnail, 0, Qt::AlignVCenter);
    row->addWidget(new QLabel(QStringLiteral("Favicon set")), 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_remove = new QPushButton(QStringLiteral("Remove"));
    connect(m_remove, &QPushButton::clicked, this, [&edits] { edits.removeFavicon(); });
    row->addWidget(m_remove, 0, Qt::AlignVCenter);
    layout->addWidget(m_faviconRow);

    m_builtIn = new QPushButton(QStringLiteral("Use Quenbry Studio Icon"));
    // The resource path is read at the time of the click, so a change to m_iconResource after
    // construction still counts.
    connect(m_builtIn, &QPushButton::clicked, this, [this, &edits] { edits.useBuiltInIcon(m_iconResource); });
    layout->addWidget(m_builtIn, 0, Qt::AlignLeft);
    m_choose = new QPushButton(QStringLiteral("Choose Favicon from Assets\u2026"));
    connect(m_choose, &QPushButton::clicked, this, [this] { m_view.state().setShowAssets(true); });
    layout->addWidget(m_choose, 0, Qt::AlignLeft);
    layout->addWidget(
        InspectorLook::makeNote(QStringLiteral("Select an image in Assets, then choose Use as Favicon. A "
                                               "simple square image works best at small sizes.")));
    refresh();
}

QString SiteIconGroup::builtInIconResource()
{
    return QStringLiteral(":/TovalenIcon.png");
}

void SiteIconGroup::refresh()
{
    const Website& site = m_view.site();
    // Two cases end as "not found": no favicon identifier at all, and an identifier whose asset is
    // no longer among the site's assets. Both give cend(), so the one test below covers them, and
    // the iterator is dereferenced only when an asset exists.
    const auto found = site.faviconAssetID ? site.assets.constFind(*site.faviconAssetID) : site.assets.cend();
    const bool stored = found != site.assets.cend();
    // Only hands the asset over: the application's thumbnail cache decodes later.
    m_thumbnail->setAsset(stored ? std::optional(*found) : std::nullopt);
    m_faviconRow->setVisible(stored);
}

} // namespace tovalen
