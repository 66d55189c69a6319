#include "model/DatabaseWriter.h"

#include "platform/ErrorBox.h"

#include <QFileDevice>
#include <QImage>
#include <QStringEncoder>
#include <QtEndian>
#include <cstring>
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
    Output(QIODevice& device, const QString& name) : m_device(device), m_name(name) {}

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
    const DatabaseValues values(m_formats, 0);
    Output text(database, QStringLiteral("Database.dat"));
    std::optional<Output> photoOut;
    std::optional<Output> notesOut;
    if (photos)
        photoOut.emplace(*photos, QStringLiteral("Photo.dat"));
    if (notes)
        notesOut.emplace(*notes, QStringLiteral("Notes.dat"));

    text.line(QLatin1StringView("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"));
    text.line(QLatin1StringView(""));
    text.line(QStringLiteral("<!-- Created by Qov Organizer (") + m_makerHomePage + QStringLiteral(") -->"));
    text.line(QLatin1StringView(""));
    text.line(QLatin1StringView("<ORGANIZER>"));

    for (const auto& plan : data.DayPlanList) {
        text.line(QLatin1StringView("<DAYPLAN>"));
        text.element(QLatin1StringView("CAPTION"), plan->Caption);
        text.element(QLatin1StringView("START_DATE"), values.writeDate(plan->StartDate));
        text.element(QLatin1StringView("START_TIME"), values.writeTime(plan->StartTime));
        text.element(QLatin1StringView("END_TIME"), values.writeTime(plan->EndTime));
        text.block(QLatin1StringView("DESCRIPTION"), plan->Description);
        text.element(QLatin1StringView("COMPLETED"), DatabaseValues::writeBoolean(plan->Completed));
        text.element(QLatin1StringView("COLOR"), DatabaseValues::writeColour(plan->Color));
        text.line(QLatin1StringView("</DAYPLAN>"));
    }

    for (const auto& contact : data.AddressList) {
        const TAddress& c = *contact;
        text.line(QLatin1StringView("<CONTACT>"));
        text.element(QLatin1StringView("FIRSTNAME"), c.FirstName);
        text.element(QLatin1StringView("LASTNAME"), c.LastName);
        text.element(QLatin1StringView("NICKNAME"), c.NickName);
        text.element(QLatin1StringView("BIRTHDAY"), values.writeDate(c.Birthday));
        const std::pair<const char*, const QString*> fields[] = {
            {"ADDRESS", &c.Address},
            {"CITY", &c.City},
            {"STATE", &c.State},
            {"ZIP", &c.Zip},
            {"HOMEPHONE", &c.HomePhone},
            {"MOBILEPHONE", &c.MobilePhone},
            {"EMAIL1", &c.EMail1},
            {"EMAIL2", &c.EMail2},
            {"EMAIL3", &c.EMail3},
            {"EMAIL4", &c.EMail4},
            {"WEB", &c.WEB},
            {"WORKADDRESS", &c.WorkAddress},
            {"WORKPHONE", &c.WorkPhone},
            {"WORKFAX", &c.WorkFax},
            {"COMPANY", &c.Company},
            {"PROFESSION", &c.Profession},
            {"WORKEMAIL", &c.WorkEMail},
            {"WORKSITE", &c.WorkSite},
            {"NETADDR", &c.NetAddr},
        };
        for (const auto& [tag, value] : fields)
            text.element(QLatin1StringView(tag), *value);
        text.block(QLatin1StringView("NOTES"), c.Notes);
        text.element(QLatin1StringView("REMIND"), DatabaseValues::writeBoolean(c.Remind));
        text.element(QLatin1StringView("HAVEPHOTO"), DatabaseValues::writeBoolean(c.Photo.has_value()));
        text.line(QLatin1StringView("</CONTACT>"));
        if (c.Photo && photoOut) {
            photoOut->bitmap(*c.Photo);
        }
    }

    for (const StickerRecord& sticker : stickers) {
        text.line(QLatin1StringView("<STICKER>"));
        text.element(QLatin1StringView("CAPTION"), sticker.Caption);
        text.block(QLatin1StringView("TEXT"), sticker.Text);
        text.element(QLatin1StringView("LEFT"), DatabaseValues::writeInteger(sticker.Left));
        text.element(QLatin1StringView("TOP"), DatabaseValues::writeInteger(sticker.Top));
        text.element(QLatin1StringView("WIDTH"), DatabaseValues::writeInteger(sticker.Width));
        text.element(QLatin1StringView("HEIGHT"), DatabaseValues::writeInteger(sticker.Height));
        text.element(QLatin1StringView("COLOR"), DatabaseValues::writeColour(sticker.Color));
        text.line(QLatin1StringView("</STICKER>"));
    }

    for (const auto& note : data.NoteList) {
        text.line(QLatin1StringView("<NOTE>"));
        text.element(QLatin1StringView("IMAGEINDEX"), DatabaseValues::writeInteger(note->ImageIndex));
        text.element(QLatin1StringView("CAPTION"), note->Caption);
        text.element(QLatin1StringView("CATEGORY"), note->Category);
        text.element(QLatin1StringView("NOTESIZE"), DatabaseValues::writeInteger(qint32(note->Content.size())));
        text.line(QLatin1StringView("</NOTE>"));
        if (notesOut)
            notesOut->append(note->Content);
    }

    text.line(QLatin1StringView("</ORGANIZER>"));
    text.flush();
    for (std::optional<Output>* binary : {&photoOut, &notesOut}) {
        if (*binary)
            (*binary)->flush();
    }
}
