/*
 * Reads "Database.dat" line by line as bytes, together with "Photo.dat" and "Notes.dat", and
 * appends the records to an OrganizerData and a sticker list. read() first looks for a UTF-16
 * byte-order mark and, if it finds one, converts the whole file to UTF-8 in a buffer.
 * readingForms() then scans ahead for the date forms and rewinds the device, and a Pass walks the
 * groups. In each group, element lines are matched against that group's ElementTags, and the index
 * found picks what a store lambda does with the value. Any problem throws Stopped; read() turns it
 * into the LoadError it returns, and the records appended before it stay.
 */
#include "model/DatabaseReader.h"

#include "model/ContactFields.h"
#include "model/DatabaseLineReader.h"
#include "model/DateForms.h"
#include "model/RecordIdentity.h"
#include "model/StoredBytes.h"

#include <QBuffer>
#include <QIODevice>
#include <QStringDecoder>
#include <QtEndian>
#include <span>
#include <vector>

using platform::TDateTime;

namespace {

// These names only label LoadError messages; the devices themselves are passed in by the caller.
const QString DatabaseFileName = QStringLiteral("Database.dat");
const QString PhotoFileName = QStringLiteral("Photo.dat");
const QString NotesFileName = QStringLiteral("Notes.dat");

// Raised inside a pass: loading stops here.
struct Stopped
{
    LoadError error;
};

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The line upper-cased (ASCII letters) equals the marker, which is in upper case.
bool equalsUpperAscii(QByteArrayView line, QByteArrayView marker)
{
    // Only a to z are folded, so any byte beyond ASCII must equal the marker byte exactly;
    // "<dayplan>" and "<DayPlan>" both match "<DAYPLAN>".
    if (line.size() != marker.size())
        return false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - ('a' - 'A'));
        if (c != marker[i])
            return false;
    }
    return true;
}

// A file written as UTF-16 with its byte-order mark, as UTF-8 for the pass.
QByteArray fromUtf16(const QByteArray& bytes, bool littleEndian)
{
    QStringDecoder decoder(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    const QString text = decoder(bytes);
    // The decoder passes unpaired surrogates through; they are no characters either.
    qsizetype bad = decoder.hasError() ? text.indexOf(QChar::ReplacementCharacter) : -1;
    // A valid high/low pair is stepped over as a whole, so only a lone surrogate sets bad; the
    // loop stops at the first one found.
    for (qsizetype i = 0; bad < 0 && i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            bad = i;
    }
    // An odd byte count leaves half a character at the end, so the fault is placed after the last
    // decoded character.
    if (bad < 0 && bytes.size() % 2 != 0)
        bad = text.size();
    if (bad >= 0) {
        const int line = int(QStringView(text).left(bad).count(u'\n')) + 1;
        throw Stopped{
            LoadError{DatabaseFileName, line, QStringLiteral("the UTF-16 text holds bytes that are no characters")}};
    }
    // The pass then reads these bytes as known UTF-8.
    return text.toUtf8();
}

// The element tags of one group. The search starts after the last one found, as elements
// mostly come in the order they are written; at most one tag can match a line.
class ElementTags
{
public:
    explicit ElementTags(std::vector<QByteArrayView> tags) : m_tags(std::move(tags)) {}

    // Starts at m_next and wraps modulo count. After CAPTION (index 0) is found, m_next is 1, so
    // START_DATE matches on the first comparison. A miss returns -1 and leaves m_next as it was;
    // an empty list skips the loop, so there is no modulo by zero.
    int find(QByteArrayView tag)
    {
        const int count = int(m_tags.size());
        for (int i = 0; i < count; ++i) {
            const int index = (m_next + i) % count;
            if (m_tags[std::size_t(index)] == tag) {
                m_next = index + 1;
                return index;
            }
        }
        return -1;
    }

private:
    std::vector<QByteArrayView> m_tags;
    // Can equal the tag count after the last tag matches; the modulo in find() wraps it back to 0.
    int m_next = 0;
};

// The lines that bound a group, plus the tags of its one multi-line block.
struct Group
{
    QByteArrayView openingTag;      // "<DAYPLAN>"
    QByteArrayView closingTag;      // "</DAYPLAN>"
    QByteArrayView blockTag;        // "<DESCRIPTION>", or empty for none
    QByteArrayView blockClosingTag; // "</DESCRIPTION>"
};

// Every contact field except the QStringList one, in ContactFields order; an index into this list
// is mapped back to its field by contactElement().
std::vector<QByteArrayView> contactElementTags()
{
    std::vector<QByteArrayView> tags;
    for (const ContactField& field : ContactFields) {
        if (!std::holds_alternative<QStringList TAddress::*>(field.member))
            tags.emplace_back(field.tag);
    }
    return tags;
}

std::vector<QByteArrayView> withIdentity(std::vector<QByteArrayView> tags)
{
    // Appended after the fields, so UID sits at index m_contactIdentity and LAST_MODIFIED at the
    // one after it.
    tags.insert(tags.end(), {"UID", "LAST_MODIFIED"});
    return tags;
}

const ContactField& contactElement(int index)
{
    for (const ContactField& field : ContactFields) {
        // Uses the same filter as contactElementTags(), so index n here is the field of tag n
        // there.
        if (!std::holds_alternative<QStringList TAddress::*>(field.member) && index-- == 0)
            return field;
    }
    Q_UNREACHABLE();
}

// Wraps the tag of the first QStringList field as "<TAG>" or "</TAG>". It returns empty when there
// is no such field, which leaves the contact group without a block.
QByteArray contactBlockTag(const char* prefix)
{
    for (const ContactField& field : ContactFields) {
        if (std::holds_alternative<QStringList TAddress::*>(field.member))
            return prefix + QByteArray(field.tag) + ">";
    }
    return {};
}

} // namespace

