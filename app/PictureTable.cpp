/*
 * Turns a numeric picture index into an icon. Colour swatches, a check mark and folders are
 * painted; other entries come from the Tango theme's PNG files found by path; anything missing
 * gets a placeholder page. picture() caches one lazily made icon per index, and theme icons load
 * each size's file only when that size is drawn. Theme lookups test files under the search roots
 * on every call; only the list of roots is computed once.
 */
#include "app/PictureTable.h"

#include "app/LazyIcon.h"
#include "platform/Colours.h"

#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QMap>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QStandardPaths>

namespace PictureTable {

namespace {

enum class Drawn
{
    ThemeFile,
    Swatch,
    CheckMark,
    Folder,
    OpenFolder
};

// index is what callers pass. themeFile is null for painted entries, and swatch matters only for
// Drawn::Swatch.
struct Picture
{
    int index;
    const char* themeFile;   // context folder and name of the theme's icon
    platform::TColor swatch; // drawn colour of the colour commands
    Drawn drawn = Drawn::ThemeFile;
};

// Indexes not listed here, such as 5, 7 or 31, have no entry: picture gives them the placeholder,
// iconName an empty string, and source Placeholder.
constexpr Picture kPictures[] = {
    {0, "actions/system-log-out", 0},
    {1, "apps/help-browser", 0},
    {2, "status/dialog-information", 0},
    {3, "actions/go-home", 0},
    {4, "actions/mail-message-new", 0},
    {6, "categories/preferences-system", 0},
    {8, "actions/list-add", 0},
    {9, "actions/document-properties", 0},
    {10, "actions/list-remove", 0},
    {11, "actions/mail-forward", 0},
    {12, "actions/view-refresh", 0},
    {13, "actions/document-print", 0},
    {14, "apps/internet-group-chat", 0},
    {15, "actions/document-new", 0},
    {16, "apps/accessories-text-editor", 0},
    {17, "actions/edit-delete", 0},
    {18, "actions/edit-find", 0},
    {19, "actions/edit-copy", 0},
    {20, "actions/edit-cut", 0},
    {21, nullptr, platform::Colours::clBlack, Drawn::Swatch},
    {22, nullptr, platform::Colours::clMaroon, Drawn::Swatch},
    {23, nullptr, platform::Colours::clRed, Drawn::Swatch},
    {24, nullptr, platform::Colours::clGreen, Drawn::Swatch},
    {25, nullptr, platform::Colours::clTeal, Drawn::Swatch},
    {26, nullptr, platform::Colours::clNavy, Drawn::Swatch},
    {27, nullptr, platform::Colours::clBlue, Drawn::Swatch},
    {28, nullptr, platform::Colours::clPurple, Drawn::Swatch},
    {29, nullptr, platform::Colours::clFuchsia, Drawn::Swatch},
    {30, nullptr, 0, Drawn::CheckMark},
    {32, "actions/folder-new", 0},
    {34, nullptr, 0, Drawn::Folder},
    {35, nullptr, 0, Drawn::OpenFolder},
    {36, "apps/accessories-text-editor", 0},
    {37, "apps/preferences-desktop-theme", 0},
    {38, "apps/preferences-desktop-wallpaper", 0},
    {44, "mimetypes/x-office-calendar", 0},
    {45, "mimetypes/x-office-address-book", 0},
    {46, "places/user-trash", 0},
    {47, "status/folder-open", 0},
    {48, "actions/edit-undo", 0},
    {49, "actions/edit-redo", 0},
};

const Picture* find(int index)
{
    // A linear scan over the 41 entries; the first matching index wins.
    for (const Picture& picture : kPictures) {
        if (picture.index == index)
            return &picture;
    }
    return nullptr;
}

QPixmap swatch(platform::TColor colour)
{
    // A 16 by 16 transparent pixmap with a gray-outlined square at 2, 2, sides 11, filled with the
    // colour.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.setBrush(platform::Colours::toQColor(colour));
    painter.drawRect(2, 2, 11, 11);
    return pixmap;
}

QPixmap checkMark()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x4E, 0x9A, 0x06), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    return pixmap;
}

