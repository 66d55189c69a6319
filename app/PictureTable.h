#pragma once

#include <QIcon>
#include <QList>
#include <QString>

// The pictures of the commands, by picture index: icons of the freedesktop theme (Tango
// is installed with the program), each with a drawn stand-in so no button is ever blank.
namespace PictureTable {

// The theme icon name of a picture index; empty for pictures that are always drawn.
QString iconName(int index);
QIcon picture(int index);
// The nine pictures of the network browser's image list: a network card, a group of squares,
// a network place, the whole network, a drive, a printer, a workgroup, a computer, a monitor.
QList<QIcon> networkPictures();
// The program's own window and tray icon.
QIcon programIcon();

} // namespace PictureTable
