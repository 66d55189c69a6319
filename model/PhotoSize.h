#pragma once

#include <QImage>
#include <algorithm>

namespace photos {

// A contact's photo is shown small and kept as an uncompressed bitmap: a camera's picture would
// take tens of megabytes, so one larger than this on its longer side is made smaller before it is kept.
constexpr int MaxSide = 1024;

// The picture scaled to MaxSide on its longer side when it is larger; otherwise as it is.
inline QImage shrunk(const QImage& picture)
{
    if (std::max(picture.width(), picture.height()) <= MaxSide)
        return picture;
    return picture.scaled(MaxSide, MaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace photos