// The category tree's yellow folder, closed or open.
QPixmap folder(bool open)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x8F, 0x59, 0x02));
    painter.setBrush(QColor(0xE9, 0xB9, 0x6E));
    // The folder's back, with its tab at the top left, is drawn first. The front in the second
    // fill goes over it: a slanted shape when open, a rectangle when closed.
    painter.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6, 3.5), QPointF(7.5, 5), QPointF(14.5, 5),
                                   QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
    painter.setBrush(QColor(0xFC, 0xE9, 0x4F));
    if (open)
        painter.drawPolygon(
            QPolygonF({QPointF(3.5, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
    else
        painter.drawRect(QRectF(1.5, 6.5, 13, 7));
    return pixmap;
}

// Only where the theme's files are not installed: an empty page, so no button is blank.
QPixmap placeholder()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x88, 0x8A, 0x85));
    painter.setBrush(Qt::white);
    painter.drawRect(3, 1, 10, 13);
    return pixmap;
}

// The theme's files are found directly by their known place: a general theme lookup costs
// milliseconds per icon, which the start-up cannot spare. Only the folders holding the theme
// are searched.
QStringList iconRoots()
{
    // Qt's own theme search paths come first, then an icons folder under each generic data
    // location; a root may appear twice, which only repeats a lookup.
    QStringList roots = QIcon::themeSearchPaths();
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        roots << data + QStringLiteral("/icons");
    QStringList holdingTheme;
    for (const QString& root : roots) {
        // Roots without a Tango folder are dropped, so later lookups test fewer paths.
        if (QFileInfo::exists(root + QStringLiteral("/Tango")))
            holdingTheme << root;
    }
    return holdingTheme;
}

// Reads a size's file only when that size is first drawn: reading every size of every command's
// picture up front was the largest part of the start-up.
class ThemeFileEngine : public QIconEngine
{
public:
    explicit ThemeFileEngine(QMap<int, QString> files) : m_files(std::move(files)) {}

    QIconEngine* clone() const override { return new ThemeFileEngine(*this); }
    QString key() const override { return QStringLiteral("ThemeFileEngine"); }
    // themeIcon builds this engine only when at least one file was found, so a picture always
    // exists.
    bool isNull() override { return false; }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        loadedFor(rect.size()).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return loadedFor(size).pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The file is chosen by device pixels: size 16 at scale 2 loads the 32 file.
        return loadedFor(size * scale).pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return loadedFor(size).actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        // The sizes come from the files found, loaded or not, given as squares.
        for (int size : m_files.keys())
            sizes << QSize(size, size);
        return sizes;
    }

private:
    // The smallest file at least as large as asked, else the largest.
    QIcon& loadedFor(const QSize& wanted)
    {
        // lowerBound finds the first size not below the larger side. With files 16, 22 and 32, a
        // 20 request picks 22, and a 48 request falls back to 32. m_files must not be empty.
        const auto file = m_files.lowerBound(std::max(wanted.width(), wanted.height()));
        const auto chosen = file == m_files.cend() ? std::prev(m_files.cend()) : file;
        // Each size's file is added to the one QIcon at most once, so m_icon grows to hold every
        // size drawn so far and chooses among them.
        if (!m_loaded.contains(chosen.key())) {
            m_icon.addFile(chosen.value(), QSize(chosen.key(), chosen.key()));
            m_loaded.insert(chosen.key());
        }
        return m_icon;
    }

    QMap<int, QString> m_files; // by size in pixels
    QSet<int> m_loaded;
    QIcon m_icon;
};

QIcon themeIcon(const char* themeFile)
{
    // Computed on the first call and kept for the rest of the program's run.
    static const QStringList roots = iconRoots();
    for (const QString& root : roots) {
        QMap<int, QString> files;
        for (int size : {16, 22, 24, 32}) {
            // For root R, size 22 and actions/go-next, this tests
            // R/Tango/22x22/actions/go-next.png.
            const QString file =
                QStringLiteral("%1/Tango/%2x%2/%3.png").arg(root).arg(size).arg(QLatin1String(themeFile));
            if (QFileInfo::exists(file))
                files.insert(size, file);
        }
        // The first root holding any size wins; sizes from later roots are not merged in.
        if (!files.isEmpty())
            return QIcon(new ThemeFileEngine(std::move(files)));
    }
    // A null icon tells callers that no file was found.
    return QIcon();
}

