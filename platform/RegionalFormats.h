#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>
#include <optional>

namespace platform {

// The user's short date, long time and long date. Dates are numeric in the locale's order and
// separator, always written with four-digit years; times are 12-hour with AM/PM where the locale
// uses them, 24-hour otherwise. Reading accepts both time forms and ISO 8601 dates as a fallback.
class RegionalFormats
{
public:
    enum class DateOrder
    {
        MonthDayYear,
        DayMonthYear,
        YearMonthDay
    };

    struct Format
    {
        DateOrder order = DateOrder::MonthDayYear;
        QChar dateSeparator = QLatin1Char('/');
        bool leadingZeros = false; // 08/21/2003 rather than 8/21/2003
        bool twelveHour = true;
        QChar timeSeparator = QLatin1Char(':');
        QString amDesignator = QStringLiteral("AM");
        QString pmDesignator = QStringLiteral("PM");
        QLocale longDateLocale = QLocale(QLocale::English, QLocale::UnitedStates);
    };

    // The United States forms: 8/21/2003 and 9:30:00 AM.
    RegionalFormats() = default;
    explicit RegionalFormats(Format format) : m_format(std::move(format)) {}

    // From the user's LC_TIME locale; the C and POSIX locales give the United States forms.
    static RegionalFormats fromSystem();
    // From POSIX strftime formats as nl_langinfo gives them (D_FMT, T_FMT, AM_STR, PM_STR).
    static RegionalFormats fromPosix(const QString& dateFormat, const QString& timeFormat, const QString& am,
                                     const QString& pm, const QLocale& longDateLocale);

    const Format& format() const { return m_format; }

    QString formatShortDate(const QDate& date) const;
    QString formatLongTime(const QTime& time) const;
    QString formatLongDate(const QDate& date) const;

    // One- and two-digit years fall in the hundred years that begin 50 years before currentYear.
    std::optional<QDate> parseShortDate(const QString& text, int currentYear) const;
    std::optional<QTime> parseLongTime(const QString& text) const;

    // The short date and long time as patterns ("M/d/yyyy", "dd.MM.yyyy"; "h:mm:ss AP" with the
    // designators for AP, "HH:mm:ss"), so that a file can say which forms it was written in.
    QString shortDatePattern() const;
    QString longTimePattern() const;
    // These formats with the short date and long time the patterns describe; nullopt when a
    // pattern is not one that shortDatePattern or longTimePattern gives.
    std::optional<RegionalFormats> withPatterns(const QString& date, const QString& time, const QString& am,
                                                const QString& pm) const;
    // "month/day/year", in the order and with the separator of the short date.
    QString shortDateOrderText() const;

private:
    Format m_format;
};

} // namespace platform
