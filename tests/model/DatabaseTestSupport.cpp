/*
 * Round-trips organizer data through three in-memory byte arrays so database tests rarely need
 * real files. save wraps each array of a Files in a QBuffer opened for writing and hands all three
 * to a DatabaseWriter. load and loadMakingUids set up a DatabaseReader and share the private read
 * helper, which reads from a copy. The expectEqual overloads compare records field by field, so a
 * failure names the field that differs. sampleData, sampleStickers and sampleSyncState build fixed
 * sets whose texts and identifiers carry the tag, so sets made with different tags can be told
 * apart.
 */
#include "tests/model/DatabaseTestSupport.h"

#include "model/DatabaseReader.h"
#include "model/DatabaseWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace databasetest {

// The writer gets the buffers in the order database, photos, notes. Each QBuffer writes into the
// array it was built on, so the bytes end up in the returned Files with no further copying.
Files save(const OrganizerData& data, const std::vector<StickerRecord>& stickers,
           const platform::RegionalFormats& formats)
{
    Files files;
    QBuffer database(&files.database);
    QBuffer photos(&files.photos);
    QBuffer notes(&files.notes);
    // An unopened QBuffer accepts no writes, so each buffer is opened before the writer runs.
    // WriteOnly starts each array from empty.
    for (QBuffer* buffer : {&database, &photos, &notes})
        buffer->open(QIODevice::WriteOnly);
    // MakerHomePage is the same constant that the header-comment tests pass to
    // DateForms::headerComment.
    DatabaseWriter(formats, MakerHomePage).write(data, stickers, database, photos, notes);
    return files;
}

namespace {

// Shared by load and loadMakingUids, so both read the three arrays the same way. The reader fills
// contents and notice in place and returns an optional error.
Loaded read(const Files& files, const DatabaseReader& reader)
{
    // QBuffer needs a non-const array, so reading goes through this copy and the caller's const
    // Files is never handed over.
    Files copy = files;
    QBuffer database(&copy.database);
    QBuffer photos(&copy.photos);
    QBuffer notes(&copy.notes);
    for (QBuffer* buffer : {&database, &photos, &notes})
        buffer->open(QIODevice::ReadOnly);
    Loaded loaded;
    // The notice pointer receives the reader's message about how the dates were read. It stays
    // empty when nothing is reported, and the date tests rely on that.
    loaded.error = reader.read(database, photos, notes, loaded.contents.data, loaded.contents.stickers, &loaded.notice);
    return loaded;
}

// The fields every record has.
template <typename Record> void expectSameIdentity(const Record& a, const Record& b)
{
    EXPECT_EQ(a.UID, b.UID);
    EXPECT_EQ(a.LastModified, b.LastModified);
}

} // namespace

// The parameters arrive as formats, year, encoding, but the reader constructor takes formats,
// encoding, year. Keep that order in mind when changing either.
Loaded load(const Files& files, const platform::RegionalFormats& formats, int currentYear,
            const platform::TextEncoding& encoding)
{
    return read(files, DatabaseReader(formats, encoding, currentYear));
}

Loaded loadMakingUids(const Files& files)
{
    // Default formats and encoding with the fixed year 2026, so only the UID switch differs from a
    // default load.
    DatabaseReader reader(platform::RegionalFormats(), platform::TextEncoding(), 2026);
    // Set before read, which takes the reader by const reference.
    reader.makeMissingUids(true);
    return read(files, reader);
}

// Every line, the last included, gets CR LF. For example, lines({"a", "b"}) yields a CR LF b CR
// LF, and an empty list yields an empty array.
QByteArray lines(std::initializer_list<const char*> lines)
{
    QByteArray text;
    for (const char* line : lines)
        text += QByteArray(line) + "\r\n";
    return text;
}

// Red, green and blue each depend on x and y differently. For example, pixel (2, 3) gets red 74,
// green 273 % 256 = 17 and blue 6. A shifted, flipped or rescaled copy therefore compares unequal.
QImage picture(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37) % 256, (y * 91) % 256, (x * y) % 256));
    }
    return image;
}

void expectEqual(const TDayPlan& a, const TDayPlan& b)
{
    EXPECT_EQ(a.Caption, b.Caption);
    EXPECT_EQ(a.StartDate.value, b.StartDate.value);
    EXPECT_EQ(a.StartTime.value, b.StartTime.value);
    EXPECT_EQ(a.EndTime.value, b.EndTime.value);
    EXPECT_EQ(a.Description, b.Description);
    EXPECT_EQ(a.Completed, b.Completed);
    EXPECT_EQ(a.Color, b.Color);
    expectSameIdentity(a, b);
    EXPECT_EQ(a.Alarm, b.Alarm);
    EXPECT_EQ(a.RRule, b.RRule);
    EXPECT_EQ(a.ExDates, b.ExDates);
    EXPECT_EQ(a.DoneDates, b.DoneDates);
}

