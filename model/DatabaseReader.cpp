#include "model/DatabaseReader.h"

#include "model/DatabaseLineReader.h"

#include <QBuffer>
#include <QIODevice>
#include <QImageReader>
#include <QStringDecoder>
#include <QtEndian>
#include <functional>

using platform::TDateTime;

namespace {

const QString DatabaseFileName = QStringLiteral("Database.dat");
const QString PhotoFileName = QStringLiteral("Photo.dat");
const QString NotesFileName = QStringLiteral("Notes.dat");

// Raised inside a pass: the file is not UTF-8 after all, read it again in the legacy code page.
struct NotUtf8
{
};

// Raised inside a pass: loading stops here.
struct Stopped
{
    LoadError error;
};

bool equalsUpperAscii(const QString& line, QLatin1String marker)
{
    if (line.size() != marker.size())
        return false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        char16_t c = line[i].unicode();
        if (c >= u'a' && c <= u'z')
            c -= u'a' - u'A';
        if (c != char16_t(uchar(marker.data()[i])))
            return false;
    }
    return true;
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// How many records the contents held, to drop what a pass in the wrong encoding appended.
struct ContentsCount
{
    ContentsCount(const OrganizerData& data, const std::vector<StickerRecord>& stickerList)
        : plans(data.DayPlanList.count()), contacts(data.AddressList.count()), notes(data.NoteList.count()),
          stickers(stickerList.size())
    {
    }

    void truncate(OrganizerData& data, std::vector<StickerRecord>& stickerList) const
    {
        truncateList(data.DayPlanList, plans);
        truncateList(data.AddressList, contacts);
        truncateList(data.NoteList, notes);
        stickerList.resize(stickers);
    }

    template <typename List> static void truncateList(List& list, int count)
    {
        while (list.count() > count)
            list.removeAt(list.count() - 1);
    }

    int plans;
    int contacts;
    int notes;
    std::size_t stickers;
};

// A file written as UTF-16 with its byte-order mark, as UTF-8 for the pass.
QByteArray fromUtf16(const QByteArray& bytes, bool littleEndian)
{
    QStringDecoder decoder(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    const QString text = decoder(bytes);
    // The decoder passes unpaired surrogates through; they are no characters either.
    qsizetype bad = decoder.hasError() ? text.indexOf(QChar::ReplacementCharacter) : -1;
    for (qsizetype i = 0; bad < 0 && i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            bad = i;
    }
    if (bad < 0 && bytes.size() % 2 != 0)
        bad = text.size();
    if (bad >= 0) {
        const int line = int(QStringView(text).left(bad).count(u'\n')) + 1;
        throw Stopped{
            LoadError{DatabaseFileName, line, QStringLiteral("the UTF-16 text holds bytes that are no characters")}};
    }
    return text.toUtf8();
}

} // namespace

QString LoadError::text() const
{
    return QStringLiteral("%1, line %2: %3").arg(file).arg(line).arg(problem);
}

std::optional<QString> DatabaseReader::ExtractTagValue(const QString& line, QLatin1String name)
{
    const qsizetype length = name.size();
    if (line.size() < length + 2 || line[0] != QLatin1Char('<') || line[length + 1] != QLatin1Char('>'))
        return std::nullopt;
    for (qsizetype i = 0; i < length; ++i) {
        if (line[i + 1].toUpper() != QLatin1Char(name.data()[i]))
            return std::nullopt;
    }
    QStringView rest = QStringView(line).mid(length + 2);
    if (rest.size() >= length + 3) {
        const QStringView tail = rest.right(length + 3);
        if (tail.startsWith(QLatin1String("</")) && tail.mid(2, length) == name && tail.endsWith(QLatin1Char('>')))
            rest.chop(length + 3);
    }
    return rest.toString();
}

// One reading of the files in one encoding.
class DatabaseReader::Pass
{
public:
    Pass(const DatabaseReader& reader, bool legacy, QIODevice& database, QIODevice& photos, QIODevice& notes)
        : m_reader(reader), m_legacy(legacy), m_lines(database), m_photos(photos), m_notes(notes)
    {
    }

