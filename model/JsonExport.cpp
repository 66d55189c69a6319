/*
 * Builds JSON text by hand, so members appear in the order the write functions call them. toJson
 * emits four top-level arrays in a fixed order. For each record, array opens an ObjectWriter and
 * hands it to that record's write function, and the writer's destructor closes the object before
 * the next separator is appended. run loads the folder read-only, prints the JSON and then reports
 * any load problems through the load's exit status.
 */
#include "model/JsonExport.h"

#include "model/ContactFields.h"
#include "model/DatabaseValues.h"
#include "model/OrganizerDatabase.h"

namespace JsonExport {

namespace {

// Writes one object's members in the order given, so the output follows the record fields.
class ObjectWriter
{
public:
    // The braces come from construction and destruction, so a writer must go out of scope before
    // anything else is appended to the same buffer.
    explicit ObjectWriter(QByteArray& out) : m_out(out) { m_out += '{'; }
    ~ObjectWriter() { m_out += '}'; }
    // A copy would write a second closing brace.
    ObjectWriter(const ObjectWriter&) = delete;
    ObjectWriter& operator=(const ObjectWriter&) = delete;

    void text(const char* name, const QString& value)
    {
        key(name);
        string(value);
    }
    void number(const char* name, qint64 value)
    {
        key(name);
        m_out += QByteArray::number(value);
    }
    void boolean(const char* name, bool value)
    {
        key(name);
        m_out += value ? "true" : "false";
    }
    void null(const char* name)
    {
        key(name);
        m_out += "null";
    }
    void lines(const char* name, const QStringList& values)
    {
        key(name);
        m_out += '[';
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (i > 0)
                m_out += ',';
            string(values[i]);
        }
        m_out += ']';
    }
    void raw(const char* name, const QByteArray& json)
    {
        key(name);
        m_out += json;
    }

private:
    void key(const char* name)
    {
        // The comma goes before every member but the first, counted per object.
        if (m_members++ > 0)
            m_out += ',';
        m_out += '"';
        m_out += name;
        m_out += "\":";
    }
    void string(const QString& value)
    {
        m_out += '"';
        for (const char c : value.toUtf8()) {
            switch (c) {
            case '"':
                m_out += "\\\"";
                break;
            case '\\':
                m_out += "\\\\";
                break;
            case '\n':
                m_out += "\\n";
                break;
            case '\r':
                m_out += "\\r";
                break;
            case '\t':
                m_out += "\\t";
                break;
            default:
                if (uchar(c) < 0x20)
                    m_out += QByteArray("\\u00") + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
                else
                    m_out += c;
            }
        }
        m_out += '"';
    }

