/*
 * Converts organizer values between their in-memory forms and the text the database file holds.
 * The write functions give regional dates and times, "-1" or "0" for booleans, a colour identifier
 * or "$" with hex digits, and fixed ISO forms for stamps and date lists; the read functions accept
 * those and looser text. The quick functions parse raw bytes only in the exact written forms and
 * return nullopt for anything else, so a caller can try them first and fall back to the QString
 * readers. The constructor works out ASCII separators and designators from the regional format
 * once, for the quick forms to use.
 */
#include "model/DatabaseValues.h"

#include "platform/TextEncoding.h"

using platform::TColor;
using platform::TDateTime;

namespace {

char asciiOf(QChar c)
{
    // Only an ASCII character that is neither a letter nor a digit can serve as a separator byte;
    // anything else gives 0, which turns the matching quick form off.
    return c.unicode() > 0 && c.unicode() < 0x80 && !c.isLetterOrNumber() ? char(c.unicode()) : 0;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Up to `most` decimal digits from `at`, none other; -1 when there are none or more.
int digits(QByteArrayView bytes, qsizetype& at, int most)
{
    int value = 0;
    int count = 0;
    // Counting goes on past `most` so that `at` passes every digit and too many give -1; the value
    // stops growing there and cannot overflow. With most 4, "12345" gives -1.
    for (; at < bytes.size() && isDigit(bytes[at]); ++at, ++count) {
        if (count < most)
            value = value * 10 + (bytes[at] - '0');
    }
    return count == 0 || count > most ? -1 : value;
}

bool isAsciiSpace(char c)
{
    // '\t' to '\r' takes in tab, line feed, vertical tab, form feed and carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

QByteArrayView trimmedAscii(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && isAsciiSpace(bytes.front()))
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && isAsciiSpace(bytes.back()))
        bytes.chop(1);
    return bytes;
}

// Bytes laid out as pattern, where each run of '9' is a number of exactly that many digits and
// any other character stands for itself; the numbers go to out in order.
bool laidOut(QByteArrayView bytes, QByteArrayView pattern, int* out)
{
    // Each pattern character stands for exactly one byte, so the sizes must match.
    if (bytes.size() != pattern.size())
        return false;
    // The first byte of each run of '9' moves to the next field, so the first run fills out[0]:
    // "2026-12-14" against "9999-99-99" gives 2026, 12 and 14.
    int* field = out - 1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '9') {
            if (bytes[i] != pattern[i])
                return false;
            continue;
        }
        if (!isDigit(bytes[i]))
            return false;
        if (i == 0 || pattern[i - 1] != '9')
            *++field = 0;
        *field = *field * 10 + (bytes[i] - '0');
    }
    return true;
}

// "yyyy-MM-dd" and nothing else.
QDate isoDate(QByteArrayView bytes)
{
    int f[3];
    // A month or day out of range makes an invalid QDate, so "2026-13-01" is rejected by the
    // callers.
    return laidOut(bytes, "9999-99-99", f) ? QDate(f[0], f[1], f[2]) : QDate();
}

} // namespace

QString DatabaseValues::writeStamp(const QDateTime& value)
{
    // Converting first keeps the trailing 'Z' true; milliseconds are dropped.
    const QDateTime utc = value.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", date.year(), date.month(), date.day(), time.hour(),
                             time.minute(), time.second());
}

QString DatabaseValues::writeDates(const QList<QDate>& dates)
{
    QString text;
    // Eleven characters a date: ten for the date and one for the comma.
    text.reserve(dates.size() * 11);
    for (const QDate& date : dates) {
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
    }
    return text;
}

