/*
 * Derives the program's short-date and long-time formats from a POSIX locale's strftime patterns,
 * then writes and reads dates and times in them. fromSystem takes the locale name from LC_ALL,
 * LC_TIME or LANG and reads the date and time patterns and the AM/PM strings. fromPosix reduces
 * those to a field order, separators, leading zeros and a 12- or 24-hour clock. Every format,
 * parse and pattern method reads that one Format. withPatterns builds a Format from Qt-style
 * patterns and keeps it only when the patterns it would write back match the given ones exactly.
 */
#include "platform/RegionalFormats.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <langinfo.h>
#include <locale.h>
#endif

namespace platform {

namespace {

QString expandPosix(QString format)
{
    // Composite conversions are spelt out so that fieldPosition and separatorAfterField find their
    // parts; "%D" becomes "%m/%d/%y".
    format.replace(QLatin1String("%D"), QLatin1String("%m/%d/%y"));
    format.replace(QLatin1String("%F"), QLatin1String("%Y-%m-%d"));
    format.replace(QLatin1String("%r"), QLatin1String("%I:%M:%S %p"));
    format.replace(QLatin1String("%T"), QLatin1String("%H:%M:%S"));
    format.replace(QLatin1String("%R"), QLatin1String("%H:%M"));
    // Flags and widths (%-d, %Ey, %Od) do not change what the field is.
    static const QRegularExpression modifiers(QStringLiteral("%[-_0^#EO]+"));
    // Strips modifiers, so "%-d" becomes "%d" and "%Ey" becomes "%y".
    format.replace(modifiers, QStringLiteral("%"));
    return format;
}

// The character that follows the first field conversion, or fallback when there is none.
QChar separatorAfterField(const QString& format, const QString& fieldLetters, QChar fallback)
{
    for (qsizetype i = 0; i + 2 < format.size(); ++i) {
        // A field followed directly by another conversion is skipped. In "%d.%m.%Y" with letters
        // "demyY", the first match is "%d", which gives '.'.
        if (format[i] == QLatin1Char('%') && fieldLetters.contains(format[i + 1]) && format[i + 2] != QLatin1Char('%'))
            return format[i + 2];
    }
    return fallback;
}

qsizetype fieldPosition(const QString& format, const QString& letters)
{
    // The index of the first conversion using any of the letters, or -1; only relative positions
    // are compared.
    for (qsizetype i = 0; i + 1 < format.size(); ++i) {
        if (format[i] == QLatin1Char('%') && letters.contains(format[i + 1]))
            return i;
    }
    return -1;
}

bool allDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

int windowedYear(const QString& digits, int currentYear)
{
    // Three or more digits are taken as the year itself.
    const int year = digits.toInt();
    if (digits.size() > 2)
        return year;
    // Two digits fall in the hundred years starting 50 years back. With currentYear 2024 the
    // window starts at 1974: "80" gives 1980, and "03" gives 1903, which lies before 1974 and so
    // becomes 2003.
    const int firstYear = currentYear - 50;
    int result = firstYear - firstYear % 100 + year;
    if (result < firstYear)
        result += 100;
    return result;
}

std::optional<QDate> parseIsoDate(const QString& text)
{
    // The fallback form: a four-digit year, then month and day of one or two digits, such as
    // "2003-8-21".
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch match = iso.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool endsWithDesignator(QString& text, const QString& designator)
{
    // An empty designator never matches. On a match the designator is cut off and the rest is
    // trimmed, so "3:05 pm" leaves "3:05".
    if (designator.isEmpty() || !text.endsWith(designator, Qt::CaseInsensitive))
        return false;
    text.chop(designator.size());
    text = text.trimmed();
    return true;
}

// Appends the number with at least `width` digits; the date and time writers run once per value
// of a saved database, so they build one string rather than joining pieces.
void appendNumber(QString& text, int number, int width)
{
    // Digits are gathered lowest first, then written out in reverse; twelve characters hold every
    // digit of an int. For 7 with width 2 the result is "07".
    char digits[12];
    int count = 0;
    unsigned value = unsigned(number < 0 ? -number : number);
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (number < 0)
        text += QLatin1Char('-');
    for (int pad = count; pad < width; ++pad)
        text += QLatin1Char('0');
    while (count > 0)
        text += QLatin1Char(digits[--count]);
}

} // namespace

RegionalFormats RegionalFormats::fromPosix(const QString& dateFormat, const QString& timeFormat, const QString& am,
                                           const QString& pm, const QLocale& longDateLocale)
{
    Format format;
    const QString date = expandPosix(dateFormat);
    const qsizetype day = fieldPosition(date, QStringLiteral("de"));
    const qsizetype month = fieldPosition(date, QStringLiteral("mbBh"));
    const qsizetype year = fieldPosition(date, QStringLiteral("yY"));
    // The order is set only when all three fields are found; otherwise the default order in Format
    // stays. For "%d.%m.%Y" the day is at 0, the month at 3 and the year at 6, which gives
    // DayMonthYear.
    if (day >= 0 && month >= 0 && year >= 0) {
        if (year < month && year < day)
            format.order = DateOrder::YearMonthDay;
        else if (day < month)
            format.order = DateOrder::DayMonthYear;
        else
            format.order = DateOrder::MonthDayYear;
    }
    format.dateSeparator = separatorAfterField(date, QStringLiteral("demyY"), QLatin1Char('/'));
    // A letter, digit or space cannot serve as a separator, so "%e %b %Y" falls back to '/'.
    if (format.dateSeparator.isLetterOrNumber() || format.dateSeparator.isSpace())
        format.dateSeparator = QLatin1Char('/');
    // Month-first dates are customarily written without leading zeros (8/21/2003), the others with.
    format.leadingZeros = format.order != DateOrder::MonthDayYear;

    const QString time = expandPosix(timeFormat);
    // Checked after expansion, so "%r" counts through the "%I" and "%p" it became.
    format.twelveHour =
        time.contains(QLatin1String("%I")) || time.contains(QLatin1String("%l")) || time.contains(QLatin1String("%p"));
    format.timeSeparator = separatorAfterField(time, QStringLiteral("HIkl"), QLatin1Char(':'));
    if (format.timeSeparator.isLetterOrNumber() || format.timeSeparator.isSpace())
        format.timeSeparator = QLatin1Char(':');
    // Locales with a 24-hour clock often give empty AM/PM strings; English ones then stand in.
    format.amDesignator = am.isEmpty() ? QStringLiteral("AM") : am;
    format.pmDesignator = pm.isEmpty() ? QStringLiteral("PM") : pm;
    format.longDateLocale = longDateLocale;
    return RegionalFormats(format);
}

RegionalFormats RegionalFormats::fromSystem()
{
    QString name;
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            name = QString::fromLocal8Bit(value);
            break;
        }
    }
    // The encoding and modifier are dropped, so "de_DE.UTF-8@euro" gives "de_DE".
    const QString language = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (language.isEmpty() || language == QLatin1String("C") || language == QLatin1String("POSIX"))
        return RegionalFormats();
#ifdef Q_OS_UNIX
    // An empty name takes LC_TIME from the environment into a separate locale object, leaving the
    // process's global locale untouched.
    locale_t locale = newlocale(LC_TIME_MASK, "", locale_t(nullptr));
    if (!locale)
        return RegionalFormats();
    const auto item = [locale](nl_item what) { return QString::fromLocal8Bit(nl_langinfo_l(what, locale)); };
    // The strings are copied into QStrings before freelocale, which frees the memory nl_langinfo_l
    // returned.
    RegionalFormats formats = fromPosix(item(D_FMT), item(T_FMT), item(AM_STR), item(PM_STR), QLocale(language));
    freelocale(locale);
    return formats;
#else
    return RegionalFormats();
#endif
}