QString LoadError::text() const
{
    return QStringLiteral("%1, line %2: %3").arg(file).arg(line).arg(problem);
}

// One reading of the files.
class DatabaseReader::Pass
{
public:
    // One Pass is built per read() call. The line reader gets knownUtf8, and the photo and note
    // devices are wrapped under their file names, which appear in messages.
    Pass(const DatabaseReader& reader, const DatabaseValues& values, QIODevice& database, bool knownUtf8,
         QIODevice& photos, QIODevice& notes, const Progress& progress)
        : m_reader(reader), m_values(values), m_database(database), m_lines(database, knownUtf8),
          m_photos(photos, PhotoFileName), m_notes(notes, NotesFileName), m_progress(progress)
    {
    }

    void run(OrganizerData& data, std::vector<StickerRecord>& stickers)
    {
        // Told every so many groups: often enough for a bar to move, rarely enough to cost nothing.
        constexpr int ReportEvery = 1024;
        // Counts turns of the loop, each of which reads one line outside any group or one whole
        // group.
        int sinceReport = 0;
        // A do-while, so at least one line is read even from an empty device.
        do {
            if (m_progress && ++sinceReport == ReportEvery) {
                sinceReport = 0;
                // Reports position and size of the device being read; after UTF-16 conversion that
                // is the UTF-8 buffer, not the file.
                if (!m_progress(m_database.pos(), m_database.size()))
                    stop(DatabaseFileName, QStringLiteral("the load was cancelled"));
            }
            next();
            // After a group the current line is its closing tag, which none of the later markers match.
            if (isLine("<DAYPLAN>"))
                readDayPlan(data.DayPlanList);
            // In appointments-only mode the group is still read through to its closing tag, so
            // that its lines are not taken as markers.
            if (isLine("<CONTACT>"))
                m_reader.readsAppointmentsOnly() ? skip(m_contactGroup) : readContact(data.AddressList);
            if (isLine("<STICKER>"))
                m_reader.readsAppointmentsOnly() ? skip(StickerGroup) : readSticker(stickers);
            if (isLine("<NOTE>"))
                m_reader.readsAppointmentsOnly() ? skip(NoteGroup) : readNote(data.NoteList);
        } while (!m_lines.atEnd());
        // Bytes no record claimed belong to another "Database.dat": saving would drop them.
        expectAllClaimed(m_photos, "contact's photo");
        expectAllClaimed(m_notes, "note");
    }

private:
    struct Element
    {
        int index;
        QByteArrayView value;
    };

    void next()
    {
        // Every line goes through here, so the NUL check covers lines read inside groups and
        // blocks too.
        m_line = m_lines.ReadDatabaseLine();
        if (m_lines.lineHeldNul())
            stop(DatabaseFileName,
                 QStringLiteral("the line holds a NUL byte, so the file is not text in a known encoding "
                                "(UTF-8, UTF-16 with its byte-order mark, or the legacy code page)"));
    }

