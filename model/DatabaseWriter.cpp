#include "model/DatabaseWriter.h"

#include "model/SameStorage.h"
#include "platform/ErrorBox.h"

#include <QFileDevice>
#include <QImage>
#include <QStringEncoder>
#include <QtEndian>
#include <cstring>
#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif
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

} // namespace

// Collects bytes and hands them to the device in large pieces, raising when it refuses them.
// Text is encoded straight into the buffer: a saved database has a few million values, and a
// temporary string for each of them was most of the cost of saving.
class DatabaseWriter::Output
{
public:
    // copy, when given, receives every byte handed to the device.
    Output(QIODevice& device, const QString& name, QByteArray* copy = nullptr)
        : m_device(device), m_name(name), m_copy(copy)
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
        closeTag(tag);
        append("\r\n");
    }
    void block(QLatin1StringView tag, const QStringList& lines)
    {
        openTag(tag);
        append("\r\n");
        const QByteArray closing = "</" + QByteArray(tag.data(), tag.size()) + ">";
        for (const QString& text : lines) {
            for (QStringView part : QStringView(text).tokenize(u'\n')) {
                part = part.endsWith(u'\r') ? part.chopped(1) : part;
                const QStringView trimmed = trimmedControls(part);
                if (DatabaseValues::isClosingTagLine(trimmed, QLatin1StringView(closing))) {
                    append("\\");
                    line(trimmed);
                } else {
                    line(part);
                }
            }
        }
        closeTag(tag);
        append("\r\n");
    }
    // The photo as a plain 24-bit bottom-up bitmap file image, preceded by its size.
    void bitmap(const QImage& photo)
    {
        const QImage rgb = photo.convertToFormat(QImage::Format_RGB32);
        const int width = rgb.width();
        const int height = rgb.height();
        const qsizetype rowSize = (qsizetype(width) * 3 + 3) & ~qsizetype(3);
        constexpr int HeaderSize = 14 + 40;
        const quint32 fileSize = quint32(HeaderSize + rowSize * height);
        char header[4 + HeaderSize] = {};
        const auto put16 = [&header](int offset, quint16 value) {
            qToLittleEndian<quint16>(value, header + 4 + offset);
        };
        const auto put32 = [&header](int offset, quint32 value) {
            qToLittleEndian<quint32>(value, header + 4 + offset);
        };
        qToLittleEndian<quint32>(fileSize, header);
        header[4] = 'B';
        header[5] = 'M';
        put32(2, fileSize);
        put32(10, HeaderSize);
        put32(14, 40);
        put32(18, quint32(width));
        put32(22, quint32(height));
        put16(26, 1);
        put16(28, 24);
        put32(34, quint32(rowSize * height));
        put32(38, 2835); // 72 dots per inch
        put32(42, 2835);
        append(QByteArrayView(header, sizeof header));
        // A row wider than the buffer is made aside and handed over whole.
        QByteArray wideRow(rowSize > Capacity ? rowSize : 0, Qt::Uninitialized);
        for (int y = height - 1; y >= 0; --y) {
            char* const start = wideRow.isEmpty() ? grow(rowSize) : wideRow.data();
            char* row = start;
            const auto* pixels = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                *row++ = char(qBlue(pixels[x]));
                *row++ = char(qGreen(pixels[x]));
                *row++ = char(qRed(pixels[x]));
            }
            std::fill(row, start + rowSize, '\0');
            if (!wideRow.isEmpty())
                append(wideRow);
        }
    }
    void flush()
    {
        put(QByteArrayView(m_buffer.get(), m_size));
        m_size = 0;
        if (auto* file = qobject_cast<QFileDevice*>(&m_device); file && !file->flush())
            fail();
    }

