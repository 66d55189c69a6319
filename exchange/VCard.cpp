/*
 * Converts contacts to and from vCard text. Writing emits one 3.0 card per contact: text is
 * escaped, lines are folded at 75 octets, and the Fields table maps each single-text member to its
 * property. Reading first joins folded and quoted-printable continuation lines, then parses each
 * logical line into a Property holding its name, parameters and raw value. The lines between
 * BEGIN:VCARD and END:VCARD go to a CardReader, which decodes, unescapes and places the values
 * into one TAddress. The one ContactsRead passed in collects the contacts and counts, across all
 * cards, what could not be kept.
 */
#include "exchange/VCard.h"

#include "exchange/FlagValue.h"
#include "model/DatabaseValues.h"
#include "platform/ErrorBox.h"
#include "platform/JpegDecoder.h"
#include "platform/TextEncoding.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QTimeZone>
#include <array>

namespace exchange {
namespace {

// The single-text fields. Reading puts a value in the first free field whose types it has
// (the field with most of them first), then in an untyped one, then in any other that takes
// leftovers.
struct Field
{
    const char* property;
    QString TAddress::*member;
    // An empty string marks an untyped field. Every listed type must be present for a value to
    // match in the first pass, and the score is the number of types matched.
    const char* types;      // lower case, comma separated; what reading matches
    const char* writeTypes; // as written
    // Only WorkFax refuses leftovers, so a value reaches it only when typed both work and fax.
    bool takesLeftovers;
};

// Order matters because ties go to the earlier field. Untyped EMAIL values fill EMail1 to EMail4
// through the untyped pass, and a fifth falls to WorkEMail as a leftover. A sixth is counted as
// not kept. A TEL typed work,fax scores 1 on WorkPhone and 2 on WorkFax, so it goes to WorkFax.
constexpr std::array<Field, 14> Fields = {{
    {"NICKNAME", &TAddress::NickName, "", "", true},
    {"TEL", &TAddress::HomePhone, "", "HOME,VOICE", true},
    {"TEL", &TAddress::MobilePhone, "cell", "CELL", true},
    {"TEL", &TAddress::WorkPhone, "work", "WORK,VOICE", true},
    {"TEL", &TAddress::WorkFax, "work,fax", "WORK,FAX", false},
    {"EMAIL", &TAddress::EMail1, "", "INTERNET,HOME", true},
    {"EMAIL", &TAddress::EMail2, "", "INTERNET,HOME", true},
    {"EMAIL", &TAddress::EMail3, "", "INTERNET,HOME", true},
    {"EMAIL", &TAddress::EMail4, "", "INTERNET,HOME", true},
    {"EMAIL", &TAddress::WorkEMail, "work", "INTERNET,WORK", true},
    {"URL", &TAddress::WEB, "", "HOME", true},
    {"URL", &TAddress::WorkSite, "work", "WORK", true},
    {"TITLE", &TAddress::Profession, "", "", true},
    {"X-QOV-NETADDR", &TAddress::NetAddr, "", "", true},
}};

// Continuation lines start with a space, so after the first line each carries only 74 octets of
// content.
constexpr int FoldWidth = 75;

// ---------------------------------------------------------------- writing

QByteArray escaped(const QString& text)
{
    // Backslash, comma and semicolon get a backslash, and a newline becomes \n. Carriage returns
    // are dropped, so a CRLF in a note becomes a single \n.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';'))
            out += QLatin1Char('\\') + QString(c);
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c != QLatin1Char('\r'))
            out += c;
    }
    return out.toUtf8();
}

// Folds at 75 octets without splitting a UTF-8 sequence.
void appendLine(QByteArray& out, const QByteArray& line)
{
    qsizetype start = 0;
    int width = FoldWidth;
    // Trace for a 200-byte ASCII line: the pieces are 75, 74 and 51 bytes. The loop condition
    // keeps end below line.size(), so line[end] is always in range.
    while (line.size() - start > width) {
        qsizetype end = start + width;
        // Moves back over UTF-8 continuation bytes (10xxxxxx), so a lead byte always starts the
        // next piece. The bound start + 1 keeps at least one byte per piece, so the loop always
        // advances.
        while (end > start + 1 && (uchar(line[end]) & 0xC0) == 0x80)
            --end;
        out += line.mid(start, end - start);
        out += "\r\n ";
        start = end;
        width = FoldWidth - 1;
    }
    out += line.mid(start);
    out += "\r\n";
}

