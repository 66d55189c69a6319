#pragma once

#include "platform/Colours.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

// What the database files keep of one sticker: plain values, so the files can be read and
// written without widgets (the command-line modes have no display).
struct StickerRecord
{
    QString Caption;
    QStringList Text;
    int Left = 0;
    int Top = 0;
    int Width = 200;
    int Height = 150;
    platform::TColor Color = platform::Colours::clBtnFace;
    QString UID;
    QDateTime LastModified; // UTC; invalid when unknown

    // Geometry read from a file is kept to what a window system can place and draw (16-bit
    // coordinates), so that no arithmetic on it overflows on the way to the widgets.
    static constexpr int MaxCoordinate = 32767;
    static int clampedPosition(qint32 value) { return std::clamp(value, -MaxCoordinate, MaxCoordinate); }
    static int clampedSize(qint32 value) { return std::clamp(value, 0, MaxCoordinate); }

    friend bool operator==(const StickerRecord&, const StickerRecord&) = default;
};