private:
    static constexpr qsizetype Capacity = 1 << 18;

    void openTag(QLatin1StringView tag)
    {
        append("<");
        append(QByteArrayView(tag.data(), tag.size()));
        append(">");
    }
    void closeTag(QLatin1StringView tag)
    {
        append("</");
        append(QByteArrayView(tag.data(), tag.size()));
        append(">");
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
    void room(qsizetype size)
    {
        if (m_size + size > Capacity)
            flush();
    }
    // Makes `size` more bytes at the end of the buffer and returns where they start.
    char* grow(qsizetype size)
    {
        room(size);
        char* start = m_buffer.get() + m_size;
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
        if (m_copy)
            m_copy->append(bytes);
        startWriteBack(bytes.size());
    }
    // The disk starts on each piece while the next one is made, so the flush before the commit
    // finds little left to write. Only a hint: the flush still reports any failure.
    void startWriteBack(qsizetype size)
    {
#ifdef Q_OS_LINUX
        if (auto* file = qobject_cast<QFileDevice*>(&m_device); file && file->handle() >= 0 && size > 0)
            ::sync_file_range(file->handle(), m_handedOver, size, SYNC_FILE_RANGE_WRITE);
#endif
        m_handedOver += size;
    }
    [[noreturn]] void fail() const
    {
        throw platform::OrganizerError(QStringLiteral("Writing \"%1\" failed: %2").arg(m_name, m_device.errorString()));
    }

    QIODevice& m_device;
    QString m_name;
    // Allocated once: refilling a freed buffer faulted its pages in again at every flush.
    std::unique_ptr<char[]> m_buffer = std::make_unique_for_overwrite<char[]>(Capacity);
    qsizetype m_size = 0;
    qint64 m_handedOver = 0; // bytes given to the device so far
    QByteArray* m_copy;
};

namespace {

using ContactText = std::pair<const char*, QString TAddress::*>;
// The text fields between the birthday and the notes, in the order of the file.
const ContactText ContactTexts[] = {
    {"ADDRESS", &TAddress::Address},
    {"CITY", &TAddress::City},
    {"STATE", &TAddress::State},
    {"ZIP", &TAddress::Zip},
    {"HOMEPHONE", &TAddress::HomePhone},
    {"MOBILEPHONE", &TAddress::MobilePhone},
    {"EMAIL1", &TAddress::EMail1},
    {"EMAIL2", &TAddress::EMail2},
    {"EMAIL3", &TAddress::EMail3},
    {"EMAIL4", &TAddress::EMail4},
    {"WEB", &TAddress::WEB},
    {"WORKADDRESS", &TAddress::WorkAddress},
    {"WORKPHONE", &TAddress::WorkPhone},
    {"WORKFAX", &TAddress::WorkFax},
    {"COMPANY", &TAddress::Company},
    {"PROFESSION", &TAddress::Profession},
    {"WORKEMAIL", &TAddress::WorkEMail},
    {"WORKSITE", &TAddress::WorkSite},
    {"NETADDR", &TAddress::NetAddr},
};

// Whether two records give the same lines: every value written is the same, found by storage.
bool sameLines(const TDayPlan& a, const TDayPlan& b)
{
    return sameStorage(a.Caption, b.Caption) && a.StartDate.value == b.StartDate.value &&
           a.StartTime.value == b.StartTime.value && a.EndTime.value == b.EndTime.value &&
           sameStorage(a.Description, b.Description) && a.Completed == b.Completed && a.Color == b.Color;
}

bool sameLines(const TAddress& a, const TAddress& b)
{
    for (QString TAddress::*field : {&TAddress::FirstName, &TAddress::LastName, &TAddress::NickName}) {
        if (!sameStorage(a.*field, b.*field))
            return false;
    }
    for (const auto& [tag, field] : ContactTexts) {
        if (!sameStorage(a.*field, b.*field))
            return false;
    }
    return a.Birthday.value == b.Birthday.value && sameStorage(a.Notes, b.Notes) && a.Remind == b.Remind &&
           a.Photo.has_value() == b.Photo.has_value();
}

bool sameLines(const TNote& a, const TNote& b)
{
    return a.ImageIndex == b.ImageIndex && sameStorage(a.Caption, b.Caption) && sameStorage(a.Category, b.Category) &&
           a.Content.size() == b.Content.size();
}

} // namespace

