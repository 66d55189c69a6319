/*
 * Builds one fixed set of organizer records in memory and writes it out as a data folder in the
 * encoding the caller picks. generate derives every value from its loop index, so each call yields
 * the same records. write saves them through DatabaseFileSet and DatabaseWriter. For Windows-1252
 * it then reads "Database.dat" back, re-encodes it and replaces it through writeOnDisk, which also
 * flushes it to the disk. The photos and notes files are left as the writer produced them.
 */
#include "LargeFolder.h"

#include "model/DatabaseFileSet.h"
#include "model/DatabaseWriter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <unistd.h>

namespace largefolder {

namespace {

// A few values in every thousand carry letters beyond ASCII, as names and places do.
const QString Places[] = {QStringLiteral("Springfield"), QString::fromUtf8("Köln"), QStringLiteral("Leeds"),
                          QString::fromUtf8("Besançon"), QStringLiteral("Utrecht")};
const QString FirstNames[] = {QStringLiteral("Anna"),   QString::fromUtf8("José"), QStringLiteral("Peter"),
                              QString::fromUtf8("Zoë"), QStringLiteral("Mary"),    QString::fromUtf8("Søren")};

// A 160 by 148 gradient in which the seed shifts every channel, so photos from different seeds
// differ. For seed 5, the pixel at (0,0) is qRgb(5, 15, 5).
QImage photo(int seed)
{
    QImage picture(160, 148, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        // Format_RGB32 stores 32 bits per pixel, so each scan line can be read as width QRgb
        // values.
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = qRgb((x * 2 + seed) % 256, (y + seed * 3) % 256, (x * y + seed) % 256);
    }
    return picture;
}

// An RTF body with a font table and 24 paragraphs that use bold and italic. The brace added at the
// end closes the group the header opens.
QByteArray noteBody(int index)
{
    QByteArray body = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int p = 0; p < 24; ++p)
        body += "This is paragraph " + QByteArray::number(p) + " of note " + QByteArray::number(index) +
                ", with \\b bold\\b0  and \\i italic\\i0  words.\\par ";
    return body + "}";
}

// UTF-8 to Windows-1252 for the letters the generator uses: Latin-1 plus the euro sign.
QByteArray toWindows1252(const QByteArray& utf8)
{
    // Works in UTF-16 units and gives one output byte per unit, so out has exactly text.size()
    // bytes.
    const QString text = QString::fromUtf8(utf8);
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // The euro sign becomes 0x80. Units below 0x80 or from 0xA0 to 0xFF are kept as they are.
        // Units from 0x80 to 0x9F and any above 0xFF become '?'. For example, 'ë' (U+00EB) becomes
        // the byte 0xEB.
        out[i] = c == u'\u20AC' ? char(0x80) : c < 0x100 && (c < 0x80 || c >= 0xA0) ? char(c) : '?';
    }
    return out;
}

} // namespace