QIcon makePicture(int index)
{
    const Picture* known = find(index);
    // Painted kinds are checked first and never touch the disk.
    if (known && known->drawn == Drawn::Swatch)
        return QIcon(swatch(known->swatch));
    if (known && known->drawn == Drawn::CheckMark)
        return QIcon(checkMark());
    if (known && (known->drawn == Drawn::Folder || known->drawn == Drawn::OpenFolder))
        return QIcon(folder(known->drawn == Drawn::OpenFolder));
    QIcon icon = known ? themeIcon(known->themeFile) : QIcon();
    // Unknown indexes and theme entries without files both end as the placeholder.
    return icon.isNull() ? QIcon(placeholder()) : icon;
}

} // namespace

QString iconName(int index)
{
    const Picture* picture = find(index);
    // The part after the first slash: actions/edit-copy gives edit-copy, and painted or unknown
    // entries give an empty string.
    return picture && picture->themeFile ? QString::fromLatin1(picture->themeFile).section('/', 1) : QString();
}

Source source(int index)
{
    const Picture* known = find(index);
    if (known && known->drawn != Drawn::ThemeFile)
        return Source::Drawn;
    // Each call tests the files on disk again.
    return known && !themeIcon(known->themeFile).isNull() ? Source::Theme : Source::Placeholder;
}

QIcon themePicture(const char* themeFile)
{
    const QIcon icon = themeIcon(themeFile);
    return icon.isNull() ? QIcon(placeholder()) : icon;
}

QIcon picture(int index)
{
    static QHash<int, QIcon> cache;
    // One icon per index is kept for the program's run. Later calls return a copy of the same
    // icon, whose engine holds the made picture, so the picture is not made anew for each caller.
    if (auto cached = cache.constFind(index); cached != cache.constEnd())
        return *cached;
    // Made when first drawn: most commands' pictures show only in menus and later pages.
    const QIcon icon = iconMadeWhenDrawn([index] { return makePicture(index); });
    cache.insert(index, icon);
    return icon;
}

QList<QIcon> networkPictures()
{
    // Nine theme files, returned in this order; unlike picture, every call tests the files again
    // and builds new icons.
    static const char* const files[] = {"devices/network-wired",    "categories/applications-other",
                                        "places/folder-remote",     "categories/applications-internet",
                                        "devices/drive-harddisk",   "devices/printer",
                                        "places/network-workgroup", "devices/computer",
                                        "devices/video-display"};
    QList<QIcon> pictures;
    for (const char* file : files)
        pictures << themePicture(file);
    return pictures;
}

QIcon programIcon()
{
    // Drawn when first shown: the window asks for it while it starts, and only some systems show it.
    return iconMadeWhenDrawn([] {
        QIcon icon;
        // Four sizes go into one icon, each painted to scale.
        for (int size : {16, 32, 48, 64}) {
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            // Every coordinate is a fraction of s: at size 32 the leaf spans x from 2.56 to 29.44,
            // and the outline is 1 pixel wide.
            const qreal s = size;
            // A calendar leaf with a red header and a clock hand: the organizer's pages in one sign.
            painter.setPen(QPen(QColor(0x2E, 0x34, 0x36), s / 32));
            painter.setBrush(Qt::white);
            painter.drawRoundedRect(QRectF(s * 0.08, s * 0.12, s * 0.84, s * 0.8), s * 0.1, s * 0.1);
            painter.setBrush(QColor(0xCC, 0x00, 0x00));
            // The header reuses the leaf's top edge and corners at 0.24 of the size, drawn over
            // the leaf's top.
            painter.drawRoundedRect(QRectF(s * 0.08, s * 0.12, s * 0.84, s * 0.24), s * 0.1, s * 0.1);
            painter.setPen(QPen(QColor(0x20, 0x4A, 0x87), s / 12, Qt::SolidLine, Qt::RoundCap));
            const QPointF centre(s * 0.5, s * 0.64);
            // Both hands start at the centre: one points straight up, the other down and to the
            // right.
            painter.drawLine(centre, QPointF(s * 0.5, s * 0.45));
            painter.drawLine(centre, QPointF(s * 0.66, s * 0.72));
            icon.addPixmap(pixmap);
        }
        return icon;
    });
}

} // namespace PictureTable