    bool isLine(QByteArrayView marker) const { return equalsUpperAscii(m_line, marker); }

    // Values become text only here: an empty value gives a null QString, and the legacy code page
    // is used when the line reader found the file is not UTF-8.
    QString text(QByteArrayView bytes) const
    {
        if (bytes.isEmpty())
            return {};
        if (m_lines.legacy())
            return m_reader.m_encoding.fromLegacy(bytes.data(), bytes.size());
        QString text = QString::fromUtf8(bytes);
        // For example, "é" is two bytes but one QChar.
        if (text.size() < bytes.size())
            text.squeeze(); // sized for the bytes; letters beyond ASCII took several
        return text;
    }

    // Throws, so no record that is half read is ever appended by its caller.
    [[noreturn]] void stop(const QString& file, const QString& problem) const
    {
        throw Stopped{LoadError{file, m_lines.lineNumber(), problem}};
    }

    // A value in its written form, or else as the text form reads it, which stops the loading
    // when that can't read it either.
    template <typename Quick, typename Slow>
    auto value(QByteArrayView bytes, Quick quick, Slow slow, const char* kind) const
    {
        // The quick parser works on the bytes. Only when it gives nothing is the value decoded to
        // text and handed to the slower parser, whose failure stops the load with the decoded text
        // quoted.
        if (const auto quickly = quick(bytes))
            return *quickly;
        const QString written = text(bytes);
        const auto read = slow(written);
        if (!read)
            stop(DatabaseFileName, QStringLiteral("%1 is not a valid %2").arg(quoted(written), QLatin1String(kind)));
        return *read;
    }

    TDateTime date(QByteArrayView v) const
    {
        // Uses the forms that readingForms() chose, held in m_values.
        return value(
            v, [&](QByteArrayView b) { return m_values.quickDate(b); },
            [&](const QString& t) { return m_values.readDate(t); }, "date");
    }
    TDateTime time(QByteArrayView v) const
    {
        return value(
            v, [&](QByteArrayView b) { return m_values.quickTime(b); },
            [&](const QString& t) { return m_values.readTime(t); }, "time");
    }
    bool boolean(QByteArrayView v) const
    {
        return value(v, DatabaseValues::quickBoolean, DatabaseValues::readBoolean, "boolean");
    }
    qint32 integer(QByteArrayView v) const
    {
        return value(v, DatabaseValues::quickInteger, DatabaseValues::readInteger, "integer");
    }
    platform::TColor colour(QByteArrayView v) const
    {
        return value(v, DatabaseValues::quickColour, DatabaseValues::readColour, "colour");
    }
    // For values with a single parser: an empty optional stops the load with the same message form
    // value() uses.
    template <typename Value> Value required(QByteArrayView v, const std::optional<Value>& read, const char* kind) const
    {
        if (!read)
            stop(DatabaseFileName, QStringLiteral("%1 is not a valid %2").arg(quoted(text(v)), QLatin1String(kind)));
        return *read;
    }
    QDateTime stamp(QByteArrayView v) const { return required(v, DatabaseValues::readStamp(v), "time stamp"); }
    QList<QDate> dates(QByteArrayView v) const { return required(v, DatabaseValues::readDates(v), "list of dates"); }

    // The elements every group has, after its own ones in its tags: false when index is not one of them.
    template <typename Record> bool storeIdentity(int index, int first, QByteArrayView v, Record& record) const
    {
        // first is where UID sits in the group's tags. A UID is kept as text; LAST_MODIFIED must
        // read as a time stamp.
        if (index == first)
            record.UID = text(v);
        else if (index == first + 1)
            record.LastModified = stamp(v);
        else
            return false;
        return true;
    }
    // Records read without a UID get one here when the load is to keep them.
    template <typename Record> void identify(Record& record) const
    {
        // Only when the reader was told to make UIDs and the file gave none, or gave an empty one.
        if (m_reader.m_makeMissingUids && record.UID.isEmpty())
            record.UID = RecordIdentity::newUid();
    }

