/*
 * Expands a date-time pattern into text, reading it left to right. Quoted text is copied as it is.
 * The am/pm forms become "AM"/"PM" or "a"/"p". A run of one placeholder letter is matched
 * case-insensitively and its length picks the form. Any other character is copied one at a time.
 * The long time, the short time and the short date come from the regional formats; day and month
 * names come from the C locale, so they are always English.
 */
#include "controls/ClockTextFormat.h"

#include <QLocale>

namespace controls {

namespace {

// How many times the character at position i repeats (case-insensitively).
int runLength(const QString& pattern, int i)
{
    int n = 1;
    while (i + n < pattern.size() && pattern[i + n].toLower() == pattern[i].toLower())
        ++n;
    return n;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

// The short time is the long time without its seconds.
QString ClockTextFormat::shortTime(const QTime& time) const
{
    QString text = m_regional.formatLongTime(time);
    const QChar separator = m_regional.format().timeSeparator;
    // Removes the second time separator and the two characters after it, so "14:05:09" becomes
    // "14:05".
    return text.remove(text.indexOf(separator, text.indexOf(separator) + 1), 3);
}

QString ClockTextFormat::format(const QString& pattern, const QDateTime& value) const
{
    const QDate date = value.date();
    const QTime time = value.time();
    const QLocale c = QLocale::c();
    QString out;
    // Any am/pm marker anywhere in the pattern makes every "h" count hours on a 12-hour clock,
    // even an "h" that comes before the marker.
    const bool twelveHour = pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                            pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive) ||
                            pattern.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
    bool afterHour = false; // "m" after an hour placeholder means minutes
    int i = 0;
    while (i < pattern.size()) {
        const QChar ch = pattern[i].toLower();
        const QStringView rest = QStringView(pattern).mid(i);
        // The text runs up to the matching quote of the same kind. An unclosed quote runs to the
        // end of the pattern, and the quotes themselves are dropped.
        if (ch == u'"' || ch == u'\'') {
            const int end = pattern.indexOf(pattern[i], i + 1);
            const int stop = end < 0 ? pattern.size() : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // These are tested before letter runs, so "am/pm" is not read as an "a" followed by the
        // minutes or month placeholder "m".
        if (rest.startsWith(u"am/pm", Qt::CaseInsensitive) || rest.startsWith(u"ampm", Qt::CaseInsensitive)) {
            out += time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += rest.startsWith(u"ampm", Qt::CaseInsensitive) ? 4 : 5;
            continue;
        }
        if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
            out += time.hour() < 12 ? QLatin1Char('a') : QLatin1Char('p');
            i += 3;
            continue;
        }
        // The run length sets the form. Longer runs are cut to the longest form, and the rest of
        // the run is read again as a new run, so "dddddd" is the short date followed by the day
        // number.
        const int n = runLength(pattern, i);
        int used = n;
        switch (ch.unicode()) {
        case u't':
            used = std::min(n, 2);
            out += used == 2 ? m_regional.formatLongTime(time) : shortTime(time);
            break;
        case u'c':
            used = 1;
            out += m_regional.formatShortDate(date) + QLatin1Char(' ') + m_regional.formatLongTime(time);
            break;
        case u'd':
            used = std::min(n, 5);
            out += used == 5   ? m_regional.formatShortDate(date)
                   : used == 4 ? c.dayName(date.dayOfWeek(), QLocale::LongFormat)
                   : used == 3 ? c.dayName(date.dayOfWeek(), QLocale::ShortFormat)
                   : used == 2 ? twoDigits(date.day())
                               : QString::number(date.day());
            break;
        case u'm':
            used = std::min(n, 4);
            // "m" means minutes only straight after an hour, and only in its one- or two-letter
            // forms. So "hh:mm" gives "09:05", while "dd/mm" gives the month.
            if (afterHour && used <= 2)
                out += used == 2 ? twoDigits(time.minute()) : QString::number(time.minute());
            else
                out += used == 4   ? c.monthName(date.month(), QLocale::LongFormat)
                       : used == 3 ? c.monthName(date.month(), QLocale::ShortFormat)
                       : used == 2 ? twoDigits(date.month())
                                   : QString::number(date.month());
            break;
        case u'y':
            // The whole run is used: "y" and "yy" give the year's last two digits, and "yyy" or
            // longer give the full year.
            out += n <= 2 ? twoDigits(date.year() % 100) : QString::number(date.year());
            break;
        case u'h': {
            used = std::min(n, 2);
            // Maps 0 to 12, 13 to 1 and 12 to 12 when on a 12-hour clock.
            const int hour = twelveHour ? (time.hour() + 11) % 12 + 1 : time.hour();
            out += used == 2 ? twoDigits(hour) : QString::number(hour);
            break;
        }
        case u'n':
            used = std::min(n, 2);
            out += used == 2 ? twoDigits(time.minute()) : QString::number(time.minute());
            break;
        case u's':
            used = std::min(n, 2);
            out += used == 2 ? twoDigits(time.second()) : QString::number(time.second());
            break;
        case u'z':
            used = n >= 3 ? 3 : 1;
            out += used == 3 ? QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'))
                             : QString::number(time.msec());
            break;
        default:
            used = 1;
            out += pattern[i];
            break;
        }
        // After an hour, the minutes reading stays on across separators such as ":" or " ". Any
        // other letter clears it.
        afterHour = ch == u'h' || (afterHour && !ch.isLetter());
        i += used;
    }
    return out;
}

} // namespace controls
