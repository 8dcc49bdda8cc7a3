#pragma once

#include <QByteArrayView>

namespace tovalen {

// Image files that hold more than one picture where Qt's readers report a single
// image: re-encoding one of them would keep its first picture and drop the rest.
namespace MultiPictureFile {

// A PNG with an "acTL" chunk before its first "IDAT": an animation.
bool isAnimatedPNG(QByteArrayView data);

// A JPEG whose multi-picture index (an APP2 "MPF" segment before the first scan)
// lists more than one image: stereo pairs, bursts and the like.
bool isMultiPictureJPEG(QByteArrayView data);

// Either of the two.
bool holdsSeveralPictures(QByteArrayView data);

} // namespace MultiPictureFile

} // namespace tovalen