    // ExtractTagValue for the current line against every tag of the group at once: a line
    // "<NAME>value" whose NAME, upper-cased, is one of the tags gives that tag and the value,
    // less "</NAME>" at its very end (in upper case only).
    std::optional<Element> ExtractTagValue(ElementTags& tags) const
    {
        // "<X>" is the shortest line that can hold a tag.
        if (m_line.size() < 3 || m_line[0] != '<')
            return std::nullopt;
        const qsizetype close = m_line.indexOf('>', 1);
        constexpr qsizetype Longest = 32; // longer than any tag
        // close - 1 is the name's length; names longer than 32 cannot be a tag, and refusing them
        // keeps the upper buffer from overflowing.
        if (close < 2 || close - 1 > Longest)
            return std::nullopt;
        char upper[Longest];
        const QByteArrayView name = m_line.sliced(1, close - 1);
        qsizetype length = 0;
        bool ascii = true;
        for (const char c : name) {
            ascii = ascii && uchar(c) < 0x80;
            upper[length++] = c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
        }
        // The ASCII pass is redone from the decoded name. A character whose upper case is beyond
        // ASCII, or a name grown past 32, matches no tag.
        if (!ascii) {
            // A letter beyond ASCII may still upper-case to an ASCII one (the dotless i does).
            const QString decoded = text(name);
            length = 0;
            for (const QChar c : decoded) {
                const char16_t u = c.toUpper().unicode();
                if (u >= 0x80 || length == Longest)
                    return std::nullopt;
                upper[length++] = char(u);
            }
        }
        const QByteArrayView tag(upper, length);
        // The tag view points into the local upper buffer, which is why the closing check below
        // needs the closing tag in upper case.
        const int index = tags.find(tag);
        if (index < 0)
            return std::nullopt;
        QByteArrayView value = m_line.sliced(close + 1);
        // With "<caption>Lunch</CAPTION>", length is 7, and chopping 10 bytes from
        // "Lunch</CAPTION>" leaves "Lunch". "<CAPTION>Lunch</caption>" keeps "Lunch</caption>" as
        // its value.
        if (value.size() >= length + 3 && value.endsWith('>') && value.chopped(1).endsWith(tag) &&
            value.chopped(length + 1).endsWith("</"))
            value.chop(length + 3);
        return Element{index, value};
    }

    // Reads the group's lines, from its opening tag (the current line) up to its closing tag (or
    // the end of the file); block lines go to the line list, element lines to store(the
    // element's index, its value). Without a list or tags those lines are passed over.
    template <typename Store> void readGroup(const Group& group, QStringList* block, ElementTags* tags, Store store)
    {
        // Kept for the message in case the file ends inside the group.
        const int start = m_lines.lineNumber();
        do {
            // At the end of the file no line is read, so the loop tests the current line once more
            // and then leaves.
            if (!m_lines.atEnd())
                next();
            // The block is read before elements are looked for; afterwards the current line is the
            // block's closing tag, which matches no element tag.
            if (!group.blockTag.isEmpty() && isLine(group.blockTag))
                readBlock(group.blockClosingTag, block);
            if (tags)
                if (const std::optional<Element> element = ExtractTagValue(*tags))
                    store(element->index, element->value);
        } while (!m_lines.atEnd() && !isLine(group.closingTag));
        // The tag is shown from its third byte with the "<" put back: "</DAYPLAN>" gives
        // "<DAYPLAN> group".
        if (!isLine(group.closingTag))
            stop(DatabaseFileName, QStringLiteral("the file ends inside the <%1 group that starts on line %2")
                                       .arg(QLatin1StringView(group.closingTag.sliced(2)))
                                       .arg(start));
    }

    // The block's lines are read whole even when passed over, so none is taken for the group's end.
    void readBlock(QByteArrayView closingTag, QStringList* lines)
    {
        // Passed to readBlockLine as Latin-1 text for lines that start with a backslash.
        const QLatin1StringView closing(closingTag.data(), closingTag.size());
        do {
            if (!m_lines.atEnd())
                next();
            // The closing line is never stored, and with no list every line is read and dropped;
            // continue goes on to the loop's test.
            if (isLine(closingTag) || !lines)
                continue;
            // Only lines that start with a backslash go through readBlockLine; the others are
            // stored as their text.
            lines->append(m_line.startsWith('\\') ? DatabaseValues::readBlockLine(text(m_line), closing)
                                                  : text(m_line));
        } while (!m_lines.atEnd() && !isLine(closingTag));
    }

    void skip(const Group& group)
    {
        // A group's block is still read through readBlock with no list, so its lines cannot end
        // the group early.
        readGroup(group, nullptr, nullptr, [](int, QByteArrayView) {});
    }