void appendProperty(QByteArray& out, const char* name, const char* types, const QByteArray& value)
{
    QByteArray line(name);
    // A types value such as "HOME,VOICE" is written as a single TYPE parameter with a comma list.
    if (*types)
        line += QByteArray(";TYPE=") + types;
    appendLine(out, line + ':' + value);
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void writeCard(QByteArray& out, const TAddress& a)
{
    out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    // N has five components: family, given, then empty additional, prefix and suffix.
    appendProperty(out, "N", "", escaped(a.LastName) + ';' + escaped(a.FirstName) + ";;;");
    // Trimming after the join means an empty first or last name leaves just the other one, with no
    // stray space.
    QString formatted = QStringList{a.FirstName, a.LastName}.join(QLatin1Char(' ')).trimmed();
    if (formatted.isEmpty())
        formatted = !a.NickName.isEmpty() ? a.NickName : a.Company;
    appendProperty(out, "FN", "", escaped(formatted));
    if (!a.Company.isEmpty())
        appendProperty(out, "ORG", "", escaped(a.Company));
    for (const Field& field : Fields) {
        const QString& value = a.*field.member;
        if (!value.isEmpty())
            appendProperty(out, field.property, field.writeTypes, escaped(value));
    }
    if (!a.Birthday.isZero())
        appendProperty(out, "BDAY", "", a.Birthday.date().toString(Qt::ISODate).toLatin1());
    if (!(a.Address + a.City + a.State + a.Zip).isEmpty())
        appendProperty(out, "ADR", "HOME",
                       ";;" + escaped(a.Address) + ';' + escaped(a.City) + ';' + escaped(a.State) + ';' +
                           escaped(a.Zip) + ';');
    if (!a.WorkAddress.isEmpty())
        appendProperty(out, "ADR", "WORK", ";;" + escaped(a.WorkAddress) + ";;;;");
    if (!a.Notes.isEmpty())
        appendProperty(out, "NOTE", "", escaped(a.Notes.join(QLatin1Char('\n'))));
    if (a.Remind)
        appendProperty(out, "X-QOV-REMIND", "", "1");
    if (a.Photo) {
        if (const QImage picture = a.Photo->image(); !picture.isNull())
            appendLine(out, "PHOTO;ENCODING=b;TYPE=PNG:" + pngBytes(picture).toBase64());
    }
    if (!a.UID.isEmpty())
        appendProperty(out, "UID", "", escaped(a.UID));
    if (a.LastModified.isValid())
        appendProperty(out, "REV", "", DatabaseValues::writeStamp(a.LastModified).toLatin1());
    out += "END:VCARD\r\n";
}

// ---------------------------------------------------------------- reading

struct Property
{
    QByteArray name;        // upper case, group taken off
    QSet<QByteArray> types; // lower case
    QByteArray encoding;    // lower case
    QByteArray charset;
    QByteArray mediaType; // from TYPE=JPEG or a data: address
    QByteArray value;     // as in the file, unfolded
};

bool isQuotedPrintable(const QByteArray& line)
{
    // Only the text before the first colon is checked. Both ENCODING=QUOTED-PRINTABLE and a bare
    // 2.1 QUOTED-PRINTABLE parameter match, in any case.
    const qsizetype colon = line.indexOf(':');
    return colon > 0 && line.left(colon).toUpper().contains("QUOTED-PRINTABLE");
}

// Logical lines: folded lines joined, and 2.1's quoted-printable soft breaks ("=" at the end).
QList<QByteArray> logicalLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    QByteArray current;
    bool qp = false;
    // Empty physical lines neither join nor produce a line. The quoted-printable flag is decided
    // on the first physical line of each logical line.
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!current.isEmpty() && (line.startsWith(' ') || line.startsWith('\t'))) {
            current += line.mid(1);
        } else if (qp && current.endsWith('=')) {
            current.chop(1);
            current += line;
        } else {
            if (!current.isEmpty())
                lines.append(current);
            current = line;
            qp = isQuotedPrintable(current);
        }
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

QList<QByteArray> splitOutsideQuotes(const QByteArray& text, char separator)
{
    QList<QByteArray> parts;
    QByteArray part;
    bool quoted = false;
    for (const char c : text) {
        // Quote characters stay in the parts. The caller strips them from parameter values.
        if (c == '"')
            quoted = !quoted;
        else if (c == separator && !quoted) {
            parts.append(part);
            part.clear();
            continue;
        }
        part += c;
    }
    // The result always has at least one part, so takeFirst in parseProperty is never called on an
    // empty list.
    parts.append(part);
    return parts;
}

