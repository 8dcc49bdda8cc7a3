/*
 * Shows an image's own pixel size and its size on the canvas as two lines of text above a fixed
 * note. showImage() drives both lines: it reads the picture's header when the asset's identifier
 * changes, keeps the result, and formats the canvas size afresh on each call. A size that is not
 * known hides its line.
 */
#include "inspector/ImageDimensions.h"

#include "inspector/InspectorLook.h"
#include "model/MediaAsset.h"
#include "render/ImageDecoding.h"

#include <QFile>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace tovalen {

namespace {

constexpr int dimensionLineSpacing = 4;

// Halves away from zero, saturating where a size is beyond whole numbers.
qint64 roundedDimension(double value)
{
    // NaN and the infinities have no whole-number form, so they show as 0.
    if (!std::isfinite(value))
        return 0;
    // Just under the qint64 maximum of about 9.22e18, so the cast cannot overflow: 1e30 becomes
    // 9e18, while 2.5 becomes 3 and -2.5 becomes -3.
    constexpr double largest = 9.0e18;
    return static_cast<qint64>(std::round(std::clamp(value, -largest, largest)));
}

QLabel* dimensionLine(const QFont& font)
{
    auto* label = new QLabel;
    // Plain text keeps characters such as "<" in a device name from being taken as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

void showDimensionLine(QLabel* label, const std::optional<QString>& text)
{
    // A hidden line keeps its last text, so visibility, not the text, tells whether a size is
    // known.
    label->setVisible(text.has_value());
    if (text && label->text() != *text)
        label->setText(*text);
}

} // namespace

ImageDimensions::ImageDimensions(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(dimensionLineSpacing);
    const QFont caption = InspectorLook::captionFont(*this);
    m_original = dimensionLine(caption);
    m_canvas = dimensionLine(caption);
    m_note = dimensionLine(caption);
    m_note->setText(
        QStringLiteral("Canvas dimensions are before Fit zoom. The original image is unchanged."));
    m_note->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_original);
    layout->addWidget(m_canvas);
    layout->addWidget(m_note);
}

std::optional<QSize> ImageDimensions::uprightPixelSize(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The decoder borrows the open file, which closes when this function returns.
    return ImageDecoding::uprightSize(&file);
}

void ImageDimensions::showImage(const MediaAsset& asset, const std::optional<QSizeF>& displayed,
                                const QString& device)
{
    // Identifiers are content hashes: the same identifier is the same picture.
    if (asset.id() != m_assetID) {
        m_assetID = asset.id();
        m_pixelSize = uprightPixelSize(asset.filePath());
        // Failed reads count too, and their empty result is kept: the same picture is not tried
        // again until another identifier has been shown.
        ++m_headerReads;
    }
    const QString times = QStringLiteral(" × ");
    showDimensionLine(m_original, m_pixelSize ? std::optional(QStringLiteral("Original: ") +
                                                              QString::number(m_pixelSize->width()) + times +
                                                              QString::number(m_pixelSize->height()) +
                                                              QStringLiteral(" pixels"))
                                              : std::nullopt);
    // A displayed size of 320.5 by 200.4 reads "321 × 200 px".
    showDimensionLine(
        m_canvas, displayed ? std::optional(QStringLiteral("Canvas (") + device + QStringLiteral("): ") +
                                            QString::number(roundedDimension(displayed->width())) + times +
                                            QString::number(roundedDimension(displayed->height())) +
                                            QStringLiteral(" px"))
                            : std::nullopt);
}

} // namespace tovalen