void expectEqual(const TAddress& a, const TAddress& b)
{
    // A table of pointers to members lets one loop check all 22 text fields. sampleData fills the
    // same list, so a field added to one table belongs in the other.
    const QString TAddress::*texts[] = {
        &TAddress::FirstName, &TAddress::LastName, &TAddress::NickName,  &TAddress::Address,     &TAddress::City,
        &TAddress::State,     &TAddress::Zip,      &TAddress::HomePhone, &TAddress::MobilePhone, &TAddress::EMail1,
        &TAddress::EMail2,    &TAddress::EMail3,   &TAddress::EMail4,    &TAddress::WEB,         &TAddress::WorkAddress,
        &TAddress::WorkPhone, &TAddress::WorkFax,  &TAddress::Company,   &TAddress::Profession,  &TAddress::WorkEMail,
        &TAddress::WorkSite,  &TAddress::NetAddr,
    };
    for (auto field : texts)
        EXPECT_EQ(a.*field, b.*field);
    EXPECT_EQ(a.Birthday.value, b.Birthday.value);
    EXPECT_EQ(a.Notes, b.Notes);
    EXPECT_EQ(a.Remind, b.Remind);
    expectSameIdentity(a, b);
    // ASSERT returns from this function when only one side has a photo, so the dereferences below
    // run only when both have one.
    ASSERT_EQ(a.Photo.has_value(), b.Photo.has_value());
    if (a.Photo) {
        EXPECT_EQ(a.Photo->size(), b.Photo->size());
        // Both images are converted to RGB32 first, so a photo read back in another pixel format
        // still compares pixel by pixel.
        EXPECT_EQ(a.Photo->image().convertToFormat(QImage::Format_RGB32),
                  b.Photo->image().convertToFormat(QImage::Format_RGB32));
    }
}

void expectEqual(const TNote& a, const TNote& b)
{
    EXPECT_EQ(a.ImageIndex, b.ImageIndex);
    EXPECT_EQ(a.Caption, b.Caption);
    EXPECT_EQ(a.Category, b.Category);
    EXPECT_EQ(a.Content, b.Content);
    expectSameIdentity(a, b);
}

void expectEqual(const OrganizerData& a, const OrganizerData& b)
{
    // Counts are asserted before the loops so no index runs past the shorter list. Records are
    // matched by position, so their order must survive a round trip.
    ASSERT_EQ(a.DayPlanList.count(), b.DayPlanList.count());
    ASSERT_EQ(a.AddressList.count(), b.AddressList.count());
    ASSERT_EQ(a.NoteList.count(), b.NoteList.count());
    for (int i = 0; i < a.DayPlanList.count(); ++i)
        expectEqual(a.DayPlanList.at(i), b.DayPlanList.at(i));
    for (int i = 0; i < a.AddressList.count(); ++i)
        expectEqual(a.AddressList.at(i), b.AddressList.at(i));
    for (int i = 0; i < a.NoteList.count(); ++i)
        expectEqual(a.NoteList.at(i), b.NoteList.at(i));
}