std::optional<Property> parseProperty(const QByteArray& line)
{
    bool quoted = false;
    qsizetype colon = -1;
    // Colons inside double-quoted parameter values do not end the name part.
    for (qsizetype i = 0; i < line.size() && colon < 0; ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            colon = i;
    }
    // A line with no colon, or one that starts with a colon, has no name and is skipped.
    if (colon <= 0)
        return std::nullopt;
    Property property;
    property.value = line.mid(colon + 1);
    QList<QByteArray> head = splitOutsideQuotes(line.left(colon), ';');
    property.name = head.takeFirst().trimmed().toUpper();
    // Drops a group prefix, so "item1.TEL" becomes "TEL".
    property.name = property.name.mid(property.name.lastIndexOf('.') + 1);
    for (const QByteArray& parameter : head) {
        const qsizetype equals = parameter.indexOf('=');
        // A parameter without '=' is a 2.1 bare type such as TEL;CELL, so it is read as TYPE.
        const QByteArray key = equals < 0 ? QByteArray("TYPE") : parameter.left(equals).trimmed().toUpper();
        QByteArray value = (equals < 0 ? parameter : parameter.mid(equals + 1)).trimmed();
        value.replace('"', QByteArray());
        const QByteArray lower = value.toLower();
        if (key == "ENCODING" || (key == "TYPE" && (lower == "quoted-printable" || lower == "base64" || lower == "b")))
            property.encoding = lower;
        else if (key == "CHARSET")
            property.charset = value;
        else if (key == "MEDIATYPE")
            property.mediaType = lower;
        else if (key == "TYPE") {
            for (const QByteArray& type : lower.split(',')) {
                const QByteArray t = type.trimmed();
                // Mobile spellings are mapped to "cell" so they match the MobilePhone entry in
                // Fields.
                property.types.insert(t == "mobile" || t == "x-mobile" ? QByteArray("cell") : t);
            }
        }
    }
    return property;
}

