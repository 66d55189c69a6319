#include "model/DatabaseWriter.h"

#include "model/ContactFields.h"
#include "model/DateForms.h"
#include "model/SameStorage.h"
#include "platform/ErrorBox.h"

#include <QFileDevice>
#include <QHash>
#include <QStringEncoder>
#include <QVarLengthArray>
#include <QtEndian>
#include <cstring>
#ifdef Q_OS_LINUX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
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

    qint64 position() const { return m_handedOver + m_size; }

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
    // size bytes of file from at: a run of a buffer or more is copied by the system from file to
    // file where it can (the bytes never pass through this program). The rest, and runs between
    // records made afresh, for which a system copy each would cost more calls than the bytes it
    // saves, come through a window on the file. Bytes in a legacy code page are made UTF-8 on
    // the way, a third of the buffer at a time, whose UTF-8 fills it at most.
    void appendFrom(QIODevice& file, qint64 at, qint64 size, const platform::TextEncoding* legacy)
    {
        if (!legacy && size >= Capacity) {
            const qint64 copied = copyBetweenFiles(file, at, size);
            at += copied;
            size -= copied;
        }
        while (size > 0) {
            const qsizetype piece = qsizetype(std::min<qint64>(size, legacy ? Capacity / 3 : Capacity));
            const QByteArrayView bytes = m_window.bytes(file, at, piece, [&] { failReading(file); });
            if (legacy) {
                char* out = grow(3 * piece);
                m_size -= 3 * piece - (legacy->legacyToUtf8(bytes.data(), piece, out) - out);
            } else {
                append(bytes);
            }
            at += piece;
            size -= piece;
        }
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

    // The bytes of a file read last, a buffer's worth from where a run asked for them began.
    class Window
    {
    public:
        template <typename Fail> QByteArrayView bytes(QIODevice& file, qint64 at, qint64 size, const Fail& fail)
        {
            if (m_file != &file || at < m_start || at + size > m_start + m_size) {
                if (!m_data)
                    m_data = std::make_unique_for_overwrite<char[]>(Capacity);
                m_file = &file;
                m_start = at;
                m_size = 0;
                // Read on from where the last window ended without asking the system to seek.
                if (file.pos() != at && !file.seek(at))
                    fail();
                while (m_size < Capacity) {
                    const qint64 got = file.read(m_data.get() + m_size, Capacity - m_size);
                    if (got < 0)
                        fail();
                    if (got == 0)
                        break;
                    m_size += qsizetype(got);
                }
                if (size > m_size) // the file ends before the lines it should hold
                    fail();
            }
            return QByteArrayView(m_data.get() + (at - m_start), size);
        }

    private:
        const QIODevice* m_file = nullptr;
        qint64 m_start = 0;
        qsizetype m_size = 0;
        std::unique_ptr<char[]> m_data;
    };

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
    // Copies what it can of size bytes of file from at to the end of the device, inside the
    // system, and returns how much that was: none where files can't be copied that way.
    qint64 copyBetweenFiles(QIODevice& file, qint64 at, qint64 size)
    {
#ifdef Q_OS_LINUX
        auto* in = qobject_cast<QFileDevice*>(&file);
        auto* out = qobject_cast<QFileDevice*>(&m_device);
        if (!m_copyBetweenFiles || !in || !out || in->handle() < 0 || out->handle() < 0)
            return 0;
        flush();
        loff_t from = at;
        loff_t to = m_handedOver;
        qint64 done = 0;
        while (done < size) {
            const ssize_t got = ::copy_file_range(in->handle(), &from, out->handle(), &to, size_t(size - done), 0);
            if (got > 0) {
                done += got;
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got == 0) // the file ends before the lines it should hold
                failReading(file);
            if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL)
                throw platform::OrganizerError(QStringLiteral("Copying the unchanged lines of \"%1\" failed: %2")
                                                   .arg(m_name, QString::fromLocal8Bit(std::strerror(errno))));
            m_copyBetweenFiles = false; // this pair of files takes the reading path from here on
            break;
        }
        // The device writes on where the copy ended.
        if (done > 0 && !out->seek(to))
            fail();
        startWriteBack(done);
        return done;
#else
        Q_UNUSED(file);
        Q_UNUSED(at);
        Q_UNUSED(size);
        return 0;
#endif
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
    [[noreturn]] void failReading(const QIODevice& file) const
    {
        throw platform::OrganizerError(
            QStringLiteral("Reading \"%1\" for its unchanged lines failed: %2").arg(m_name, file.errorString()));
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
    bool m_copyBetweenFiles = true;
    Window m_window;
};

namespace {

// Whether two records give the same lines: every value written is the same, found by storage.
bool sameLines(const TDayPlan& a, const TDayPlan& b)
{
    return sameStorage(a.Caption, b.Caption) && a.StartDate.value == b.StartDate.value &&
           a.StartTime.value == b.StartTime.value && a.EndTime.value == b.EndTime.value &&
           sameStorage(a.Description, b.Description) && a.Completed == b.Completed && a.Color == b.Color;
}

bool sameLines(const TAddress& a, const TAddress& b)
{
    for (const ContactField& field : ContactFields) {
        const bool same = std::visit(
            [&](auto member) {
                const auto& x = a.*member;
                const auto& y = b.*member;
                using Field = std::remove_cvref_t<decltype(x)>;
                if constexpr (std::is_same_v<Field, QString> || std::is_same_v<Field, QStringList>)
                    return sameStorage(x, y);
                else if constexpr (std::is_same_v<Field, TDateTime>)
                    return x.value == y.value;
                else if constexpr (std::is_same_v<Field, bool>)
                    return x == y;
                else
                    return x.has_value() == y.has_value(); // the photo's bytes go to "Photo.dat"
            },
            field.member);
        if (!same)
            return false;
    }
    return true;
}

bool sameLines(const TNote& a, const TNote& b)
{
    return a.ImageIndex == b.ImageIndex && sameStorage(a.Caption, b.Caption) && sameStorage(a.Category, b.Category) &&
           a.Content.size() == b.Content.size();
}

} // namespace

template <typename Record, typename Write>
void DatabaseWriter::writeRecords(Output& out, const OrganizerData& data, const Previous* previous,
                                  RecordList<Record> OrganizerData::*list,
                                  std::vector<RecordLines::Range> RecordLines::*ranges, RecordLines& written,
                                  const Write& write)
{
    const RecordList<Record>& records = data.*list;
    const RecordList<Record>* before = previous ? &(previous->data.*list) : nullptr;
    const std::vector<RecordLines::Range>* oldRanges = previous ? &(previous->lines.*ranges) : nullptr;
    if (before && oldRanges->size() != std::size_t(before->count()))
        before = nullptr;
    std::vector<RecordLines::Range>& newRanges = written.*ranges;
    newRanges.reserve(std::size_t(records.count()));
    const qint64 oldSize = previous ? previous->file.size() : 0;
    const platform::TextEncoding* legacy = previous && previous->lines.legacy ? &*previous->lines.legacy : nullptr;
    // Lines copied one after the other from one piece of the old text are copied at once.
    RecordLines::Range run{0, 0};
    const auto copyRun = [&] {
        out.appendFrom(previous->file, run.begin, run.end - run.begin, nullptr);
        run = {0, 0};
    };
    // A record still shared with the one written last time is that record, unchanged.
    const auto same = [&](int i, int j) {
        return records.shares(i, *before, j) || sameLines(records.at(i), before->at(j));
    };
    int j = 0; // the record written or read last time at this place
    for (int i = 0; i < records.count(); ++i) {
        if (before) {
            // A record removed since is stepped over, so the ones after it still match.
            if (j + 1 < before->count() && !same(i, j) && same(i, j + 1))
                ++j;
            const RecordLines::Range* old = j < before->count() ? &(*oldRanges)[std::size_t(j)] : nullptr;
            if (old && old->known() && old->end <= oldSize && same(i, j)) {
                if (legacy) {
                    // Made UTF-8 record by record: where each one ends is known only once it is.
                    const qint64 begin = out.position();
                    out.appendFrom(previous->file, old->begin, old->end - old->begin, legacy);
                    newRanges.push_back({begin, out.position()});
                } else {
                    if (run.end != old->begin || run.begin == run.end) {
                        if (run.begin != run.end)
                            copyRun();
                        run.begin = old->begin;
                    }
                    run.end = old->end;
                    const qint64 end = out.position() + (run.end - run.begin);
                    newRanges.push_back({end - (old->end - old->begin), end});
                }
                ++j;
                continue;
            }
        }
        if (run.begin != run.end)
            copyRun();
        const qint64 begin = out.position();
        write(records.at(i));
        newRanges.push_back({begin, out.position()});
        ++j;
    }
    if (run.begin != run.end)
        copyRun();
}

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
                           QIODevice* photos, QIODevice* notes, const Previous* previous, RecordLines* written) const
{
    const DatabaseValues valueForms(m_formats, 0);
    RepeatedValues values(valueForms);
    RecordLines own;
    RecordLines& lines = written ? *written : own;
    for (std::vector<RecordLines::Range>* list : {&lines.plans, &lines.contacts, &lines.notes})
        list->clear(); // its memory is kept
    lines.legacy.reset();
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

    const auto writePlan = [&](const TDayPlan& plan) {
        out.line(QLatin1StringView("<DAYPLAN>"));
        out.element(QLatin1StringView("CAPTION"), plan.Caption);
        out.element(QLatin1StringView("START_DATE"), values.date(plan.StartDate));
        out.element(QLatin1StringView("START_TIME"), values.time(plan.StartTime));
        out.element(QLatin1StringView("END_TIME"), values.time(plan.EndTime));
        out.block(QLatin1StringView("DESCRIPTION"), plan.Description);
        out.element(QLatin1StringView("COMPLETED"), DatabaseValues::writeBoolean(plan.Completed));
        out.element(QLatin1StringView("COLOR"), values.colour(plan.Color));
        out.line(QLatin1StringView("</DAYPLAN>"));
    };
    writeRecords(out, data, previous, &OrganizerData::DayPlanList, &RecordLines::plans, lines, writePlan);

    const auto writeContact = [&](const TAddress& c) {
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
        out.line(QLatin1StringView("</CONTACT>"));
    };
    writeRecords(out, data, previous, &OrganizerData::AddressList, &RecordLines::contacts, lines, writeContact);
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
        out.line(QLatin1StringView("</STICKER>"));
    }

    const auto writeNote = [&](const TNote& note) {
        out.line(QLatin1StringView("<NOTE>"));
        out.element(QLatin1StringView("IMAGEINDEX"), DatabaseValues::writeInteger(note.ImageIndex));
        out.element(QLatin1StringView("CAPTION"), note.Caption);
        out.element(QLatin1StringView("CATEGORY"), note.Category);
        out.element(QLatin1StringView("NOTESIZE"), DatabaseValues::writeInteger(qint32(note.Content.size())));
        out.line(QLatin1StringView("</NOTE>"));
    };
    writeRecords(out, data, previous, &OrganizerData::NoteList, &RecordLines::notes, lines, writeNote);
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