    void run(OrganizerData& data, std::vector<StickerRecord>& stickers)
    {
        do {
            next();
            // After a group the current line is its closing tag, which none of the later markers match.
            if (isLine(QLatin1String("<DAYPLAN>")))
                readDayPlan(data.DayPlanList);
            if (isLine(QLatin1String("<CONTACT>")))
                readContact(data.AddressList);
            if (isLine(QLatin1String("<STICKER>")))
                readSticker(stickers);
            if (isLine(QLatin1String("<NOTE>")))
                readNote(data.NoteList);
        } while (!m_lines.atEnd());
        // Bytes no record claimed belong to another "Database.dat": saving would drop them.
        expectAllClaimed(m_photos, PhotoFileName, "contact's photo");
        expectAllClaimed(m_notes, NotesFileName, "note");
    }

private:
    using Element = std::pair<QLatin1String, std::function<void(const QString&)>>;

    void next()
    {
        const QByteArray bytes = m_lines.ReadDatabaseLine();
        if (m_lines.lineHeldNul())
            stop(DatabaseFileName,
                 QStringLiteral("the line holds a NUL byte, so the file is not text in a known encoding "
                                "(UTF-8, UTF-16 with its byte-order mark, or the legacy code page)"));
        if (m_legacy) {
            m_line = m_reader.m_encoding.fromLegacy(bytes.constData(), bytes.size());
            return;
        }
        if (!platform::TextEncoding::isValidUtf8(bytes.constData(), bytes.size()))
            throw NotUtf8{};
        m_line = QString::fromUtf8(bytes);
    }

    bool isLine(QLatin1String marker) const { return equalsUpperAscii(m_line, marker); }

    [[noreturn]] void stop(const QString& file, const QString& problem) const
    {
        throw Stopped{LoadError{file, m_lines.lineNumber(), problem}};
    }

    template <typename T> T valueOrStop(std::optional<T> value, const QString& text, const char* kind) const
    {
        if (!value)
            stop(DatabaseFileName, QStringLiteral("%1 is not a valid %2").arg(quoted(text), QLatin1String(kind)));
        return *value;
    }

    TDateTime date(const QString& text) const { return valueOrStop(m_reader.m_values.readDate(text), text, "date"); }
    TDateTime time(const QString& text) const { return valueOrStop(m_reader.m_values.readTime(text), text, "time"); }
    bool boolean(const QString& text) const { return valueOrStop(DatabaseValues::readBoolean(text), text, "boolean"); }
    qint32 integer(const QString& text) const
    {
        return valueOrStop(DatabaseValues::readInteger(text), text, "integer");
    }
    TColor colour(const QString& text) const { return valueOrStop(DatabaseValues::readColour(text), text, "colour"); }

    // Reads the group's lines up to its closing tag (or the end of the file); block lines go
    // to the line list, element lines to the first element whose tag they open.
    void readGroup(QLatin1String closingTag, QLatin1String blockTag, QLatin1String blockClosingTag, QStringList* block,
                   const std::vector<Element>& elements)
    {
        const int start = m_lines.lineNumber();
        do {
            if (!m_lines.atEnd())
                next();
            if (block && isLine(blockTag))
                readBlock(blockClosingTag, *block);
            for (const auto& [name, store] : elements) {
                if (auto value = ExtractTagValue(m_line, name)) {
                    store(*value);
                    break;
                }
            }
        } while (!m_lines.atEnd() && !isLine(closingTag));
        if (!isLine(closingTag))
            stop(DatabaseFileName, QStringLiteral("the file ends inside the <%1 group that starts on line %2")
                                       .arg(closingTag.mid(2))
                                       .arg(start));
    }

    void readBlock(QLatin1String closingTag, QStringList& lines)
    {
        do {
            if (!m_lines.atEnd())
                next();
            if (!isLine(closingTag))
                lines.append(DatabaseValues::readBlockLine(m_line, closingTag));
        } while (!m_lines.atEnd() && !isLine(closingTag));
    }