QByteArray fromQuotedPrintable(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An '=' that is not followed by two hex digits stays as it is. "=3D" gives '='.
        if (text[i] == '=' && i + 2 < text.size()) {
            bool ok = false;
            const int byte = text.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(byte);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Builds one contact. The counters go straight into the shared ContactsRead, so they add up across
// a file's cards. finish() moves the contact out, so a reader serves exactly one card.
class CardReader
{
public:
    CardReader(const platform::TextEncoding& legacy, ContactsRead& read) : m_legacy(legacy), m_read(read) {}

    void property(const Property& p)
    {
        // The photo's value is base64 or a data address, so it skips text decoding.
        if (p.name == "PHOTO") {
            photo(p);
            return;
        }
        const QString text = decodedText(p);
        // Structured values are split before unescaping, so an escaped semicolon stays inside its
        // component.
        if (p.name == "N")
            name(components(text));
        else if (p.name == "FN")
            m_formattedName = unescaped(text);
        else if (p.name == "ORG")
            keep(m_contact.Company, joined(components(text)));
        else if (p.name == "BDAY")
            birthday(text.trimmed());
        else if (p.name == "ADR")
            address(p, components(text));
        else if (p.name == "NOTE")
            m_contact.Notes += unescaped(text).split(QLatin1Char('\n'));
        else if (p.name == "X-QOV-REMIND")
            m_contact.Remind = flagValue(text).value_or(false);
        else if (p.name == "UID")
            m_contact.UID = unescaped(text).trimmed();
        else if (p.name == "REV")
            m_contact.LastModified = revision(text.trimmed());
        else if (p.name == "TEL" && text.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
            field(p, unescaped(text.mid(4))); // 4.0 may give the number as an address
        else
            field(p, unescaped(text));
    }

    TAddress finish()
    {
        // FN is used only when N gave neither name, and it goes entirely into FirstName.
        if (m_contact.FirstName.isEmpty() && m_contact.LastName.isEmpty())
            m_contact.FirstName = m_formattedName;
        return std::move(m_contact);
    }

private:
    QString decodedText(const Property& p) const
    {
        // Quoted-printable is undone before any character set is applied.
        const QByteArray bytes = p.encoding == "quoted-printable" ? fromQuotedPrintable(p.value) : p.value;
        // A declared character set other than UTF-8 wins. Otherwise, valid UTF-8 is read as UTF-8,
        // and anything else is read in the legacy code page.
        if (!p.charset.isEmpty() && p.charset.toLower() != "utf-8")
            return platform::TextEncoding(QString::fromLatin1(p.charset)).fromLegacy(bytes.constData(), bytes.size());
        if (platform::TextEncoding::isValidUtf8(bytes.constData(), bytes.size()))
            return QString::fromUtf8(bytes);
        return m_legacy.fromLegacy(bytes.constData(), bytes.size());
    }

    static QString unescaped(const QString& text)
    {
        QString out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A backslash keeps the character after it, and \n or \N becomes a newline. A lone
            // trailing backslash is kept as it is.
            if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
                const QChar next = text[++i];
                out += (next == QLatin1Char('n') || next == QLatin1Char('N')) ? QChar(QLatin1Char('\n')) : next;
            } else if (text[i] != QLatin1Char('\r')) {
                out += text[i];
            }
        }
        return out;
    }

    // The parts of a structured value, split on unescaped semicolons.
    static QStringList components(const QString& text)
    {
        QStringList parts;
        QString part;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // The escape pair is copied intact so the later unescaped call handles it.
            // "Smith\;Jones;Ann" gives "Smith;Jones" and "Ann".
            if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
                part += text[i];
                part += text[++i];
            } else if (text[i] == QLatin1Char(';')) {
                parts << unescaped(part);
                part.clear();
            } else {
                part += text[i];
            }
        }
        parts << unescaped(part);
        return parts;
    }

    static QString joined(const QStringList& parts)
    {
        QStringList kept;
        for (const QString& part : parts) {
            // Blank parts are dropped, but the kept parts keep their own spaces.
            if (!part.trimmed().isEmpty())
                kept << part;
        }
        return kept.join(QLatin1String(", "));
    }

    void keep(QString& target, const QString& value)
    {
        // The first non-empty value wins. Each later one only adds to fieldsNotKept.
        if (value.isEmpty())
            return;
        if (target.isEmpty())
            target = value;
        else
            ++m_read.fieldsNotKept;
    }

    void name(const QStringList& parts)
    {
        // Family name goes to LastName, and given and additional names go to FirstName. Prefix and
        // suffix are dropped. A second N overwrites the first without being counted.
        m_contact.LastName = parts.value(0);
        m_contact.FirstName = QStringList{parts.value(1), parts.value(2)}.join(QLatin1Char(' ')).trimmed();
    }

    void birthday(const QString& text)
    {
        // 1980-03-15, 19800315, with or without a time; a day without a year cannot be kept.
        const QString date =
            text.left(text.indexOf(QLatin1Char('T')) < 0 ? text.size() : text.indexOf(QLatin1Char('T')));
        QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        // A date without a year such as "--0315" fails both formats and is counted as not kept. A
        // later BDAY replaces an earlier one.
        if (!day.isValid())
            day = QDate::fromString(date, QStringLiteral("yyyyMMdd"));
        if (day.isValid())
            m_contact.Birthday = TDateTime::fromDate(day);
        else if (!text.isEmpty())
            ++m_read.fieldsNotKept;
    }

    void address(const Property& p, const QStringList& parts)
    {
        const bool work = p.types.contains("work");
        // Only the first untyped home address fills the home fields. Work addresses, and any later
        // home address, go to WorkAddress as one joined line, and only while it is still empty.
        if (!work && (m_contact.Address + m_contact.City + m_contact.State + m_contact.Zip).isEmpty()) {
            m_contact.Address = joined(parts.mid(0, 3));
            m_contact.City = parts.value(3);
            // Region and country share State. For example, "NY" and "USA" become "NY, USA".
            m_contact.State = joined({parts.value(4), parts.value(6)});
            m_contact.Zip = parts.value(5);
            return;
        }
        keep(m_contact.WorkAddress, joined(parts));
    }

    void field(const Property& p, const QString& value)
    {
        if (value.isEmpty())
            return;
        const Field* best = nullptr;
        int bestScore = -1;
        // Passes, in order: fields whose types are all present, taking the highest score; then
        // untyped fields; then any field that takes leftovers. The search stops at the first pass
        // that found a field.
        for (int pass = 0; pass < 3 && !best; ++pass) {
            for (const Field& f : Fields) {
                // Filled fields are skipped, so repeated properties spread over the fields of the
                // same name.
                if (p.name != f.property || !(m_contact.*f.member).isEmpty())
                    continue;
                const QList<QByteArray> types = QByteArray(f.types).split(',');
                int score = 0;
                bool all = true;
                for (const QByteArray& type : types) {
                    if (type.isEmpty())
                        continue;
                    if (p.types.contains(type))
                        ++score;
                    else
                        all = false;
                }
                const bool fits = pass == 0 ? all && score > 0 : pass == 1 ? *f.types == '\0' : f.takesLeftovers;
                if (fits && score > bestScore) {
                    best = &f;
                    bestScore = score;
                }
            }
        }
        if (best)
            m_contact.*best->member = value;
        else if (std::any_of(Fields.begin(), Fields.end(), [&](const Field& f) { return p.name == f.property; }))
            ++m_read.fieldsNotKept;
    }

    // As 3.0 writes it ("2026-12-14T22:52:24Z") or 4.0 ("20261214T225224Z"); a date alone or a
    // time without its zone says no moment, and is left out.
    static QDateTime revision(const QString& text)
    {
        // A sixteen-character value must have T at index 8 and Z at index 15. If the date or time
        // part is bad, the result is an invalid stamp, and writeCard skips an invalid REV.
        if (text.size() == 16 && text[8] == u'T' && text[15] == u'Z') {
            const QDate date = QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd"));
            const QTime time = QTime::fromString(text.mid(9, 6), QStringLiteral("HHmmss"));
            return date.isValid() && time.isValid() ? QDateTime(date, time, QTimeZone::utc()) : QDateTime();
        }
        return DatabaseValues::readStamp(text.toLatin1()).value_or(QDateTime());
    }

    void photo(const Property& p)
    {
        QByteArray data = p.value.trimmed();
        if (data.startsWith("data:")) {
            const qsizetype comma = data.indexOf(',');
            // A data address must declare ;base64 before its comma, or it counts as a photo not
            // read.
            if (comma < 0 || !data.left(comma).contains(";base64")) {
                ++m_read.photosNotRead;
                return;
            }
            data = data.mid(comma + 1);
        } else if (p.encoding != "b" && p.encoding != "base64") {
            ++m_read.fieldsNotKept; // a link to a picture elsewhere: nothing is fetched
            return;
        }
        const QByteArray bytes = QByteArray::fromBase64(data);
        QImage image;
        try {
            // The FF D8 start marks JPEG, which goes through JpegDecoder. Its OrganizerError
            // becomes a null image and is counted as a photo not read.
            if (bytes.startsWith("\xFF\xD8"))
                image = platform::JpegDecoder::decode(bytes);
            else
                image = QImage::fromData(bytes);
        } catch (const platform::OrganizerError&) {
            image = QImage();
        }
        if (image.isNull()) {
            ++m_read.photosNotRead;
        } else if (m_contact.Photo) {
            ++m_read.fieldsNotKept;
        } else {
            const QImage kept = photos::shrunk(image);
            if (kept.size() != image.size())
                ++m_read.photosScaled;
            m_contact.Photo = kept;
        }
    }

    const platform::TextEncoding& m_legacy;
    ContactsRead& m_read;
    TAddress m_contact;
    QString m_formattedName;
};

} // namespace