std::optional<QDateTime> DatabaseValues::readStamp(QByteArrayView bytes)
{
    bytes = trimmedAscii(bytes);
    // The exact written form is read without the general ISO parser.
    if (int f[6]; laidOut(bytes, "9999-99-99T99:99:99Z", f)) {
        const QDate date(f[0], f[1], f[2]);
        const QTime time(f[3], f[4], f[5]);
        if (!date.isValid() || !time.isValid())
            return std::nullopt;
        return QDateTime(date, time, Qt::UTC);
    }
    // A stamp without its offset would mean another moment in every time zone.
    const qsizetype size = bytes.size();
    // The size check keeps the index 10 and the offset positions in range; "+01:00" puts its sign
    // six from the end and its colon three from the end, so "2026-12-14T23:52:24+01:00" reads as
    // 22:52:24 UTC.
    const bool zoned =
        size > 19 && bytes[10] == 'T' &&
        (bytes.endsWith('Z') || ((bytes[size - 6] == '+' || bytes[size - 6] == '-') && bytes[size - 3] == ':'));
    if (!zoned || !isAscii(bytes))
        return std::nullopt;
    const QDateTime read = QDateTime::fromString(QLatin1StringView(bytes.data(), bytes.size()), Qt::ISODateWithMs);
    if (!read.isValid())
        return std::nullopt;
    return read.toUTC();
}

std::optional<QList<QDate>> DatabaseValues::readDates(QByteArrayView bytes)
{
    QList<QDate> dates;
    bytes = trimmedAscii(bytes);
    // Blank text is an empty list, not a failure.
    if (bytes.isEmpty())
        return dates;
    // Going up to the size itself leaves an empty last piece after a trailing comma, which isoDate
    // rejects, so "2026-12-14," fails as a whole.
    for (qsizetype start = 0; start <= bytes.size();) {
        qsizetype end = bytes.indexOf(',', start);
        if (end < 0)
            end = bytes.size();
        const QDate date = isoDate(trimmedAscii(bytes.sliced(start, end - start)));
        if (!date.isValid())
            return std::nullopt;
        dates.append(date);
        start = end + 1;
    }
    return dates;
}

bool DatabaseValues::isAscii(QByteArrayView bytes)
{
    return platform::TextEncoding::firstBeyondAscii(bytes.data(), bytes.data() + bytes.size()) ==
           bytes.data() + bytes.size();
}

DatabaseValues::DatabaseValues(const platform::RegionalFormats& formats, int currentYear)
    : m_formats(formats), m_currentYear(currentYear)
{
    const platform::RegionalFormats::Format& format = m_formats.format();
    m_dateSeparator = asciiOf(format.dateSeparator);
    m_timeSeparator = asciiOf(format.timeSeparator);
    // Each regional designator comes before its English one, so indices 0 and 1 mean AM and 2 and
    // 3 mean PM.
    const QString designators[4] = {format.amDesignator, QStringLiteral("AM"), format.pmDesignator,
                                    QStringLiteral("PM")};
    m_quickTime = m_timeSeparator != 0;
    for (int i = 0; i < 4; ++i) {
        m_designators[i] = designators[i].toLatin1();
        // The quick time form stays on only when the separator and every designator are ASCII; an
        // empty designator is skipped later.
        m_quickTime = m_quickTime && isAscii(m_designators[i]) && designators[i].size() == m_designators[i].size();
    }
}