QString RegionalFormats::formatShortDate(const QDate& date) const
{
    const int width = m_format.leadingZeros ? 2 : 1;
    // Each field is a (value, width) pair, first in month-day-year order and then permuted. For
    // YearMonthDay, [m, d, y] becomes [y, d, m] after the first swap and [y, m, d] after the
    // second.
    int fields[3][2] = {{date.month(), width}, {date.day(), width}, {date.year(), 4}};
    switch (m_format.order) {
    case DateOrder::MonthDayYear:
        break;
    case DateOrder::DayMonthYear:
        std::swap(fields[0], fields[1]);
        break;
    case DateOrder::YearMonthDay:
        std::swap(fields[0], fields[2]);
        std::swap(fields[1], fields[2]);
        break;
    }
    QString text;
    text.reserve(12);
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            text += m_format.dateSeparator;
        appendNumber(text, fields[i][0], fields[i][1]);
    }
    return text;
}

QString RegionalFormats::formatLongTime(const QTime& time) const
{
    QString text;
    text.reserve(16);
    if (m_format.twelveHour)
        appendNumber(text, time.hour() % 12 == 0 ? 12 : time.hour() % 12, 1);
    else
        appendNumber(text, time.hour(), 2);
    text += m_format.timeSeparator;
    appendNumber(text, time.minute(), 2);
    text += m_format.timeSeparator;
    appendNumber(text, time.second(), 2);
    if (m_format.twelveHour)
        text += QLatin1Char(' ') + (time.hour() < 12 ? m_format.amDesignator : m_format.pmDesignator);
    return text;
}