    void readDayPlan(TDayPlanList& list)
    {
        TDayPlan plan;
        // The index follows m_dayPlanTags order: 0 is CAPTION and 9 is DONE_DATES.
        readGroup(DayPlanGroup, &plan.Description, &m_dayPlanTags, [&](int index, QByteArrayView v) {
            switch (index) {
            case 0:
                plan.Caption = text(v);
                break;
            case 1:
                plan.StartDate = date(v);
                break;
            case 2:
                plan.StartTime = time(v);
                break;
            case 3:
                plan.EndTime = time(v);
                break;
            case 4:
                plan.Completed = boolean(v);
                break;
            case 5:
                plan.Color = colour(v);
                break;
            case 6: {
                const qint32 minutes = integer(v);
                // Any negative minute count is stored as NoAlarm.
                plan.Alarm = minutes < 0 ? TDayPlan::NoAlarm : minutes;
                break;
            }
            case 7:
                plan.RRule = text(v);
                break;
            case 8:
                plan.ExDates = dates(v);
                break;
            case 9:
                plan.DoneDates = dates(v);
                break;
            default:
                // Indices 10 and 11, UID and LAST_MODIFIED.
                storeIdentity(index, DayPlanIdentity, v, plan);
            }
        });
        // Done before the filter, so the filter sees the UID the record will have.
        identify(plan);
        // With no filter every plan is kept.
        if (!m_reader.m_keepAppointment || m_reader.m_keepAppointment(plan))
            list.append(std::move(plan));
    }

    void readContact(TAddressList& list)
    {
        TAddress contact;
        // Block lines go straight into the contact's QStringList member named by m_contactLines.
        readGroup(m_contactGroup, &(contact.*std::get<QStringList TAddress::*>(m_contactLines->member)), &m_contactTags,
                  [&](int index, QByteArrayView v) {
                      // Identity indices are handled first, so contactElement() only sees indices
                      // of the contact's own fields.
                      if (storeIdentity(index, m_contactIdentity, v, contact))
                          return;
                      // Picks the reading by the type of the member; a member of any type not
                      // listed here is left as it is.
                      std::visit(
                          [&](auto member) {
                              using Field = std::remove_reference_t<decltype(contact.*member)>;
                              if constexpr (std::is_same_v<Field, QString>)
                                  contact.*member = text(v);
                              else if constexpr (std::is_same_v<Field, TDateTime>)
                                  contact.*member = date(v);
                              else if constexpr (std::is_same_v<Field, bool>)
                                  contact.*member = boolean(v);
                              else if constexpr (std::is_same_v<Field, std::optional<StoredPhoto>>) {
                                  // The element only says whether a photo exists. When it does,
                                  // the next photo in Photo.dat is taken, so the photos must come
                                  // in the order of the contacts that have one.
                                  if (boolean(v))
                                      contact.*member = readPhoto();
                              }
                          },
                          contactElement(index).member);
                  });
        identify(contact);
        list.append(std::move(contact));
    }

    void readSticker(std::vector<StickerRecord>& stickers)
    {
        StickerRecord sticker;
        readGroup(StickerGroup, &sticker.Text, &m_stickerTags, [&](int index, QByteArrayView v) {
            switch (index) {
            case 0:
                sticker.Caption = text(v);
                break;
            case 1:
                // Left and Top pass through clampedPosition, Width and Height through clampedSize.
                sticker.Left = StickerRecord::clampedPosition(integer(v));
                break;
            case 2:
                sticker.Top = StickerRecord::clampedPosition(integer(v));
                break;
            case 3:
                sticker.Width = StickerRecord::clampedSize(integer(v));
                break;
            case 4:
                sticker.Height = StickerRecord::clampedSize(integer(v));
                break;
            case 5:
                sticker.Color = colour(v);
                break;
            default:
                storeIdentity(index, StickerIdentity, v, sticker);
            }
        });
        identify(sticker);
        stickers.push_back(std::move(sticker));
    }

    void readNote(TNoteList& list)
    {
        TNote note;
        readGroup(NoteGroup, nullptr, &m_noteTags, [&](int index, QByteArrayView v) {
            switch (index) {
            case 0:
                note.Caption = text(v);
                break;
            case 1:
                note.Category = text(v);
                break;
            case 2:
                note.ImageIndex = integer(v);
                break;
            case 3: {
                // Zero leaves Content empty; a positive size takes the next bytes of Notes.dat, in
                // order of the notes.
                const qint32 size = integer(v);
                if (size < 0)
                    stop(DatabaseFileName, QStringLiteral("the note size %1 is negative").arg(size));
                if (size > 0)
                    note.Content = take(m_notes, size, "note body");
                break;
            }
            default:
                storeIdentity(index, NoteIdentity, v, note);
            }
        });
        identify(note);
        list.append(std::move(note));
    }

