#pragma once

#include "platform/RegionalFormats.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// The forms the dates and times of "Database.dat" are written in. The file records them in its
// header comment, a line the earlier program skips, so a change of the regional formats never
// moves a date; a file without them is read in the order its own dates show where they show one.
namespace DateForms {

// The comment line at the top of "Database.dat": the maker, and the forms of the dates and times.
QString headerComment(const QString& makerHomePage, const platform::RegionalFormats& formats);

// The forms a header comment records, the rest of regional kept; nullopt when it records none.
std::optional<platform::RegionalFormats> recorded(QByteArrayView line, const platform::RegionalFormats& regional);

// Reads the order of day and month, and the separator, off the dates of a file: a date tells
// the order when it can be read in only one of them (a first number over 12 is a day).
class OrderFromDates
{
public:
    // A date value as the file holds it; dates after the first that tells the order change nothing.
    void add(QByteArrayView date);
    bool orderKnown() const { return m_order.has_value(); }

    struct Outcome
    {
        platform::RegionalFormats formats;
        QString notice; // for the user, when the dates are read other than in the regional form
    };
    // The regional formats with the order and separator the dates show.
    Outcome decide(const platform::RegionalFormats& regional) const;

private:
    using Order = platform::RegionalFormats::DateOrder;

    std::optional<Order> m_order;
    QByteArray m_example; // the date that told it
    char m_separator = 0;
    bool m_mixedSeparators = false;
    bool m_yearLast = false; // some date has its year at the end
};

} // namespace DateForms
