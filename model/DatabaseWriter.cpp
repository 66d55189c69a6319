#include "model/DatabaseWriter.h"

#include "model/ContactFields.h"
#include "model/DateForms.h"
#include "platform/ErrorBox.h"

#include <QFileDevice>
#include <QHash>
#include <QStringEncoder>
#include <QVarLengthArray>
#include <QtEndian>
#include <cstring>
#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif
#include <bit>
#include <memory>
#include <optional>

namespace {

// What the reader keeps of a line: every character of code 32 or less goes from both ends.
QStringView trimmedControls(QStringView text)
{
    while (!text.isEmpty() && text.front().unicode() <= 32)
        text = text.mid(1);
    while (!text.isEmpty() && text.back().unicode() <= 32)
        text.chop(1);
    return text;
}

// Dates, times and colours repeat from record to record: each one is formatted once per save.
class RepeatedValues
{
public:
    explicit RepeatedValues(const DatabaseValues& values) : m_values(values) {}

    // Each text stays valid until the next call.
    const QString& date(platform::TDateTime value)
    {
        return find(m_dates, value.day(), [&] { return m_values.writeDate(value); });
    }
    const QString& time(platform::TDateTime value)
    {
        // Keyed by the value itself, which is cheaper to take than its time of day.
        return find(m_times, std::bit_cast<qint64>(value.value), [&] { return m_values.writeTime(value); });
    }
    const QString& colour(platform::TColor value)
    {
        return find(m_colours, qint64(value), [&] { return DatabaseValues::writeColour(value); });
    }
    // Records changed together share their moment.
    const QString& stamp(const QDateTime& value)
    {
        return find(m_stamps, value.toSecsSinceEpoch(), [&] { return DatabaseValues::writeStamp(value); });
    }

private:
    // Bounded: values that are all different cost little more than formatting each one.
    static constexpr qsizetype Most = 4096;

    template <typename Make> static const QString& find(QHash<qint64, QString>& known, qint64 key, const Make& make)
    {
        if (const auto at = known.constFind(key); at != known.cend())
            return *at;
        if (known.size() >= Most)
            known.clear();
        return *known.insert(key, make());
    }

    const DatabaseValues& m_values;
    QHash<qint64, QString> m_dates;
    QHash<qint64, QString> m_times;
    QHash<qint64, QString> m_colours;
    QHash<qint64, QString> m_stamps;
};

} // namespace

// Collects bytes and hands them to the device in large pieces, raising when it refuses them.
// Text is encoded straight into the buffer: a saved database has a few million values, and a
// temporary string for each of them was most of the cost of saving.
class DatabaseWriter::Output
{
public:
    Output(QIODevice& device, const QString& name)
        : m_device(device), m_name(name), m_data(std::make_unique_for_overwrite<char[]>(Capacity))
    {
    }

    void append(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return; // an empty view may carry no address, which memcpy must not be given
        if (bytes.size() > Capacity) {
            flush();
            put(bytes);
            return;
        }
        std::memcpy(grow(bytes.size()), bytes.data(), size_t(bytes.size()));
    }
    void line(QLatin1StringView text)
    {
        append(QByteArrayView(text.data(), text.size()));
        append("\r\n");
    }
    void line(QStringView text)
    {
        appendText(text);
        append("\r\n");
    }
    // A single-line value must stay on its line: a line break inside it would end the element
    // early, so each one is written as a space.
    void element(QLatin1StringView tag, QStringView value)
    {
        openTag(tag);
        for (qsizetype start = 0; start <= value.size();) {
            qsizetype end = start;
            while (end < value.size() && value[end] != u'\r' && value[end] != u'\n')
                ++end;
            appendText(value.mid(start, end - start));
            if (end == value.size())
                break;
            append(" ");
            start = end + (value.mid(end).startsWith(u"\r\n") ? 2 : 1);
        }
        closeTagLine(tag);
    }
    void block(QLatin1StringView tag, const QStringList& lines)
    {
        openTag(tag, "\r\n");
        QVarLengthArray<char, 64> closing; // built without a heap block for every record
        closing.append("</", 2);
        closing.append(tag.data(), tag.size());
        closing.append('>');
        for (const QString& text : lines) {
            for (QStringView part : QStringView(text).tokenize(u'\n')) {
                part = part.endsWith(u'\r') ? part.chopped(1) : part;
                const QStringView trimmed = trimmedControls(part);
                if (DatabaseValues::isClosingTagLine(trimmed, QLatin1StringView(closing.data(), closing.size()))) {
                    append("\\");
                    line(trimmed);
                } else {
                    line(part);
                }
            }
        }
        closeTagLine(tag);
    }
    // The elements every group may have, written only when they hold something, after the
    // group's own ones: the earlier program skips them and every other line stays as it was.
    template <typename Record> void identity(const Record& record, RepeatedValues& values)
    {
        if (!record.UID.isEmpty())
            element(QLatin1StringView("UID"), record.UID);
        if (record.LastModified.isValid())
            element(QLatin1StringView("LAST_MODIFIED"), values.stamp(record.LastModified));
    }
    // The stored bytes of a photo, preceded by their size.
    void photo(const StoredPhoto& stored)
    {
        char size[4];
        qToLittleEndian<quint32>(quint32(stored.bytes().size()), size);
        append(QByteArrayView(size, sizeof size));
        append(stored.bytes());
    }
    void flush()
    {
        put(QByteArrayView(m_data.get(), m_size));
        m_size = 0;
        if (auto* file = qobject_cast<QFileDevice*>(&m_device); file && !file->flush())
            fail();
    }
    // Hands over what is left.
    void finish() { flush(); }

private:
    // Every piece is a system call or two, which cost more than the memory of larger pieces.
    static constexpr qsizetype Capacity = 1 << 20;
    static constexpr qint64 WriteBackStep = 4 << 20;