void writeFiles(const QString& folder, const Files& files)
{
    // The three arrays are written under the fixed names Database.dat, Photo.dat and Notes.dat.
    const std::pair<const char*, const QByteArray*> all[] = {
        {"Database.dat", &files.database}, {"Photo.dat", &files.photos}, {"Notes.dat", &files.notes}};
    for (const auto& [name, bytes] : all) {
        QFile file(QDir(folder).filePath(QLatin1String(name)));
        // Truncate makes a reused folder hold exactly these bytes. An empty array still leaves an
        // empty file behind.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(*bytes), bytes->size());
    }
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file yields an empty array, which callers compare like any other
    // content.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace databasetest

namespace databasetest {

// Each call builds two appointments, three contacts and two notes. The tag goes into captions,
// UIDs, texts and the first photo's width.
OrganizerData sampleData(int tag)
{
    const QString set = QString::number(tag);
    OrganizerData data;
    TDayPlan plan;
    plan.Caption = QStringLiteral("Réunion «budget» 会议 ") + set;
    plan.StartDate = TDateTime::fromDate(QDate(2003, 8, 21));
    plan.StartTime = TDateTime::fromTime(QTime(9, 30));
    plan.EndTime = TDateTime::fromTime(QTime(13, 5, 7));
    plan.Description = {QStringLiteral("Première ligne"), QString(), QStringLiteral("Строка три <b>&amp;</b>")};
    plan.Completed = true;
    plan.Color = platform::Colours::clRed;
    // The UID ends in tag % 100 padded to two digits: tag 7 ends in 2b07, and tag 107 gives the
    // same ending.
    plan.UID = QStringLiteral("6f1c2e1a-8d3b-4c55-9a77-0d6a1f3e2b%1").arg(tag % 100, 2, 10, QLatin1Char('0'));
    plan.LastModified = QDateTime(QDate(2026, 3, 29), QTime(1, 30, 5), Qt::UTC);
    plan.Alarm = 15;
    plan.RRule = QStringLiteral("FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH;UNTIL=20270101T000000Z");
    // The exception dates are not in ascending order, and expectEqual compares the lists in order.
    // A reader or writer that sorted them would fail the round trip.
    plan.ExDates = {QDate(2003, 9, 4), QDate(2003, 9, 1)};
    plan.DoneDates = {QDate(2003, 8, 21)};
    data.DayPlanList.append(plan);
    // The caption, start time, description, last-modified time and repeat fields stay at their
    // defaults, so empty values must survive too.
    TDayPlan empty;
    empty.StartDate = TDateTime::fromDate(QDate(1999, 12, 31));
    empty.EndTime = TDateTime::fromTime(QTime(23, 59, 59));
    empty.Color = 0x00C08040;
    empty.UID = QStringLiteral("imported-") + set + QStringLiteral("@calendar.example");
    // An alarm of zero must read back as zero, not as an absent alarm.
    empty.Alarm = 0; // at the start, which is not "none"
    data.DayPlanList.append(empty);

    TAddress full;
    QString TAddress::*texts[] = {
        &TAddress::FirstName, &TAddress::LastName, &TAddress::NickName,  &TAddress::Address,     &TAddress::City,
        &TAddress::State,     &TAddress::Zip,      &TAddress::HomePhone, &TAddress::MobilePhone, &TAddress::EMail1,
        &TAddress::EMail2,    &TAddress::EMail3,   &TAddress::EMail4,    &TAddress::WEB,         &TAddress::WorkAddress,
        &TAddress::WorkPhone, &TAddress::WorkFax,  &TAddress::Company,   &TAddress::Profession,  &TAddress::WorkEMail,
        &TAddress::WorkSite,  &TAddress::NetAddr,
    };
    int n = 0;
    for (auto field : texts)
        full.*field = QStringLiteral("Zoë-Ἀθῆναι-%1-%2").arg(++n).arg(set);
    full.Birthday = TDateTime::fromDate(QDate(1970, 2, 28));
    full.Notes = {QStringLiteral("line one"), QStringLiteral("Łódź ünïcödé")};
    full.Remind = true;
    // The width is 7 + tag % 16 and the height 5; for example, tag 3 gives a 10 by 5 photo.
    full.Photo = picture(7 + tag % 16, 5);
    full.UID = QStringLiteral("contact-full-") + set;
    full.LastModified = QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::UTC);
    data.AddressList.append(full);
    // Birthday is left unset, covering a contact with no birthday.
    TAddress noBirthday;
    noBirthday.FirstName = QStringLiteral("Bare");
    noBirthday.UID = QStringLiteral("contact-bare-") + set;
    data.AddressList.append(noBirthday);
    TAddress square;
    square.FirstName = QStringLiteral("Square");
    square.UID = QStringLiteral("contact-square-") + set;
    // A 64 by 64 photo beside the small one covers a second size.
    square.Photo = picture(64, 64);
    data.AddressList.append(square);

    TNote rich;
    rich.ImageIndex = 3;
    rich.Caption = QStringLiteral("Recette ") + set;
    rich.Category = QStringLiteral("Cuisine/Desserts");
    // The body is RTF bytes held as a QByteArray rather than text. The tag is appended as Latin-1.
    rich.Content = QByteArray("{\\rtf1\\ansi Cr\\'e8me br\\'fbl\\'e9e set ") + set.toLatin1() + "\\par}";
    rich.UID = QStringLiteral("note-rich-") + set;
    rich.LastModified = QDateTime(QDate(2026, 12, 13), QTime(9, 30), Qt::UTC);
    data.NoteList.append(rich);
    TNote bodiless;
    // An image index of -1 and no Content cover a note without a body.
    bodiless.ImageIndex = -1;
    bodiless.Caption = QStringLiteral("Empty");
    bodiless.UID = QStringLiteral("note-empty-") + set;
    data.NoteList.append(bodiless);
    return data;
}

std::vector<StickerRecord> sampleStickers(int tag)
{
    // plain keeps every default except its UID. coloured sets position, size, colour and
    // multi-line text with an empty middle line.
    StickerRecord plain;
    plain.UID = QStringLiteral("sticker-plain-") + QString::number(tag);
    StickerRecord coloured;
    coloured.UID = QStringLiteral("sticker-coloured-") + QString::number(tag);
    coloured.LastModified = QDateTime(QDate(2026, 12, 14), QTime(22, 52, 24), Qt::UTC);
    coloured.Caption = QStringLiteral("Achats ") + QString::number(tag);
    coloured.Text = {QStringLiteral("pain"), QString(), QStringLiteral("œufs, 牛乳")};
    coloured.Left = 12;
    coloured.Top = 340;
    coloured.Width = 220;
    coloured.Height = 180;
    coloured.Color = 0x0080FFFF;
    return {plain, coloured};
}

QByteArray sampleSyncState(int tag)
{
    // Tag 5, for example, yields {"tag": 5} followed by a newline.
    return "{\"tag\": " + QByteArray::number(tag) + "}\n";
}

} // namespace databasetest