    // The bytes are taken in sequence, so each record's share begins where the previous one ended.
    QByteArray take(StoredBytes& file, qint64 size, const char* what) const
    {
        // Checked first, so a damaged size can't ask for more than the file holds.
        const qint64 left = file.left();
        if (size > left)
            stop(file.name(), QStringLiteral("%1 ends before the %2 bytes of the %3 announced here (%4 bytes left)")
                                  .arg(quoted(file.name()))
                                  .arg(size)
                                  .arg(QLatin1String(what))
                                  .arg(left));
        return file.take(size);
    }

    void expectAllClaimed(const StoredBytes& file, const char* what) const
    {
        const qint64 left = file.left();
        if (left > 0)
            stop(file.name(),
                 QStringLiteral("%1 holds %2 bytes after the last %3 that \"Database.dat\" announces, so the "
                                "files don't belong together")
                     .arg(quoted(file.name()))
                     .arg(left)
                     .arg(QLatin1String(what)));
    }

    StoredPhoto readPhoto()
    {
        // Four bytes read as a little-endian qint32: 10 00 00 00 gives 16.
        const QByteArray sizeBytes = take(m_photos, 4, "photo size");
        const qint32 size = qFromLittleEndian<qint32>(sizeBytes.constData());
        if (size < 0)
            stop(PhotoFileName, QStringLiteral("the photo size %1 in \"Photo.dat\" is negative").arg(size));
        QString problem;
        // take() checks the size against what is left before fromBitmap sees any bytes.
        std::optional<StoredPhoto> photo = StoredPhoto::fromBitmap(take(m_photos, size, "photo"), &problem);
        if (!photo)
            stop(PhotoFileName,
                 QStringLiteral("the photo in \"Photo.dat\" can't be read as a bitmap (%1)").arg(problem));
        return std::move(*photo);
    }

    const DatabaseReader& m_reader;
    const DatabaseValues& m_values; // the forms the file's dates and times are read in
    QIODevice& m_database;
    DatabaseLineReader m_lines;
    StoredBytes m_photos;
    StoredBytes m_notes;
    const Progress& m_progress;
    // The line under the cursor, which isLine() and ExtractTagValue() test; next() replaces it.
    QByteArrayView m_line;

    // Each group's own elements, then UID and LAST_MODIFIED at the index named *Identity.
    static constexpr int DayPlanIdentity = 10;
    static constexpr int StickerIdentity = 6;
    static constexpr int NoteIdentity = 4;
    ElementTags m_dayPlanTags{{"CAPTION", "START_DATE", "START_TIME", "END_TIME", "COMPLETED", "COLOR", "ALARM",
                               "RRULE", "EXDATE", "DONE_DATES", "UID", "LAST_MODIFIED"}};
    // The same count that places UID in m_contactTags.
    const int m_contactIdentity = int(contactElementTags().size());
    ElementTags m_contactTags{withIdentity(contactElementTags())};
    ElementTags m_stickerTags{{"CAPTION", "LEFT", "TOP", "WIDTH", "HEIGHT", "COLOR", "UID", "LAST_MODIFIED"}};
    ElementTags m_noteTags{{"CAPTION", "CATEGORY", "IMAGEINDEX", "NOTESIZE", "UID", "LAST_MODIFIED"}};
    static constexpr Group DayPlanGroup{"<DAYPLAN>", "</DAYPLAN>", "<DESCRIPTION>", "</DESCRIPTION>"};
    static constexpr Group StickerGroup{"<STICKER>", "</STICKER>", "<TEXT>", "</TEXT>"};
    static constexpr Group NoteGroup{"<NOTE>", "</NOTE>", {}, {}};
    // Declared before m_contactGroup, whose views point into these arrays; members are built in
    // declaration order.
    const QByteArray m_contactBlock = contactBlockTag("<");
    const QByteArray m_contactBlockClosing = contactBlockTag("</");
    const Group m_contactGroup{"<CONTACT>", "</CONTACT>", m_contactBlock, m_contactBlockClosing};
    // The same first QStringList field that contactBlockTag() used, so the block tag and the list
    // it fills belong together.
    const ContactField* m_contactLines = [] {
        for (const ContactField& field : ContactFields) {
            if (std::holds_alternative<QStringList TAddress::*>(field.member))
                return &field;
        }
        return static_cast<const ContactField*>(nullptr);
    }();
};

