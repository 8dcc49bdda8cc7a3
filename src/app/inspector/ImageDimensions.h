#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;

namespace tovalen {

class MediaAsset;

// The pixel sizes of an image component: its picture's own size, read from the
// file's header (no pixel is decoded, and only once per picture), its size on the
// canvas before the zoom, and a note. Every text can be selected and copied.
class ImageDimensions : public QWidget
{
    Q_OBJECT
public:
    explicit ImageDimensions(QWidget* parent = nullptr);

    // `displayed`: the size the canvas last reported for the image, if any.
    void showImage(const MediaAsset& asset, const std::optional<QSizeF>& displayed, const QString& device);

    QLabel* originalLine() const { return m_original; }
    QLabel* canvasLine() const { return m_canvas; }
    QLabel* note() const { return m_note; }
    // How many times a picture's header was read: a test's view of the once-only rule.
    int headerReads() const { return m_headerReads; }

    // The upright size the file declares (orientation applied); none when it is no
    // readable PNG or JPEG.
    static std::optional<QSize> uprightPixelSize(const QString& path);

private:
    QLabel* m_original = nullptr;
    QLabel* m_canvas = nullptr;
    QLabel* m_note = nullptr;
    QString m_assetID;
    std::optional<QSize> m_pixelSize;
    int m_headerReads = 0;
};

} // namespace tovalen
