/*
 * Writes and reads back the header comment that records the date and time patterns of
 * "Database.dat", and infers the day–month order and separator from the dates themselves when no
 * header records them. headerComment percent-escapes each pattern into a quoted attribute, and
 * recorded decodes the same attributes, so the two must agree on names and escaping. An
 * OrderFromDates is fed every date value through add; decide then merges what was seen into the
 * regional formats and words a notice when they differ.
 */
#include "model/DateForms.h"

#include <QRegularExpression>

using platform::RegionalFormats;

namespace DateForms {

namespace {

// A value between double quotes: the quote, the percent sign and controls are written %XX.
QString attribute(QLatin1StringView name, const QString& value)
{
    QString escaped;
    for (const QChar c : value) {
        // Escaping the quote lets the reading pattern end a value at the next quote, and escaping
        // the percent sign keeps decoding unambiguous. For example, d"M becomes d%22M, and a tab
        // (9) becomes %09.
        if (c == u'"' || c == u'%' || c.unicode() < 32)
            escaped += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            escaped += c;
    }
    return QLatin1Char(' ') + name + QStringLiteral("=\"") + escaped + QLatin1Char('"');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

QString headerComment(const QString& makerHomePage, const RegionalFormats& formats)
{
    QString line = QStringLiteral("<!-- Created by Qov Organizer (") + makerHomePage + QLatin1Char(')');
    line += attribute(QLatin1StringView("short-date"), formats.shortDatePattern());
    line += attribute(QLatin1StringView("long-time"), formats.longTimePattern());
    // The designators are recorded only for a twelve-hour clock, so recorded passes empty ones on
    // otherwise.
    if (formats.format().twelveHour) {
        line += attribute(QLatin1StringView("am"), formats.format().amDesignator);
        line += attribute(QLatin1StringView("pm"), formats.format().pmDesignator);
    }
    return line + QStringLiteral(" -->");
}

std::optional<RegionalFormats> recorded(QByteArrayView line, const RegionalFormats& regional)
{
    if (!line.startsWith("<!--"))
        return std::nullopt;
    static const QRegularExpression attributes(QStringLiteral("([a-z-]+)=\"([^\"]*)\""));
    QString date;
    QString time;
    QString am;
    QString pm;
    for (const QRegularExpressionMatch& match : attributes.globalMatch(QString::fromUtf8(line))) {
        // Values are percent-decoded and then read as UTF-8, undoing attribute. Unknown names are
        // skipped, and a repeated name keeps its last value.
        const QString value = QString::fromUtf8(QByteArray::fromPercentEncoding(match.captured(2).toUtf8()));
        const QString name = match.captured(1);
        if (name == QLatin1String("short-date"))
            date = value;
        else if (name == QLatin1String("long-time"))
            time = value;
        else if (name == QLatin1String("am"))
            am = value;
        else if (name == QLatin1String("pm"))
            pm = value;
    }
    // Both patterns are needed; a header with only one of them counts as recording nothing.
    if (date.isEmpty() || time.isEmpty())
        return std::nullopt;
    return regional.withPatterns(date, time, am, pm);
}

void OrderFromDates::add(QByteArrayView date)
{
    // The first date that tells the order wins; later ones are not parsed at all.
    if (m_order)
        return;
    int fields[3] = {};
    qsizetype lengths[3] = {};
    char separator = 0;
    qsizetype at = 0;
    // Reads three runs of up to four digits joined by one repeated character. A missing field, or
    // a second separator that differs from the first, drops the date: "1.2-2024" stops at '-'.
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (at == date.size())
                return;
            const char c = date[at++];
            if (i == 1)
                separator = c;
            else if (c != separator)
                return;
        }
        const qsizetype start = at;
        for (; at < date.size() && isDigit(date[at]) && at - start < 4; ++at)
            fields[i] = fields[i] * 10 + (date[at] - '0');
        lengths[i] = at - start;
        if (lengths[i] == 0)
            return;
    }
    // Only ASCII punctuation separates; an ISO 8601 date is read whatever the form.
    const bool punctuation = uchar(separator) > 32 && uchar(separator) < 0x80 && !isDigit(separator) &&
                             !(separator >= 'A' && separator <= 'Z') && !(separator >= 'a' && separator <= 'z');
    // The whole value must be used up. A fifth digit in a field fails either the punctuation test
    // or this size test. "2024-03-15" is left out here because its form is plain whatever the
    // regional order.
    if (at != date.size() || !punctuation || (separator == '-' && lengths[0] == 4))
        return;
    const auto told = [&](Order order) {
        m_order = order;
        m_example = date.toByteArray();
        m_separator = separator;
        m_mixedSeparators = false;
    };
    // A first field of three or four digits is a year, so "2024/03/15" gives year–month–day.
    if (lengths[0] > 2) {
        told(Order::YearMonthDay);
        return;
    }
    m_yearLast = true;
    const auto isMonth = [](int n) { return n >= 1 && n <= 12; };
    const auto isDayOnly = [](int n) { return n > 12 && n <= 31; };
    // A number from 13 to 31 can only be a day: "25.12.2024" gives day–month–year, and
    // "12/25/2024" gives month–day–year. Dates such as "03/04/2024" fit both orders and offer only
    // their separator; differing separators among such dates are marked so that none is used, and
    // a telling date sets its own separator and clears that mark.
    if (isDayOnly(fields[0]) && isMonth(fields[1]))
        told(Order::DayMonthYear);
    else if (isMonth(fields[0]) && isDayOnly(fields[1]))
        told(Order::MonthDayYear);
    else if (m_separator == 0)
        m_separator = separator;
    else
        m_mixedSeparators = m_mixedSeparators || separator != m_separator;
}

OrderFromDates::Outcome OrderFromDates::decide(const RegionalFormats& regional) const
{
    RegionalFormats::Format format = regional.format();
    if (m_order)
        format.order = *m_order;
    else if (m_yearLast && format.order == Order::YearMonthDay)
        format.order = Order::MonthDayYear; // no order for dates that end with their year: the C locale's
    if (m_separator != 0 && !m_mixedSeparators)
        format.dateSeparator = QLatin1Char(m_separator);
    // Nothing differs from the regional formats, so no notice is given.
    if (format.order == regional.format().order && format.dateSeparator == regional.format().dateSeparator)
        return {regional, {}};

    const RegionalFormats formats(format);
    QString notice = QStringLiteral("\"Database.dat\" does not record the form of its dates, and they are not in the "
                                    "regional form (%1). ")
                         .arg(regional.shortDateOrderText());
    if (m_order) {
        notice += QStringLiteral("Dates such as %1 show the form %2, so every date was read in it.")
                      .arg(QString::fromLatin1(m_example), formats.shortDateOrderText());
    } else {
        notice += QStringLiteral("No date in it shows whether the day or the month comes first, so they were read as "
                                 "%1: check that the appointments stand on the right days.")
                      .arg(formats.shortDateOrderText());
    }
    notice += QStringLiteral(" Saving writes them in the regional form, which the file then records.");
    return {formats, notice};
}

} // namespace DateForms