namespace VCard {

QByteArray write(const TAddressList& contacts)
{
    QByteArray out;
    // Cards are simply concatenated. An empty list gives empty bytes.
    for (const auto& contact : contacts)
        writeCard(out, contact);
    return out;
}

ContactsRead read(const QByteArray& bytes, const platform::TextEncoding& legacy)
{
    ContactsRead result;
    // A fresh CardReader is made for each card because it holds the contact being built.
    std::optional<CardReader> card;
    for (const QByteArray& line : logicalLines(bytes)) {
        const std::optional<Property> p = parseProperty(line);
        if (!p)
            continue;
        // The value is compared trimmed and upper-cased, and the name was already upper-cased, so
        // "begin:vcard" also matches.
        const QByteArray value = p->value.trimmed().toUpper();
        if (p->name == "BEGIN" && value == "VCARD") {
            // A BEGIN:VCARD inside an open card starts it over, and what that card had read is
            // dropped.
            card.emplace(legacy, result);
            // Readable is set at the first BEGIN, even if no END follows. A card that never ends
            // is not added to the contacts.
            result.readable = true;
        } else if (p->name == "END" && value == "VCARD" && card) {
            result.contacts.push_back(card->finish());
            card.reset();
        } else if (card) {
            // Lines outside any card are ignored.
            card->property(*p);
        }
    }
    return result;
}

} // namespace VCard
} // namespace exchange