QString RegionalFormats::formatLongDate(const QDate& date) const
{
    return m_format.longDateLocale.toString(date, QLocale::LongFormat);
}

std::optional<QDate> RegionalFormats::parseShortDate(const QString& text, int currentYear) const
{
    const QString trimmed = text.trimmed();
    // Text that is not three all-digit fields of at most four digits, or that names no real date,
    // falls through to the ISO form. With DayMonthYear, '/' and currentYear 2024, "21/8/03" gives
    // 21 August 2003.
    const QStringList parts = trimmed.split(m_format.dateSeparator);
    if (parts.size() == 3) {
        QStringList fields;
        for (const QString& part : parts)
            fields << part.trimmed();
        if (std::all_of(fields.cbegin(), fields.cend(), allDigits) && fields[0].size() <= 4 && fields[1].size() <= 4 &&
            fields[2].size() <= 4) {
            int day = 0;
            int month = 0;
            int year = 0;
            switch (m_format.order) {
            case DateOrder::MonthDayYear:
                month = fields[0].toInt(), day = fields[1].toInt(), year = windowedYear(fields[2], currentYear);
                break;
            case DateOrder::DayMonthYear:
                day = fields[0].toInt(), month = fields[1].toInt(), year = windowedYear(fields[2], currentYear);
                break;
            case DateOrder::YearMonthDay:
                year = windowedYear(fields[0], currentYear), month = fields[1].toInt(), day = fields[2].toInt();
                break;
            }
            const QDate date(year, month, day);
            if (date.isValid())
                return date;
        }
    }
    // ISO text is accepted whatever the configured order, since it is tried last on the trimmed
    // text.
    return parseIsoDate(trimmed);
}

