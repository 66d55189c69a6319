/*
 * Gives the note editor's toolbar pictures by index. Where the index names a Tango action picture
 * and a 16×16 PNG of it is found on disk, that file is the icon. Otherwise a 16×16 picture is
 * painted instead: a bulleted list for index 14, and a bold "A" over a red bar for any other
 * index.
 */
#include "notes/ToolbarImages.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>

namespace ToolbarImages {

namespace {

// Tango's 16-pixel action pictures; the list and font colour pictures are drawn.
constexpr const char* kThemeFiles[] = {
    "document-new",
    "document-open",
    "document-save",
    "document-print",
    "edit-undo",
    "edit-cut",
    "edit-copy",
    "edit-paste",
    "format-text-bold",
    "format-text-italic",
    "format-text-underline",
    "format-justify-left",
    "format-justify-center",
    "format-justify-right",
    nullptr,
    "system-log-out",
    nullptr,
};
// The null slot in kThemeFiles that drawn() paints as a list.
constexpr int ListPicture = 14;

QString themeFile(const char* name)
{
    // Qt's theme search paths are tried first, then each generic data folder's "icons" subfolder;
    // the first existing file wins.
    QStringList roots = QIcon::themeSearchPaths();
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        roots << data + QStringLiteral("/icons");
    for (const QString& root : roots) {
        const QString file = QStringLiteral("%1/Tango/16x16/actions/%2.png").arg(root, QLatin1String(name));
        if (QFileInfo::exists(file))
            return file;
    }
    // An empty result makes picture() fall back to drawn().
    return QString();
}

QPixmap drawn(int index)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    if (index == ListPicture) {
        for (int line = 0; line < 3; ++line) {
            // The three rows sit at y = 3, 7 and 11: a 2×2 black bullet at x = 2, and a grey
            // 8-pixel line from x = 6.
            painter.fillRect(2, 3 + line * 4, 2, 2, Qt::black);
            painter.fillRect(6, 3 + line * 4, 8, 1, QColor(0x55, 0x57, 0x53));
        }
    } else {
        QFont font;
        font.setPixelSize(12);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // The letter takes the top 12 rows, leaving rows 12 to 14 for the red bar beneath it.
        painter.drawText(QRect(0, 0, 16, 12), Qt::AlignCenter, QStringLiteral("A"));
        painter.fillRect(1, 12, 14, 3, QColor(0xCC, 0x00, 0x00));
    }
    return pixmap;
}

} // namespace

QIcon picture(int index)
{
    // kThemeFiles has 17 entries, so only 0 to 16 give a picture; any other index gives an empty
    // icon.
    if (index < 0 || index >= int(std::size(kThemeFiles)))
        return QIcon();
    if (const char* name = kThemeFiles[index]) {
        const QString file = themeFile(name);
        if (!file.isEmpty())
            return QIcon(file);
    }
    return QIcon(drawn(index));
}

} // namespace ToolbarImages