DatabaseContents generate()
{
    DatabaseContents contents;
    OrganizerData& data = contents.data;
    // Every 7th caption is the accented one, with a place chosen by i % 5. Dates cycle over 2000
    // days from 2020-01-01. For i = 17, the start is 22:30 and the end is 23:30.
    for (int i = 0; i < 100000; ++i) {
        TDayPlan plan;
        plan.Caption = i % 7 == 0 ? QString::fromUtf8("Réunion %1 avec l'équipe à %2").arg(i).arg(Places[i % 5])
                                  : QStringLiteral("Appointment %1 with the team about release planning").arg(i);
        plan.StartDate = TDateTime::fromDate(QDate(2020, 1, 1).addDays(i % 2000));
        plan.StartTime = TDateTime::fromTime(QTime(5 + i % 18, (i % 2) * 30));
        plan.EndTime = TDateTime::fromTime(QTime(6 + i % 18, (i % 2) * 30));
        // Every 11th description carries the euro sign, the one character toWindows1252 maps to
        // 0x80.
        plan.Description = {QStringLiteral("Bring the figures for item %1").arg(i),
                            i % 11 == 0 ? QString::fromUtf8("Budget 4%1 €").arg(i % 9)
                                        : QStringLiteral("Room 4.%1").arg(i % 9)};
        plan.Completed = i % 3 == 0;
        plan.Color = i % 5 == 0 ? platform::Colours::clRed : 0x00C08040;
        data.DayPlanList.append(std::move(plan));
    }
    for (int i = 0; i < 10000; ++i) {
        TAddress contact;
        // Every 4th last name is accented. Birthdays fall 3 days apart from 1950, and phone
        // numbers are zero-padded to 7 digits, so i = 42 gives "+1 555 0000042".
        contact.FirstName = FirstNames[i % 6] + QString::number(i);
        contact.LastName = i % 4 == 0 ? QString::fromUtf8("Müller%1").arg(i) : QStringLiteral("Lastname%1").arg(i);
        contact.Birthday = TDateTime::fromDate(QDate(1950, 1, 1).addDays(i * 3));
        contact.Address = QStringLiteral("%1 Long Street").arg(i);
        contact.City = Places[i % 5];
        contact.Zip = QString::number(10000 + i);
        contact.HomePhone = QStringLiteral("+1 555 %1").arg(i, 7, 10, QLatin1Char('0'));
        contact.MobilePhone = QStringLiteral("+1 555 %1").arg(i + 5000000, 7, 10, QLatin1Char('0'));
        contact.EMail1 = QStringLiteral("person%1@example.com").arg(i);
        contact.WEB = QStringLiteral("http://example.com/~p%1").arg(i);
        contact.Company = QStringLiteral("Company %1").arg(i % 97);
        contact.Profession = QStringLiteral("Engineer");
        contact.Notes = {QStringLiteral("Met at the conference"), QString::fromUtf8("Likes tea and crème brûlée")};
        contact.Remind = i % 10 == 0;
        // Every 5th contact, 2,000 in all, gets a photo.
        if (i % 5 == 0)
            contact.Photo = photo(i);
        data.AddressList.append(std::move(contact));
    }
    for (int i = 0; i < 200; ++i) {
        StickerRecord sticker;
        sticker.Caption = QStringLiteral("Sticker %1").arg(i);
        sticker.Text = {QStringLiteral("line one"), QString::fromUtf8("line two, naïve")};
        // Ten stickers per row, 210 apart, with rows 160 apart. For i = 23, Left is 630 and Top is
        // 320.
        sticker.Left = (i % 10) * 210;
        sticker.Top = (i / 10) * 160;
        contents.stickers.push_back(sticker);
    }
    for (int i = 0; i < 10000; ++i) {
        TNote note;
        note.ImageIndex = i % 12;
        note.Caption = QStringLiteral("Note %1").arg(i);
        note.Category =
            i % 3 == 0 ? QString::fromUtf8("Catégorie %1").arg(i % 20) : QStringLiteral("Category %1").arg(i % 20);
        note.Content = noteBody(i);
        data.NoteList.append(std::move(note));
    }
    return contents;
}

bool write(const DatabaseContents& contents, const QString& folder, Encoding encoding)
{
    QDir().mkpath(folder);
    const DatabaseFileSet files(folder);
    try {
        const DatabaseWriter writer(platform::RegionalFormats(), QStringLiteral("https://maker.example/"));
        // The file set supplies the three devices, and one writer call fills all of them.
        files.save([&](QIODevice& database, QIODevice& photos, QIODevice& notes) {
            writer.write(contents.data, contents.stickers, database, photos, notes);
        });
    } catch (const platform::OrganizerError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return false;
    }
    // The writer's output is taken as UTF-8, so nothing more needs to be done.
    if (encoding == Encoding::Utf8)
        return true;
    QFile database(files.paths().database);
    if (!database.open(QIODevice::ReadOnly))
        return false;
    const QByteArray legacy = toWindows1252(database.readAll());
    // The file is closed before writeOnDisk reopens it to truncate and rewrite it.
    database.close();
    return writeOnDisk(database.fileName(), legacy);
}

bool writeOnDisk(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // The short-circuit skips every later step once one fails. flush only moves Qt's buffer to the
    // system, so fsync is what waits for the disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush() ||
        ::fsync(file.handle()) != 0) {
        std::fprintf(stderr, "Writing %s failed\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace largefolder
