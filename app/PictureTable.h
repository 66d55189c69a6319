#pragma once

#include <QIcon>
#include <QString>

// The pictures of the commands, by picture index: icons of the freedesktop theme (Tango
// is installed with the program), each with a drawn stand-in so no button is ever blank.
namespace PictureTable {

// The theme icon name of a picture index; empty for pictures that are always drawn.
QString iconName(int index);
QIcon picture(int index);
// The program's own window and tray icon.
QIcon programIcon();

} // namespace PictureTable