DatabaseReader::DatabaseReader(const platform::RegionalFormats& formats, const platform::TextEncoding& encoding,
                               int currentYear)
    : m_encoding(encoding), m_formats(formats), m_currentYear(currentYear), m_values(formats, currentYear)
{
}

DatabaseValues DatabaseReader::readingForms(QIODevice& database, QString* notice) const
{
    // A sequential device can't seek back to where the scan began, so the regional forms are used
    // unread.
    if (database.isSequential())
        return m_values;
    const qint64 start = database.pos();
    DateForms::OrderFromDates dates;
    std::optional<platform::RegionalFormats> forms;
    // Only the dates' ASCII bytes count here, so the encoding need not be decided.
    DatabaseLineReader lines(database, true);
    bool beforeRecords = true;
    // The scan stops at the first recorded forms, once the order of the dates is known, or at the
    // end of the file.
    while (!forms && !dates.orderKnown() && !lines.atEnd()) {
        const QByteArrayView line = lines.ReadDatabaseLine();
        // Only comment lines before the first group can record forms. When recorded() gives
        // nothing, the scan goes on.
        if (beforeRecords && line.startsWith("<!--")) {
            forms = DateForms::recorded(line, m_formats);
            continue;
        }
        // Turns false at the first group marker and stays false.
        beforeRecords = beforeRecords && !equalsUpperAscii(line, "<DAYPLAN>") && !equalsUpperAscii(line, "<CONTACT>") &&
                        !equalsUpperAscii(line, "<STICKER>") && !equalsUpperAscii(line, "<NOTE>");
        for (const QByteArrayView tag : {QByteArrayView("START_DATE"), QByteArrayView("BIRTHDAY")}) {
            // The opening tag matches in any case and the closing tag only in upper case, as in
            // ExtractTagValue: "<start_date>X</START_DATE>" adds "X".
            if (line.size() > tag.size() + 2 && line[0] == '<' && line[tag.size() + 1] == '>' &&
                equalsUpperAscii(line.sliced(1, tag.size()), tag)) {
                QByteArrayView value = line.sliced(tag.size() + 2);
                if (value.endsWith('>') && value.chopped(1).endsWith(tag) &&
                    value.chopped(tag.size() + 1).endsWith("</"))
                    value.chop(tag.size() + 3);
                dates.add(value);
            }
        }
    }
    // Rewinds, so the Pass starts where this scan began.
    database.seek(start);
    // Recorded forms leave notice untouched.
    if (forms)
        return DatabaseValues(*forms, m_currentYear);
    const DateForms::OrderFromDates::Outcome outcome = dates.decide(m_formats);
    if (notice)
        *notice = outcome.notice;
    return DatabaseValues(outcome.formats, m_currentYear);
}

std::optional<LoadError> DatabaseReader::read(QIODevice& database, QIODevice& photos, QIODevice& notes,
                                              OrganizerData& data, std::vector<StickerRecord>& stickers,
                                              QString* notice, const Progress& progress) const
{
    try {
        // peek() leaves the bytes in the device, so a file without a BOM is read from its start.
        const QByteArray bom = database.peek(2);
        // FF FE means little-endian, FE FF means big-endian.
        if (bom == "\xFF\xFE" || bom == "\xFE\xFF") {
            QByteArray text = fromUtf16(database.readAll(), bom == "\xFF\xFE");
            // text is declared first, so it outlives the buffer that reads it.
            QBuffer decoded(&text);
            decoded.open(QIODevice::ReadOnly);
            const DatabaseValues values = readingForms(decoded, notice);
            Pass(*this, values, decoded, true, photos, notes, progress).run(data, stickers);
            return std::nullopt;
        }
        const DatabaseValues values = readingForms(database, notice);
        // false lets the line reader decide between UTF-8 and the legacy code page.
        Pass(*this, values, database, false, photos, notes, progress).run(data, stickers);
    } catch (const Stopped& stopped) {
        // data and stickers keep the records appended before the stop.
        return stopped.error;
    }
    return std::nullopt;
}