    QByteArray& m_out;
    int m_members = 0;
};

QString isoDate(const QDate& date)
{
    // Zero-padded, so 5 March 2026 gives "2026-03-05".
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

QString isoDate(TDateTime value)
{
    return isoDate(value.date());
}

QString isoTime(TDateTime value)
{
    // A 24-hour clock with seconds, as in "22:52:24".
    return value.time().toString(QStringLiteral("HH:mm:ss"));
}

// The UID, and the last change as "2026-12-14T22:52:24Z" or null, at the end of every record.
template <typename Record> void writeIdentity(ObjectWriter& o, const Record& record)
{
    o.text("UID", record.UID);
    // An invalid stamp is written as null rather than as an empty string.
    if (record.LastModified.isValid())
        o.text("LastModified", DatabaseValues::writeStamp(record.LastModified));
    else
        o.null("LastModified");
}

QStringList isoDates(const QList<QDate>& dates)
{
    QStringList texts;
    texts.reserve(dates.size());
    for (const QDate& date : dates)
        texts.append(isoDate(date));
    return texts;
}

template <typename Range, typename Write>
void array(QByteArray& out, const char* name, const Range& records, Write write)
{
    out += '"';
    out += name;
    out += "\":[";
    bool first = true;
    // Each object starts on a new line, and an empty list gives "[" followed by a newline and "]".
    // The writer is declared inside the loop, so its closing brace is written before the next
    // comma.
    for (const auto& record : records) {
        out += first ? "\n" : ",\n";
        first = false;
        ObjectWriter object(out);
        write(object, record);
    }
    out += "\n]";
}

void writeAppointment(ObjectWriter& o, const TDayPlan& plan)
{
    o.text("Caption", plan.Caption);
    o.text("StartDate", isoDate(plan.StartDate));
    o.text("StartTime", isoTime(plan.StartTime));
    o.text("EndTime", isoTime(plan.EndTime));
    o.lines("Description", plan.Description);
    o.boolean("Completed", plan.Completed);
    o.text("Color", DatabaseValues::writeColour(plan.Color));
    // The NoAlarm sentinel maps to null; any other value goes out as a plain number.
    if (plan.Alarm == TDayPlan::NoAlarm)
        o.null("Alarm");
    else
        o.number("Alarm", plan.Alarm);
    o.text("RRule", plan.RRule);
    o.lines("ExDates", isoDates(plan.ExDates));
    o.lines("DoneDates", isoDates(plan.DoneDates));
    writeIdentity(o, plan);
}

// The text fields first, then the others, each in the order of the field table.
void writeContact(ObjectWriter& o, const TAddress& c)
{
    // Text fields come first, in a pass of their own. In the second pass a QString member matches
    // none of the branches and writes nothing, so each field appears only once.
    for (const ContactField& field : ContactFields) {
        if (const auto* text = std::get_if<QString TAddress::*>(&field.member))
            o.text(field.name, c.**text);
    }
    for (const ContactField& field : ContactFields) {
        std::visit(
            [&](auto member) {
                const auto& value = c.*member;
                using Field = std::remove_cvref_t<decltype(value)>;
                if constexpr (std::is_same_v<Field, TDateTime>) {
                    // A zero date stands for no date and becomes null.
                    if (value.isZero())
                        o.null(field.name);
                    else
                        o.text(field.name, isoDate(value));
                } else if constexpr (std::is_same_v<Field, QStringList>) {
                    o.lines(field.name, value);
                } else if constexpr (std::is_same_v<Field, bool>) {
                    o.boolean(field.name, value);
                } else if constexpr (std::is_same_v<Field, std::optional<StoredPhoto>>) {
                    // Only the photo's size is exported, as a nested object such as
                    // {"width":96,"height":96}; the image bytes stay out.
                    if (value)
                        o.raw(field.name, QStringLiteral("{\"width\":%1,\"height\":%2}")
                                              .arg(value->width())
                                              .arg(value->height())
                                              .toUtf8());
                    else
                        o.null(field.name);
                }
            },
            field.member);
    }
    writeIdentity(o, c);
}

void writeSticker(ObjectWriter& o, const StickerRecord& sticker)
{
    o.text("Caption", sticker.Caption);
    o.lines("Text", sticker.Text);
    o.number("Left", sticker.Left);
    o.number("Top", sticker.Top);
    o.number("Width", sticker.Width);
    o.number("Height", sticker.Height);
    o.text("Color", DatabaseValues::writeColour(sticker.Color));
    writeIdentity(o, sticker);
}

void writeNote(ObjectWriter& o, const TNote& note, const BodyText& bodyText)
{
    o.number("ImageIndex", note.ImageIndex);
    o.text("Caption", note.Caption);
    o.text("Category", note.Category);
    // The body's byte count is written whether or not a text reader was handed in.
    o.number("ContentSize", note.Content.size());
    if (bodyText)
        o.text("Text", bodyText(note.Content));
    writeIdentity(o, note);
}

} // namespace

QByteArray toJson(const DatabaseContents& contents, const BodyText& bodyText)
{
    // The arrays are joined by a comma and a newline, and the object ends with a newline.
    QByteArray out = "{";
    array(out, "appointments", contents.data.DayPlanList, writeAppointment);
    out += ",\n";
    array(out, "contacts", contents.data.AddressList, writeContact);
    out += ",\n";
    array(out, "stickers", contents.stickers, writeSticker);
    out += ",\n";
    array(out, "notes", contents.data.NoteList,
          [&](ObjectWriter& o, const TNote& note) { writeNote(o, note, bodyText); });
    out += "}\n";
    return out;
}

int run(const QString& dataFolder, const QDate& today, std::FILE* out, std::FILE* err, const BodyText& bodyText)
{
    const ReadOnlyLoad load = ReadOnlyLoad::runForUser(dataFolder, today);
    const QByteArray json = toJson(load.contents, bodyText);
    // The JSON is written even when loading failed, holding what was read. It is flushed before
    // exitStatus writes any messages to err.
    std::fwrite(json.constData(), 1, std::size_t(json.size()), out);
    std::fflush(out);
    return load.exitStatus(err);
}

} // namespace JsonExport
