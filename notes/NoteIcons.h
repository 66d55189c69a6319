#pragma once

#include <QList>
#include <QPixmap>

// The seven note pictures, 16 by 16, each on a pale blue circle: heart, palm tree, bag,
// graduation cap, mobile telephone, football, office chair (by image index 0 to 6).
namespace NoteIcons {

constexpr int Count = 7;
constexpr int Size = 16;

QPixmap picture(int index);
QList<QPixmap> NotesImageList();

} // namespace NoteIcons
