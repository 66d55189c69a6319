#include "model/DatabaseWriter.h"

#include "platform/ErrorBox.h"

#include <QFileDevice>
#include <QtEndian>

namespace {

// A single-line value must stay on its line: a line break inside it would end the element early.
QString oneLine(const QString& text)
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

} // namespace

// Collects bytes and hands them to the device in large pieces, raising when it refuses them.
class DatabaseWriter::Output
{
public:
    Output(QIODevice& device, const QString& name) : m_device(device), m_name(name) {}

    void append(const QByteArray& bytes)
    {
        if (m_buffer.size() + bytes.size() > Capacity)
            flush();
        if (bytes.size() > Capacity)
            put(bytes);
        else
            m_buffer.append(bytes);
    }
    void line(QLatin1String text)
    {
        m_buffer.append(text.data(), text.size());
        m_buffer.append("\r\n", 2);
        if (m_buffer.size() > Capacity)
            flush();
    }
    void line(const QString& text)
    {
        m_buffer.append(text.toUtf8());
        m_buffer.append("\r\n", 2);
        if (m_buffer.size() > Capacity)
            flush();
    }
    void element(QLatin1String tag, const QString& value)
    {
        m_buffer.append('<');
        m_buffer.append(tag.data(), tag.size());
        m_buffer.append('>');
        m_buffer.append(oneLine(value).toUtf8());
        m_buffer.append("</", 2);
        m_buffer.append(tag.data(), tag.size());
        m_buffer.append(">\r\n", 3);
        if (m_buffer.size() > Capacity)
            flush();
    }
    void block(QLatin1String tag, const QStringList& lines)
    {
        line(QLatin1String("<") + tag + QLatin1String(">"));
        for (const QString& text : lines) {
            for (const QString& part : text.split(QLatin1Char('\n')))
                line(part.endsWith(QLatin1Char('\r')) ? part.chopped(1) : part);
        }
        line(QLatin1String("</") + tag + QLatin1String(">"));
    }
    void flush()
    {
        put(m_buffer);
        m_buffer.clear();
        if (auto* file = qobject_cast<QFileDevice*>(&m_device); file && !file->flush())
            fail();
    }

private:
    static constexpr qsizetype Capacity = 1 << 18;

    // A short write is retried, so that a full disk reports its own error rather than none.
    void put(const QByteArray& bytes)
    {
        for (qsizetype done = 0; done < bytes.size();) {
            const qint64 written = m_device.write(bytes.constData() + done, bytes.size() - done);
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
    QByteArray m_buffer;
};

DatabaseWriter::DatabaseWriter(const platform::RegionalFormats& formats, const QString& makerHomePage)
    : m_formats(formats), m_makerHomePage(makerHomePage)
{
}

QByteArray DatabaseWriter::bitmapFileImage(const QImage& photo)
{
    // A plain 24-bit bottom-up bitmap, written directly: the image writer's per-call set-up
    // dominated saving a large address book.
    const QImage rgb = photo.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width();
    const int height = rgb.height();
    const qsizetype rowSize = (qsizetype(width) * 3 + 3) & ~qsizetype(3);
    const qsizetype pixelBytes = rowSize * height;
    constexpr int HeaderSize = 14 + 40;
    QByteArray bytes(HeaderSize + pixelBytes, '\0');
    char* out = bytes.data();
    const auto put16 = [&out](int offset, quint16 value) { qToLittleEndian<quint16>(value, out + offset); };
    const auto put32 = [&out](int offset, quint32 value) { qToLittleEndian<quint32>(value, out + offset); };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, quint32(bytes.size()));
    put32(10, HeaderSize);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, quint32(pixelBytes));
    put32(38, 2835); // 72 dots per inch
    put32(42, 2835);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(height - 1 - y));
        char* row = out + HeaderSize + rowSize * y;
        for (int x = 0; x < width; ++x) {
            row[3 * x] = char(qBlue(line[x]));
            row[3 * x + 1] = char(qGreen(line[x]));
            row[3 * x + 2] = char(qRed(line[x]));
        }
    }
    return bytes;
}