    void readDayPlan(TDayPlanList& list)
    {
        TDayPlan plan;
        readGroup(QLatin1String("</DAYPLAN>"), QLatin1String("<DESCRIPTION>"), QLatin1String("</DESCRIPTION>"),
                  &plan.Description,
                  {
                      {QLatin1String("CAPTION"), [&](const QString& v) { plan.Caption = v; }},
                      {QLatin1String("START_DATE"), [&](const QString& v) { plan.StartDate = date(v); }},
                      {QLatin1String("START_TIME"), [&](const QString& v) { plan.StartTime = time(v); }},
                      {QLatin1String("END_TIME"), [&](const QString& v) { plan.EndTime = time(v); }},
                      {QLatin1String("COMPLETED"), [&](const QString& v) { plan.Completed = boolean(v); }},
                      {QLatin1String("COLOR"), [&](const QString& v) { plan.Color = colour(v); }},
                  });
        list.append(std::move(plan));
    }

    void readContact(TAddressList& list)
    {
        TAddress contact;
        const auto text = [](QString& field) { return [&field](const QString& v) { field = v; }; };
        readGroup(QLatin1String("</CONTACT>"), QLatin1String("<NOTES>"), QLatin1String("</NOTES>"), &contact.Notes,
                  {
                      {QLatin1String("FIRSTNAME"), text(contact.FirstName)},
                      {QLatin1String("LASTNAME"), text(contact.LastName)},
                      {QLatin1String("NICKNAME"), text(contact.NickName)},
                      {QLatin1String("BIRTHDAY"), [&](const QString& v) { contact.Birthday = date(v); }},
                      {QLatin1String("ADDRESS"), text(contact.Address)},
                      {QLatin1String("CITY"), text(contact.City)},
                      {QLatin1String("STATE"), text(contact.State)},
                      {QLatin1String("ZIP"), text(contact.Zip)},
                      {QLatin1String("HOMEPHONE"), text(contact.HomePhone)},
                      {QLatin1String("MOBILEPHONE"), text(contact.MobilePhone)},
                      {QLatin1String("EMAIL1"), text(contact.EMail1)},
                      {QLatin1String("EMAIL2"), text(contact.EMail2)},
                      {QLatin1String("EMAIL3"), text(contact.EMail3)},
                      {QLatin1String("EMAIL4"), text(contact.EMail4)},
                      {QLatin1String("WEB"), text(contact.WEB)},
                      {QLatin1String("WORKADDRESS"), text(contact.WorkAddress)},
                      {QLatin1String("WORKPHONE"), text(contact.WorkPhone)},
                      {QLatin1String("WORKFAX"), text(contact.WorkFax)},
                      {QLatin1String("COMPANY"), text(contact.Company)},
                      {QLatin1String("PROFESSION"), text(contact.Profession)},
                      {QLatin1String("WORKEMAIL"), text(contact.WorkEMail)},
                      {QLatin1String("WORKSITE"), text(contact.WorkSite)},
                      {QLatin1String("NETADDR"), text(contact.NetAddr)},
                      {QLatin1String("REMIND"), [&](const QString& v) { contact.Remind = boolean(v); }},
                      {QLatin1String("HAVEPHOTO"),
                       [&](const QString& v) {
                           if (boolean(v))
                               contact.Photo = readPhoto();
                       }},
                  });
        list.append(std::move(contact));
    }

    void readSticker(std::vector<StickerRecord>& stickers)
    {
        StickerRecord sticker;
        readGroup(QLatin1String("</STICKER>"), QLatin1String("<TEXT>"), QLatin1String("</TEXT>"), &sticker.Text,
                  {
                      {QLatin1String("CAPTION"), [&](const QString& v) { sticker.Caption = v; }},
                      {QLatin1String("LEFT"),
                       [&](const QString& v) { sticker.Left = StickerRecord::clampedPosition(integer(v)); }},
                      {QLatin1String("TOP"),
                       [&](const QString& v) { sticker.Top = StickerRecord::clampedPosition(integer(v)); }},
                      {QLatin1String("WIDTH"),
                       [&](const QString& v) { sticker.Width = StickerRecord::clampedSize(integer(v)); }},
                      {QLatin1String("HEIGHT"),
                       [&](const QString& v) { sticker.Height = StickerRecord::clampedSize(integer(v)); }},
                      {QLatin1String("COLOR"), [&](const QString& v) { sticker.Color = colour(v); }},
                  });
        stickers.push_back(std::move(sticker));
    }