QString DatabaseValues::writeColour(TColor value)
{
    if (auto name = platform::Colours::identifier(value))
        return *name;
    // For example 0xFF with no identifier becomes "$000000FF".
    return QLatin1Char('$') + QString::number(value, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

std::optional<TDateTime> DatabaseValues::readDate(const QString& text) const
{
    const auto date = m_formats.parseShortDate(text, m_currentYear);
    if (!date)
        return std::nullopt;
    return TDateTime::fromDate(*date);
}

std::optional<TDateTime> DatabaseValues::readTime(const QString& text) const
{
    const auto time = m_formats.parseLongTime(text);
    if (!time)
        return std::nullopt;
    return TDateTime::fromTime(*time);
}

std::optional<bool> DatabaseValues::readBoolean(const QString& text)
{
    const QString value = text.trimmed();
    // Words in any case first, then an integer including "$" hex, then any decimal number, so
    // "0.5" reads as true.
    if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (auto number = readInteger(value))
        return *number != 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number != 0.0;
}

std::optional<qint32> DatabaseValues::readInteger(const QString& text)
{
    const QString value = text.trimmed();
    bool ok = false;
    // toUInt would accept a sign, so one is rejected; at most eight hex digits fill 32 bits, and
    // the cast wraps, so "$FFFFFFFF" reads as -1.
    if (value.startsWith(QLatin1Char('$'))) {
        const QStringView digits = QStringView(value).mid(1);
        if (digits.isEmpty() || digits.size() > 8 || digits.startsWith(QLatin1Char('+')) ||
            digits.startsWith(QLatin1Char('-')))
            return std::nullopt;
        const quint32 number = digits.toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        return qint32(number);
    }
    // A decimal outside the range of int fails rather than wrapping.
    const int number = value.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return qint32(number);
}

std::optional<TColor> DatabaseValues::readColour(const QString& text)
{
    // Identifiers are tried before numbers, so an identifier is never read as an integer.
    if (auto colour = platform::Colours::fromIdentifier(text.trimmed()))
        return colour;
    if (auto number = readInteger(text))
        return TColor(quint32(*number));
    return std::nullopt;
}

bool DatabaseValues::isClosingTagLine(QStringView trimmedLine, QLatin1StringView closingTag)
{
    qsizetype start = 0;
    // Leading backslashes are skipped so a line already escaped still counts as the tag, which is
    // why the writer adds one more each time.
    while (start < trimmedLine.size() && trimmedLine[start] == u'\\')
        ++start;
    const QStringView tag = trimmedLine.mid(start);
    if (tag.size() != closingTag.size())
        return false;
    // Letters are compared upper-cased as any reader might: more lines escaped is harmless.
    for (qsizetype i = 0; i < tag.size(); ++i) {
        // closingTag is compared as given, so only an upper-case tag can match the upper-cased
        // line.
        if (tag[i].toUpper() != QLatin1Char(closingTag[i]))
            return false;
    }
    return true;
}

QString DatabaseValues::readBlockLine(const QString& line, QLatin1StringView closingTag)
{
    // One backslash comes off only when the rest reads as the tag: "\</TEXT>" gives "</TEXT>",
    // "\\</TEXT>" gives "\</TEXT>", and other lines stay whole.
    if (line.startsWith(u'\\') && isClosingTagLine(line, closingTag))
        return line.mid(1);
    return line;
}

std::optional<TDateTime> DatabaseValues::quickDate(QByteArrayView bytes) const
{
    if (m_dateSeparator == 0)
        return std::nullopt;
    int fields[3] = {};
    qsizetype lengths[3] = {};
    qsizetype at = 0;
    for (int i = 0; i < 3; ++i) {
        // Every field after the first needs the regional separator in front of it.
        if (i > 0 && (at >= bytes.size() || bytes[at++] != m_dateSeparator))
            return std::nullopt;
        const qsizetype start = at;
        fields[i] = digits(bytes, at, 4);
        lengths[i] = at - start;
        if (fields[i] < 0)
            return std::nullopt;
    }
    // Anything left after the third field rejects the whole value.
    if (at != bytes.size())
        return std::nullopt;
    // Years of one or two digits fall in the hundred years starting fifty before currentYear; with
    // 2026 the window starts at 1976, so "80" gives 1980 and "75" gives 2075. Three or four digits
    // are taken as written.
    const auto year = [this](int value, qsizetype length) {
        if (length > 2)
            return value;
        const int firstYear = m_currentYear - 50;
        const int result = firstYear - firstYear % 100 + value;
        return result < firstYear ? result + 100 : result;
    };
    QDate date;
    // The regional order decides which field is the year, month and day.
    switch (m_formats.format().order) {
    case platform::RegionalFormats::DateOrder::MonthDayYear:
        date = QDate(year(fields[2], lengths[2]), fields[0], fields[1]);
        break;
    case platform::RegionalFormats::DateOrder::DayMonthYear:
        date = QDate(year(fields[2], lengths[2]), fields[1], fields[0]);
        break;
    case platform::RegionalFormats::DateOrder::YearMonthDay:
        date = QDate(year(fields[0], lengths[0]), fields[1], fields[2]);
        break;
    }
    if (!date.isValid())
        return std::nullopt;
    return TDateTime::fromDate(date);
}

std::optional<TDateTime> DatabaseValues::quickTime(QByteArrayView bytes) const
{
    if (!m_quickTime || !isAscii(bytes))
        return std::nullopt;
    QByteArrayView rest = trimmedAscii(bytes);
    bool am = false;
    bool pm = false;
    // The first designator that ends the text, in any case, wins; the regional ones are tried
    // before the English ones.
    for (int i = 0; i < 4 && !am && !pm; ++i) {
        const QByteArray& designator = m_designators[i];
        if (designator.isEmpty() || rest.size() < designator.size() ||
            qstrnicmp(rest.data() + rest.size() - designator.size(), designator.size(), designator.constData(),
                      designator.size()) != 0)
            continue;
        // The designator and any spaces before it go, leaving only the digits and separators.
        rest = trimmedAscii(rest.chopped(designator.size()));
        (i < 2 ? am : pm) = true;
    }
    int parts[3] = {0, 0, 0};
    int count = 0;
    qsizetype at = 0;
    for (; count < 3; ++count) {
        parts[count] = digits(rest, at, 2);
        if (parts[count] < 0)
            return std::nullopt;
        if (at == rest.size())
            break;
        if (rest[at++] != m_timeSeparator)
            return std::nullopt;
    }
    // count is the index of the last part read, so only "h:mm" or "h:mm:ss" pass; an hour alone,
    // or a separator after the seconds, is rejected.
    if (count < 1 || count > 2 || at != rest.size())
        return std::nullopt;
    int hour = parts[0];
    if (am || pm) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // A twelve-hour clock gives 12 AM as 0, 12 PM as 12 and 1 PM as 13.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    // QTime rejects minutes or seconds over 59; seconds are 0 when absent.
    const QTime time(hour, parts[1], parts[2]);
    if (!time.isValid())
        return std::nullopt;
    return TDateTime::fromTime(time);
}

std::optional<bool> DatabaseValues::quickBoolean(QByteArrayView bytes)
{
    // Numbers first, so "-1" is true and "0" false; the words must fill the bytes exactly.
    if (const auto number = quickInteger(bytes))
        return *number != 0;
    if (qstrnicmp(bytes.data(), bytes.size(), "True", 4) == 0)
        return true;
    if (qstrnicmp(bytes.data(), bytes.size(), "False", 5) == 0)
        return false;
    return std::nullopt;
}

std::optional<qint32> DatabaseValues::quickInteger(QByteArrayView bytes)
{
    if (bytes.startsWith('$')) {
        // One to eight hex digits: eight fill 32 bits, and the cast gives a signed value, so
        // "$FFFFFFFF" reads as -1 as in readInteger.
        if (bytes.size() < 2 || bytes.size() > 9)
            return std::nullopt;
        quint32 value = 0;
        for (const char c : bytes.sliced(1)) {
            // OR-ing 0x20 lower-cases an ASCII letter, so 'A' to 'F' and 'a' to 'f' both count.
            const int digit = isDigit(c)                               ? c - '0'
                              : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                                       : -1;
            if (digit < 0)
                return std::nullopt;
            value = value << 4 | quint32(digit);
        }
        return qint32(value);
    }
    const bool negative = bytes.startsWith('-');
    qsizetype at = negative ? 1 : 0;
    // Nine digits at most always fit in an int; a lone "-" has no digits and fails, and a leading
    // '+' is left to the text form.
    const int value = digits(bytes, at, 9);
    if (value < 0 || at != bytes.size())
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<TColor> DatabaseValues::quickColour(QByteArrayView bytes)
{
    // Every identifier starts with "cl"; nothing else does.
    if (bytes.size() > 2 && (bytes[0] | 0x20) == 'c' && (bytes[1] | 0x20) == 'l')
        return platform::Colours::fromIdentifier(bytes);
    // Anything not starting with "cl" is tried as an integer, in the same forms as quickInteger.
    if (auto number = quickInteger(bytes))
        return TColor(quint32(*number));
    return std::nullopt;
}