void DatabaseWriter::write(const OrganizerData& data, const std::vector<StickerRecord>& stickers, QIODevice& database,
                           QIODevice& photos, QIODevice& notes) const
{
    const DatabaseValues values(m_formats, 0);
    Output text(database, QStringLiteral("Database.dat"));
    Output photoOut(photos, QStringLiteral("Photo.dat"));
    Output notesOut(notes, QStringLiteral("Notes.dat"));

    text.line(QLatin1String("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"));
    text.line(QLatin1String(""));
    text.line(QStringLiteral("<!-- Created by Qov Organizer (") + m_makerHomePage + QStringLiteral(") -->"));
    text.line(QLatin1String(""));
    text.line(QLatin1String("<ORGANIZER>"));

    for (const auto& plan : data.DayPlanList) {
        text.line(QLatin1String("<DAYPLAN>"));
        text.element(QLatin1String("CAPTION"), plan->Caption);
        text.element(QLatin1String("START_DATE"), values.writeDate(plan->StartDate));
        text.element(QLatin1String("START_TIME"), values.writeTime(plan->StartTime));
        text.element(QLatin1String("END_TIME"), values.writeTime(plan->EndTime));
        text.block(QLatin1String("DESCRIPTION"), plan->Description);
        text.element(QLatin1String("COMPLETED"), DatabaseValues::writeBoolean(plan->Completed));
        text.element(QLatin1String("COLOR"), DatabaseValues::writeColour(plan->Color));
        text.line(QLatin1String("</DAYPLAN>"));
    }

    for (const auto& contact : data.AddressList) {
        const TAddress& c = *contact;
        text.line(QLatin1String("<CONTACT>"));
        text.element(QLatin1String("FIRSTNAME"), c.FirstName);
        text.element(QLatin1String("LASTNAME"), c.LastName);
        text.element(QLatin1String("NICKNAME"), c.NickName);
        text.element(QLatin1String("BIRTHDAY"), values.writeDate(c.Birthday));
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
            text.element(QLatin1String(tag), *value);
        text.block(QLatin1String("NOTES"), c.Notes);
        text.element(QLatin1String("REMIND"), DatabaseValues::writeBoolean(c.Remind));
        text.element(QLatin1String("HAVEPHOTO"), DatabaseValues::writeBoolean(c.Photo.has_value()));
        text.line(QLatin1String("</CONTACT>"));
        if (c.Photo) {
            const QByteArray bitmap = bitmapFileImage(*c.Photo);
            char size[4];
            qToLittleEndian<qint32>(qint32(bitmap.size()), size);
            photoOut.append(QByteArray(size, 4));
            photoOut.append(bitmap);
        }
    }

    for (const StickerRecord& sticker : stickers) {
        text.line(QLatin1String("<STICKER>"));
        text.element(QLatin1String("CAPTION"), sticker.Caption);
        text.block(QLatin1String("TEXT"), sticker.Text);
        text.element(QLatin1String("LEFT"), DatabaseValues::writeInteger(sticker.Left));
        text.element(QLatin1String("TOP"), DatabaseValues::writeInteger(sticker.Top));
        text.element(QLatin1String("WIDTH"), DatabaseValues::writeInteger(sticker.Width));
        text.element(QLatin1String("HEIGHT"), DatabaseValues::writeInteger(sticker.Height));
        text.element(QLatin1String("COLOR"), DatabaseValues::writeColour(sticker.Color));
        text.line(QLatin1String("</STICKER>"));
    }

    for (const auto& note : data.NoteList) {
        text.line(QLatin1String("<NOTE>"));
        text.element(QLatin1String("IMAGEINDEX"), DatabaseValues::writeInteger(note->ImageIndex));
        text.element(QLatin1String("CAPTION"), note->Caption);
        text.element(QLatin1String("CATEGORY"), note->Category);
        text.element(QLatin1String("NOTESIZE"), DatabaseValues::writeInteger(qint32(note->Content.size())));
        text.line(QLatin1String("</NOTE>"));
        notesOut.append(note->Content);
    }

    text.line(QLatin1String("</ORGANIZER>"));
    text.flush();
    photoOut.flush();
    notesOut.flush();
}