template <typename Record, typename Write>
void DatabaseWriter::writeRecords(Output& out, const OrganizerData& data, const Previous* previous,
                                  RecordList<Record> OrganizerData::*list, std::vector<qint64> Text::*bounds,
                                  std::vector<qint64>& written, const Write& write)
{
    const RecordList<Record>& records = data.*list;
    const RecordList<Record>* before = previous ? &(previous->data.*list) : nullptr;
    const std::vector<qint64>* oldBounds = previous ? &(previous->text.*bounds) : nullptr;
    if (before && oldBounds->size() != std::size_t(before->count()) + 1)
        before = nullptr;
    written.reserve(std::size_t(records.count()) + 1);
    int j = 0; // the record written last time at this place
    for (const auto& record : records) {
        written.push_back(out.position());
        if (before) {
            // A record removed since is stepped over, so the ones after it still match.
            if (j + 1 < before->count() && !sameLines(*record, before->at(j)) && sameLines(*record, before->at(j + 1)))
                ++j;
            if (j < before->count() && sameLines(*record, before->at(j))) {
                const qint64 begin = (*oldBounds)[std::size_t(j)];
                const qint64 end = (*oldBounds)[std::size_t(j) + 1];
                out.append(QByteArrayView(previous->text.bytes).sliced(begin, end - begin));
                ++j;
                continue;
            }
        }
        write(*record);
        ++j;
    }
    written.push_back(out.position());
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
                           QIODevice* photos, QIODevice* notes, const Previous* previous, Text* written) const
{
    const DatabaseValues values(m_formats, 0);
    Text text;
    if (written) {
        // The memory of written's bytes, if any, is reused.
        text.bytes = std::move(written->bytes);
        text.bytes.resize(0);
        text.bytes.reserve(previous ? previous->text.bytes.size() + (1 << 16) : 0);
    }
    Output out(database, QStringLiteral("Database.dat"), written ? &text.bytes : nullptr);
    std::optional<Output> photoOut;
    std::optional<Output> notesOut;
    if (photos)
        photoOut.emplace(*photos, QStringLiteral("Photo.dat"));
    if (notes)
        notesOut.emplace(*notes, QStringLiteral("Notes.dat"));

    out.line(QLatin1StringView("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"));
    out.line(QLatin1StringView(""));
    out.line(QStringLiteral("<!-- Created by Qov Organizer (") + m_makerHomePage + QStringLiteral(") -->"));
    out.line(QLatin1StringView(""));
    out.line(QLatin1StringView("<ORGANIZER>"));

    const auto writePlan = [&](const TDayPlan& plan) {
        out.line(QLatin1StringView("<DAYPLAN>"));
        out.element(QLatin1StringView("CAPTION"), plan.Caption);
        out.element(QLatin1StringView("START_DATE"), values.writeDate(plan.StartDate));
        out.element(QLatin1StringView("START_TIME"), values.writeTime(plan.StartTime));
        out.element(QLatin1StringView("END_TIME"), values.writeTime(plan.EndTime));
        out.block(QLatin1StringView("DESCRIPTION"), plan.Description);
        out.element(QLatin1StringView("COMPLETED"), DatabaseValues::writeBoolean(plan.Completed));
        out.element(QLatin1StringView("COLOR"), DatabaseValues::writeColour(plan.Color));
        out.line(QLatin1StringView("</DAYPLAN>"));
    };
    writeRecords(out, data, previous, &OrganizerData::DayPlanList, &Text::plans, text.plans, writePlan);

    const auto writeContact = [&](const TAddress& c) {
        out.line(QLatin1StringView("<CONTACT>"));
        out.element(QLatin1StringView("FIRSTNAME"), c.FirstName);
        out.element(QLatin1StringView("LASTNAME"), c.LastName);
        out.element(QLatin1StringView("NICKNAME"), c.NickName);
        out.element(QLatin1StringView("BIRTHDAY"), values.writeDate(c.Birthday));
        for (const auto& [tag, field] : ContactTexts)
            out.element(QLatin1StringView(tag), c.*field);
        out.block(QLatin1StringView("NOTES"), c.Notes);
        out.element(QLatin1StringView("REMIND"), DatabaseValues::writeBoolean(c.Remind));
        out.element(QLatin1StringView("HAVEPHOTO"), DatabaseValues::writeBoolean(c.Photo.has_value()));
        out.line(QLatin1StringView("</CONTACT>"));
    };
    writeRecords(out, data, previous, &OrganizerData::AddressList, &Text::contacts, text.contacts, writeContact);
    for (const auto& contact : data.AddressList) {
        if (contact->Photo && photoOut)
            photoOut->bitmap(*contact->Photo);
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
    writeRecords(out, data, previous, &OrganizerData::NoteList, &Text::notes, text.notes, writeNote);
    for (const auto& note : data.NoteList) {
        if (notesOut)
            notesOut->append(note->Content);
    }

    out.line(QLatin1StringView("</ORGANIZER>"));
    out.flush();
    for (std::optional<Output>* binary : {&photoOut, &notesOut}) {
        if (*binary)
            (*binary)->flush();
    }
    if (written)
        *written = std::move(text);
}