    // "<tag>" and then after, each tag made in one piece: a save writes a few million of them.
    void openTag(QLatin1StringView tag, QByteArrayView after = {})
    {
        char* out = grow(tag.size() + 2 + after.size());
        *out++ = '<';
        std::memcpy(out, tag.data(), size_t(tag.size()));
        out += tag.size();
        *out++ = '>';
        if (!after.isEmpty())
            std::memcpy(out, after.data(), size_t(after.size()));
    }
    // "</tag>" and the line's end.
    void closeTagLine(QLatin1StringView tag)
    {
        char* out = grow(tag.size() + 5);
        *out++ = '<';
        *out++ = '/';
        std::memcpy(out, tag.data(), size_t(tag.size()));
        std::memcpy(out + tag.size(), ">\r\n", 3);
    }
    void appendText(QStringView text)
    {
        QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        const qsizetype needed = encoder.requiredSpace(text.size());
        if (needed > Capacity) {
            append(text.toUtf8());
            return;
        }
        char* out = grow(needed);
        m_size -= needed - (encoder.appendToBuffer(out, text) - out);
    }
    // Makes `size` more bytes at the end of the buffer and returns where they start; size is
    // at most Capacity.
    char* grow(qsizetype size)
    {
        if (m_size + size > Capacity)
            flush();
        char* start = m_data.get() + m_size;
        m_size += size;
        return start;
    }
    // A short write is retried, so that a full disk reports its own error rather than none.
    void put(QByteArrayView bytes)
    {
        for (qsizetype done = 0; done < bytes.size();) {
            const qint64 written = m_device.write(bytes.data() + done, bytes.size() - done);
            if (written <= 0)
                fail();
            done += written;
        }
        startWriteBack(bytes.size());
    }
    // The disk starts on what was handed over, a few pieces at a time, while the next ones are
    // made, so the flush before the commit finds little left to write; a call for every piece
    // cost more than it saved. Only a hint: the flush still reports any failure.
    void startWriteBack(qsizetype size)
    {
        m_handedOver += size;
#ifdef Q_OS_LINUX
        auto* file = qobject_cast<QFileDevice*>(&m_device);
        if (file && file->handle() >= 0 && m_handedOver - m_hinted >= WriteBackStep) {
            ::sync_file_range(file->handle(), m_hinted, m_handedOver - m_hinted, SYNC_FILE_RANGE_WRITE);
            m_hinted = m_handedOver;
        }
#endif
    }
    [[noreturn]] void fail() const
    {
        throw platform::OrganizerError(QStringLiteral("Writing \"%1\" failed: %2").arg(m_name, m_device.errorString()));
    }

    QIODevice& m_device;
    QString m_name;
    // Allocated once: refilling a freed buffer faulted its pages in again at every flush.
    std::unique_ptr<char[]> m_data;
    qsizetype m_size = 0;    // the bytes not yet handed over
    qint64 m_handedOver = 0; // bytes given to the device so far
    qint64 m_hinted = 0;     // bytes the disk was asked to start on
};

DatabaseWriter::DatabaseWriter(const platform::RegionalFormats& formats, const QString& makerHomePage)
    : m_formats(formats), m_makerHomePage(makerHomePage)
{
}

void DatabaseWriter::write(const OrganizerData& data, const std::vector<StickerRecord>& stickers, QIODevice& database,
                           QIODevice& photos, QIODevice& notes) const
{
    write(data, stickers, database, &photos, &notes);
}