    void readNote(TNoteList& list)
    {
        TNote note;
        readGroup(QLatin1String("</NOTE>"), QLatin1String(), QLatin1String(), nullptr,
                  {
                      {QLatin1String("CAPTION"), [&](const QString& v) { note.Caption = v; }},
                      {QLatin1String("CATEGORY"), [&](const QString& v) { note.Category = v; }},
                      {QLatin1String("IMAGEINDEX"), [&](const QString& v) { note.ImageIndex = integer(v); }},
                      {QLatin1String("NOTESIZE"),
                       [&](const QString& v) {
                           const qint32 size = integer(v);
                           if (size < 0)
                               stop(DatabaseFileName, QStringLiteral("the note size %1 is negative").arg(size));
                           if (size > 0)
                               note.Content = readBytes(m_notes, NotesFileName, size, "note body");
                       }},
                  });
        list.append(std::move(note));
    }

    QByteArray readBytes(QIODevice& device, const QString& file, qint64 size, const char* what) const
    {
        // Checked before allocating, so a damaged size can't ask for more memory than the file holds.
        const qint64 left = device.bytesAvailable();
        if (size > left)
            stop(file, QStringLiteral("%1 ends before the %2 bytes of the %3 announced here (%4 bytes left)")
                           .arg(quoted(file))
                           .arg(size)
                           .arg(QLatin1String(what))
                           .arg(left));
        return device.read(size);
    }

    void expectAllClaimed(QIODevice& device, const QString& file, const char* what) const
    {
        const qint64 left = device.bytesAvailable();
        if (left > 0)
            stop(file, QStringLiteral("%1 holds %2 bytes after the last %3 that \"Database.dat\" announces, so the "
                                      "files don't belong together")
                           .arg(quoted(file))
                           .arg(left)
                           .arg(QLatin1String(what)));
    }

    QImage readPhoto() const
    {
        const QByteArray sizeBytes = readBytes(m_photos, PhotoFileName, 4, "photo size");
        const qint32 size = qFromLittleEndian<qint32>(sizeBytes.constData());
        if (size < 0)
            stop(PhotoFileName, QStringLiteral("the photo size %1 in \"Photo.dat\" is negative").arg(size));
        QByteArray bytes = readBytes(m_photos, PhotoFileName, size, "photo");
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader decoder(&buffer, "bmp");
        QImage image = decoder.read();
        if (image.isNull())
            stop(
                PhotoFileName,
                QStringLiteral("the photo in \"Photo.dat\" can't be read as a bitmap (%1)").arg(decoder.errorString()));
        return image;
    }

    const DatabaseReader& m_reader;
    const bool m_legacy;
    DatabaseLineReader m_lines;
    QIODevice& m_photos;
    QIODevice& m_notes;
    QString m_line;
};

DatabaseReader::DatabaseReader(const platform::RegionalFormats& formats, const platform::TextEncoding& encoding,
                               int currentYear)
    : m_formats(formats), m_encoding(encoding), m_values(m_formats, currentYear)
{
}

std::optional<LoadError> DatabaseReader::read(QIODevice& database, QIODevice& photos, QIODevice& notes,
                                              OrganizerData& data, std::vector<StickerRecord>& stickers)
{
    const qint64 databaseStart = database.pos();
    const qint64 photosStart = photos.pos();
    const qint64 notesStart = notes.pos();
    const ContentsCount start(data, stickers);
    try {
        const QByteArray bom = database.peek(2);
        if (bom == "\xFF\xFE" || bom == "\xFE\xFF") {
            QByteArray text = fromUtf16(database.readAll(), bom == "\xFF\xFE");
            QBuffer decoded(&text);
            decoded.open(QIODevice::ReadOnly);
            Pass(*this, false, decoded, photos, notes).run(data, stickers);
            return std::nullopt;
        }
        try {
            Pass(*this, false, database, photos, notes).run(data, stickers);
        } catch (const NotUtf8&) {
            start.truncate(data, stickers);
            database.seek(databaseStart);
            photos.seek(photosStart);
            notes.seek(notesStart);
            Pass(*this, true, database, photos, notes).run(data, stickers);
        }
    } catch (const Stopped& stopped) {
        return stopped.error;
    }
    return std::nullopt;
}