std::optional<QTime> RegionalFormats::parseLongTime(const QString& text) const
{
    QString rest = text.trimmed();
    bool am = false;
    bool pm = false;
    // The locale's designator is tried before the English one, and nothing more is tried once
    // either AM or PM has matched.
    for (const QString& designator : {m_format.amDesignator, QStringLiteral("AM")}) {
        if (!am && !pm)
            am = endsWithDesignator(rest, designator);
    }
    for (const QString& designator : {m_format.pmDesignator, QStringLiteral("PM")}) {
        if (!am && !pm)
            pm = endsWithDesignator(rest, designator);
    }
    static const QRegularExpression separators(QStringLiteral("[:.]"));
    // The locale's own separator is tried first, then ':' or '.', so "14.30" still parses when the
    // format uses ':'.
    QStringList parts = rest.split(m_format.timeSeparator);
    if (parts.size() < 2)
        parts = rest.split(separators);
    // Two or three parts of one or two digits each; seconds default to 0.
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    for (QString& part : parts) {
        part = part.trimmed();
        if (!allDigits(part) || part.size() > 2)
            return std::nullopt;
    }
    int hour = parts[0].toInt();
    const int minute = parts[1].toInt();
    const int second = parts.size() == 3 ? parts[2].toInt() : 0;
    if (am || pm) {
        // With a designator the hour must be 1 to 12: 12 AM gives 0, 12 PM gives 12 and 3 PM gives
        // 15.
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (pm ? 12 : 0);
    }
    // The QTime check rejects values such as minute 60 or a 24-hour clock's hour 25.
    const QTime time(hour, minute, second);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QString RegionalFormats::shortDatePattern() const
{
    // Qt date patterns; DayMonthYear with '.' and leading zeros gives "dd.MM.yyyy".
    const QString month = m_format.leadingZeros ? QStringLiteral("MM") : QStringLiteral("M");
    const QString day = m_format.leadingZeros ? QStringLiteral("dd") : QStringLiteral("d");
    const QString year = QStringLiteral("yyyy");
    const QChar separator = m_format.dateSeparator;
    switch (m_format.order) {
    case DateOrder::MonthDayYear:
        return month + separator + day + separator + year;
    case DateOrder::DayMonthYear:
        return day + separator + month + separator + year;
    case DateOrder::YearMonthDay:
        break;
    }
    return year + separator + month + separator + day;
}

QString RegionalFormats::longTimePattern() const
{
    const QChar separator = m_format.timeSeparator;
    // A 12-hour clock gives "h:mm:ss AP" with the locale's separator; a 24-hour one gives
    // "HH:mm:ss".
    if (m_format.twelveHour)
        return QStringLiteral("h") + separator + QStringLiteral("mm") + separator + QStringLiteral("ss AP");
    return QStringLiteral("HH") + separator + QStringLiteral("mm") + separator + QStringLiteral("ss");
}

QString RegionalFormats::shortDateOrderText() const
{
    // Words instead of pattern letters, such as "day.month.year", in the same order and with the
    // same separator.
    const QChar separator = m_format.dateSeparator;
    switch (m_format.order) {
    case DateOrder::MonthDayYear:
        return QStringLiteral("month") + separator + QStringLiteral("day") + separator + QStringLiteral("year");
    case DateOrder::DayMonthYear:
        return QStringLiteral("day") + separator + QStringLiteral("month") + separator + QStringLiteral("year");
    case DateOrder::YearMonthDay:
        break;
    }
    return QStringLiteral("year") + separator + QStringLiteral("month") + separator + QStringLiteral("day");
}

std::optional<RegionalFormats> RegionalFormats::withPatterns(const QString& date, const QString& time,
                                                             const QString& am, const QString& pm) const
{
    const auto isSeparator = [](QChar c) { return !c.isLetterOrNumber() && !c.isSpace(); };
    // The date: three fields of M, d and y, one separator between them.
    qsizetype separatorAt = 0;
    // The separator is the first character that is not M, d or y; it must exist, must not be
    // first, and must be neither a letter, a digit nor a space.
    while (separatorAt < date.size() && QStringLiteral("Mdy").contains(date[separatorAt]))
        ++separatorAt;
    if (separatorAt == 0 || separatorAt == date.size() || !isSeparator(date[separatorAt]))
        return std::nullopt;
    Format format = m_format;
    format.dateSeparator = date[separatorAt];
    const QStringList fields = date.split(format.dateSeparator);
    // The first field is never empty here, since the separator was found after at least one
    // letter.
    if (fields.size() != 3 || fields[1].isEmpty() || fields[2].isEmpty())
        return std::nullopt;
    // The first letter of each field gives the order; "dd.MM.yyyy" gives "dMy".
    const QString order = QString(fields[0][0]) + fields[1][0] + fields[2][0];
    if (order == QLatin1String("Mdy"))
        format.order = DateOrder::MonthDayYear;
    else if (order == QLatin1String("dMy"))
        format.order = DateOrder::DayMonthYear;
    else if (order == QLatin1String("yMd"))
        format.order = DateOrder::YearMonthDay;
    else
        return std::nullopt;
    // The pattern is rebuilt and compared, so only the forms shortDatePattern writes are accepted.
    // "d/M/yy" is rebuilt as "d/M/yyyy" and refused, and so is "M/dd/yyyy".
    format.leadingZeros = fields.contains(QStringLiteral("MM"));
    RegionalFormats formats(format);
    if (formats.shortDatePattern() != date)
        return std::nullopt;

    // The time: 12-hour with its designators, or 24-hour.
    format.twelveHour = time.startsWith(QLatin1Char('h'));
    // The separator follows "h" in a 12-hour pattern and "HH" in a 24-hour one.
    const qsizetype timeSeparatorAt = format.twelveHour ? 1 : 2;
    if (time.size() <= timeSeparatorAt || !isSeparator(time[timeSeparatorAt]))
        return std::nullopt;
    format.timeSeparator = time[timeSeparatorAt];
    if (format.twelveHour) {
        // A 12-hour clock needs both designators, because parsing and writing use them.
        if (am.isEmpty() || pm.isEmpty())
            return std::nullopt;
        format.amDesignator = am;
        format.pmDesignator = pm;
    }
    formats = RegionalFormats(format);
    // As with the date, only "h:mm:ss AP" or "HH:mm:ss" with the chosen separator survive the
    // round trip.
    if (formats.longTimePattern() != time)
        return std::nullopt;
    return formats;
}

} // namespace platform
