#pragma once

#include "platform/Colours.h"
#include "platform/DateTime.h"
#include "platform/RegionalFormats.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// How the database file writes and reads each kind of value.
class DatabaseValues
{
public:
    // currentYear decides the century of one- and two-digit years.
    DatabaseValues(const platform::RegionalFormats& formats, int currentYear);

    QString writeDate(platform::TDateTime value) const { return m_formats.formatShortDate(value.date()); }
    QString writeTime(platform::TDateTime value) const { return m_formats.formatLongTime(value.time()); }
    static QString writeBoolean(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }
    static QString writeInteger(qint32 value) { return QString::number(value); }
    // The identifier when the colour has one, otherwise "$" and eight upper-case hex digits.
    static QString writeColour(platform::TColor value);
    // Forms that do not follow the regional ones, so that no locale reads them otherwise:
    // a moment in UTC as "2026-12-14T22:52:24Z" (to the second), and a list of dates as
    // "2026-12-14,2026-12-21".
    static QString writeStamp(const QDateTime& value);
    static QString writeDates(const QList<QDate>& dates);

    std::optional<platform::TDateTime> readDate(const QString& text) const;
    std::optional<platform::TDateTime> readTime(const QString& text) const;
    // A number (true when not zero), or "True" / "False" in any letter case.
    static std::optional<bool> readBoolean(const QString& text);
    // Decimal, or hexadecimal after "$" (up to 32 bits, taken as signed).
    static std::optional<qint32> readInteger(const QString& text);
    // An identifier in any letter case, otherwise an integer.
    static std::optional<platform::TColor> readColour(const QString& text);
    // The forms above; a stamp with a fraction of a second or an offset from UTC is read too.
    static std::optional<QDateTime> readStamp(QByteArrayView bytes);
    static std::optional<QList<QDate>> readDates(QByteArrayView bytes);

    // The forms values are written in, read straight from a value's bytes, as the text forms
    // above read them. Anything else gives nullopt, for the text forms to decide.
    std::optional<platform::TDateTime> quickDate(QByteArrayView bytes) const;
    std::optional<platform::TDateTime> quickTime(QByteArrayView bytes) const;
    static std::optional<bool> quickBoolean(QByteArrayView bytes);
    static std::optional<qint32> quickInteger(QByteArrayView bytes);
    static std::optional<platform::TColor> quickColour(QByteArrayView bytes);
    static bool isAscii(QByteArrayView bytes);

    // A block line that would read as its block's closing tag (trimmed, in any letter case) is
    // written with a backslash in front, and one that already starts with backslashes before
    // such a tag gets one more; reading takes one away. Any reader keeps such a line as text.
    static bool isClosingTagLine(QStringView trimmedLine, QLatin1StringView closingTag);
    static QString readBlockLine(const QString& line, QLatin1StringView closingTag);

private:
    platform::RegionalFormats m_formats; // a copy: the holder of the formats may be copied or moved
    int m_currentYear;
    // The regional separators and designators as ASCII, when they are, for the quick forms.
    char m_dateSeparator = 0;
    char m_timeSeparator = 0;
    QByteArray m_designators[4]; // AM, "AM", PM, "PM", in the order the text form tries them
    bool m_quickTime = false;
};