void DatabaseWriter::write(const OrganizerData& data, const std::vector<StickerRecord>& stickers, QIODevice& database,
                           QIODevice* photos, QIODevice* notes) const
{
    const DatabaseValues valueForms(m_formats, 0);
    RepeatedValues values(valueForms);
    Output out(database, QStringLiteral("Database.dat"));
    std::optional<Output> photoOut;
    std::optional<Output> notesOut;
    if (photos)
        photoOut.emplace(*photos, QStringLiteral("Photo.dat"));
    if (notes)
        notesOut.emplace(*notes, QStringLiteral("Notes.dat"));

    out.line(QLatin1StringView("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"));
    out.line(QLatin1StringView(""));
    // The forms of the dates and times go with them, so another locale reads them as written.
    out.line(DateForms::headerComment(m_makerHomePage, m_formats));
    out.line(QLatin1StringView(""));
    out.line(QLatin1StringView("<ORGANIZER>"));

    for (const TDayPlan& plan : data.DayPlanList) {
        out.line(QLatin1StringView("<DAYPLAN>"));
        out.element(QLatin1StringView("CAPTION"), plan.Caption);
        out.element(QLatin1StringView("START_DATE"), values.date(plan.StartDate));
        out.element(QLatin1StringView("START_TIME"), values.time(plan.StartTime));
        out.element(QLatin1StringView("END_TIME"), values.time(plan.EndTime));
        out.block(QLatin1StringView("DESCRIPTION"), plan.Description);
        out.element(QLatin1StringView("COMPLETED"), DatabaseValues::writeBoolean(plan.Completed));
        out.element(QLatin1StringView("COLOR"), values.colour(plan.Color));
        out.identity(plan, values);
        if (plan.Alarm != TDayPlan::NoAlarm)
            out.element(QLatin1StringView("ALARM"), DatabaseValues::writeInteger(plan.Alarm));
        if (!plan.RRule.isEmpty())
            out.element(QLatin1StringView("RRULE"), plan.RRule);
        if (!plan.ExDates.isEmpty())
            out.element(QLatin1StringView("EXDATE"), DatabaseValues::writeDates(plan.ExDates));
        if (!plan.DoneDates.isEmpty())
            out.element(QLatin1StringView("DONE_DATES"), DatabaseValues::writeDates(plan.DoneDates));
        out.line(QLatin1StringView("</DAYPLAN>"));
    }

    for (const TAddress& c : data.AddressList) {
        out.line(QLatin1StringView("<CONTACT>"));
        for (const ContactField& field : ContactFields) {
            const QLatin1StringView tag(field.tag);
            std::visit(
                [&](auto member) {
                    const auto& value = c.*member;
                    using Field = std::remove_cvref_t<decltype(value)>;
                    if constexpr (std::is_same_v<Field, QString>)
                        out.element(tag, value);
                    else if constexpr (std::is_same_v<Field, TDateTime>)
                        out.element(tag, values.date(value));
                    else if constexpr (std::is_same_v<Field, QStringList>)
                        out.block(tag, value);
                    else if constexpr (std::is_same_v<Field, bool>)
                        out.element(tag, DatabaseValues::writeBoolean(value));
                    else
                        out.element(tag, DatabaseValues::writeBoolean(value.has_value()));
                },
                field.member);
        }
        out.identity(c, values);
        out.line(QLatin1StringView("</CONTACT>"));
    }
    for (const auto& contact : data.AddressList) {
        if (contact.Photo && photoOut)
            photoOut->photo(*contact.Photo); // the bytes as they were read or imported
    }

    for (const StickerRecord& sticker : stickers) {
        out.line(QLatin1StringView("<STICKER>"));
        out.element(QLatin1StringView("CAPTION"), sticker.Caption);
        out.block(QLatin1StringView("TEXT"), sticker.Text);
        out.element(QLatin1StringView("LEFT"), DatabaseValues::writeInteger(sticker.Left));
        out.element(QLatin1StringView("TOP"), DatabaseValues::writeInteger(sticker.Top));
        out.element(QLatin1StringView("WIDTH"), DatabaseValues::writeInteger(sticker.Width));
        out.element(QLatin1StringView("HEIGHT"), DatabaseValues::writeInteger(sticker.Height));
        out.element(QLatin1StringView("COLOR"), DatabaseValues::writeColour(sticker.Color));
        out.identity(sticker, values);
        out.line(QLatin1StringView("</STICKER>"));
    }

    for (const TNote& note : data.NoteList) {
        out.line(QLatin1StringView("<NOTE>"));
        out.element(QLatin1StringView("IMAGEINDEX"), DatabaseValues::writeInteger(note.ImageIndex));
        out.element(QLatin1StringView("CAPTION"), note.Caption);
        out.element(QLatin1StringView("CATEGORY"), note.Category);
        out.element(QLatin1StringView("NOTESIZE"), DatabaseValues::writeInteger(qint32(note.Content.size())));
        out.identity(note, values);
        out.line(QLatin1StringView("</NOTE>"));
    }
    for (const auto& note : data.NoteList) {
        if (notesOut)
            notesOut->append(note.Content);
    }

    out.line(QLatin1StringView("</ORGANIZER>"));
    out.finish();
    for (std::optional<Output>* binary : {&photoOut, &notesOut}) {
        if (*binary)
            (*binary)->finish();
    }
}
