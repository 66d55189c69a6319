#pragma once

#include <QIcon>
#include <QList>
#include <QString>

// The pictures of the commands, by picture index: icons of the freedesktop theme (Tango
// is installed with the program) or drawn by the program.
namespace PictureTable {

// The pictures of the two lists' items.
constexpr int kUncompletedItem = 44;
constexpr int kContactItem = 45;

// Where a picture comes from: the theme's files, the program's own drawing of what it shows,
// or a placeholder for an index the table lacks or a theme file that is not installed.
enum class Source
{
    Theme,
    Drawn,
    Placeholder
};

// The theme icon name of a picture index; empty for pictures that are always drawn.
QString iconName(int index);
Source source(int index);
QIcon picture(int index);
// The nine pictures of the network browser's image list: a network card, a group of squares,
// a network place, the whole network, a drive, a printer, a workgroup, a computer, a monitor.
QList<QIcon> networkPictures();
// A theme picture that no command uses, by its context folder and name ("actions/appointment-new").
QIcon themePicture(const char* themeFile);
// The program's own window and tray icon.
QIcon programIcon();

} // namespace PictureTable
