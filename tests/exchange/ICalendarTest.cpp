/*
 * Checks the iCalendar writer and reader against each other, against libical and against a
 * separate Python reader, and checks how files from calendar services, mail programs and phones
 * turn into appointments. A case is compared as lines from shown(), one per appointment, plus the
 * read's counters for expanded rules, their occurrences, kept series and skipped components.
 * Further tests bound what a read may produce: rules are expanded only over a range around Today,
 * a per-event share and a caller's limit cap the appointments, over-long lines are refused before
 * parsing, and unreadable input is reported.
 */
#include "exchange/ICalendar.h"

#include "model/Recurrence.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libical/ical.h>

using exchange::CalendarRead;
namespace ICalendar = exchange::ICalendar;

namespace {

const QDate Today(2026, 12, 13);

// The description is a list of lines and a colour of 0 means none; date and times are set as
// separate parts, as the records hold them.
TDayPlan plan(const QString& caption, QDate day, QTime start, QTime end, QStringList description = {},
              bool completed = false, TColor colour = 0)
{
    TDayPlan p;
    p.Caption = caption;
    p.StartDate = TDateTime::fromDate(day);
    p.StartTime = TDateTime::fromTime(start);
    p.EndTime = TDateTime::fromTime(end);
    p.Description = std::move(description);
    p.Completed = completed;
    p.Color = colour;
    return p;
}

// What a user sees of an appointment, one line per appointment.
QString shown(const TDayPlan& p)
{
    // One line per appointment: ISO date and times, caption, description lines joined by "/", done
    // or open, and the colour in hex without prefix, so no colour shows as 0.
    return QStringLiteral("%1 %2-%3 %4|%5|%6|%7")
        .arg(p.StartDate.date().toString(Qt::ISODate), p.StartTime.time().toString(Qt::ISODate),
             p.EndTime.time().toString(Qt::ISODate), p.Caption, p.Description.join(QLatin1Char('/')),
             p.Completed ? QStringLiteral("done") : QStringLiteral("open"), QString::number(p.Color, 16));
}

QStringList shownAll(const CalendarRead& read)
{
    QStringList lines;
    for (const TDayPlan& plan : read.events)
        lines << shown(plan);
    return lines;
}

// The records exercise what the writer must escape or keep: ";", "," and "\" in a caption, a
// description with an empty middle line, quotes and non-ASCII text, a time with seconds, a year
// far back, a colour of our own, a system colour, a lone empty note line, and two records equal in
// every field.
TDayPlanList sampleList()
{
    TDayPlanList list;
    list.append(plan(QStringLiteral("Dentist"), QDate(2026, 12, 14), QTime(9, 30), QTime(10, 15)));
    list.append(plan(QStringLiteral("Call Ann; bring cake, candles \\ plates"), QDate(2027, 2, 28), QTime(18, 0, 5),
                     QTime(23, 59, 59), {QStringLiteral("line one"), QString(), QStringLiteral("Größe: 3, ok; \"x\"")},
                     true, platform::Colours::clRed));
    list.append(plan(QStringLiteral("Own colour"), QDate(1999, 1, 1), QTime(0, 0), QTime(0, 30), {}, false, 0x123456));
    list.append(plan(QStringLiteral("System colour"), QDate(2030, 6, 30), QTime(7, 0), QTime(8, 0),
                     {QStringLiteral("x")}, true, platform::Colours::clBtnFace));
    list.append(
        plan(QStringLiteral("One empty note line"), QDate(2026, 12, 15), QTime(12, 0), QTime(13, 0), {QString()}));
    // Equal in every field: both must come back.
    list.append(plan(QStringLiteral("Dentist"), QDate(2026, 12, 14), QTime(9, 30), QTime(10, 15)));
    return list;
}

TEST(ICalendar, OwnFileGivesBackEveryField)
{
    const TDayPlanList list = sampleList();
    // Written by our writer and read by our reader, every record must come back in the same order
    // with every shown field; no count of expanded, skipped or unusable events may move.
    const CalendarRead read = ICalendar::read(ICalendar::write(list), Today);
    ASSERT_TRUE(read.readable);
    QStringList expected;
    for (const auto& p : list)
        expected << shown(p);
    EXPECT_EQ(shownAll(read), expected);
    EXPECT_EQ(read.recurringEvents + read.skippedComponents + read.unusableEvents, 0);
}

TEST(ICalendar, OwnFileIsReadByLibicalWithoutErrors)
{
    const TDayPlanList list = sampleList();
    const QByteArray bytes = ICalendar::write(list);
    // The same list must give the same bytes on every write, so exports of unchanged records do
    // not differ.
    EXPECT_EQ(bytes, ICalendar::write(list)); // stable for the same records
    icalcomponent* calendar = icalparser_parse_string(bytes.constData());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(icalcomponent_count_errors(calendar), 0);
    EXPECT_EQ(icalcomponent_count_components(calendar, ICAL_VEVENT_COMPONENT), list.count());
    // The same events as libical reads them, one line each; peers get the nearest CSS colour
    // name for a colour of our own, and none for a system colour.
    QStringList events;
    QStringList uids;
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        // STATUS:COMPLETED is for to-dos; an event carries completion in a property of ours.
        EXPECT_EQ(icalcomponent_get_first_property(e, ICAL_STATUS_PROPERTY), nullptr);
        QString completed;
        for (icalproperty* x = icalcomponent_get_first_property(e, ICAL_X_PROPERTY); x;
             x = icalcomponent_get_next_property(e, ICAL_X_PROPERTY)) {
            if (qstrcmp(icalproperty_get_x_name(x), "X-QOV-COMPLETED") == 0)
                completed = QString::fromUtf8(icalproperty_get_x(x));
        }
        // As worked values, clRed is expected as red and 0x123456 as maroon.
        icalproperty* colour = icalcomponent_get_first_property(e, ICAL_COLOR_PROPERTY);
        const char* description = icalcomponent_get_description(e);
        events << QStringLiteral("%1-%2 %3|%4|%5|%6")
                      .arg(QString::fromLatin1(icaltime_as_ical_string(icalcomponent_get_dtstart(e))),
                           QString::fromLatin1(icaltime_as_ical_string(icalcomponent_get_dtend(e))),
                           QString::fromUtf8(icalcomponent_get_summary(e)),
                           QString::fromUtf8(description ? description : "").replace('\n', '/'),
                           completed == QLatin1String("TRUE") ? "done" : "open",
                           colour ? QString::fromLatin1(icalproperty_get_color(colour)) : QString());
        uids << QString::fromUtf8(icalcomponent_get_uid(e));
    }
    EXPECT_EQ(events.join(QLatin1Char('\n')).toStdString(),
              QStringList({
                              "20261214T093000-20261214T101500 Dentist||open|",
                              "20270228T180005-20270228T235959 Call Ann; bring cake, candles \\ plates|line one//"
                              "Größe: 3, ok; \"x\"|done|red",
                              "19990101T000000-19990101T003000 Own colour||open|maroon",
                              "20300630T070000-20300630T080000 System colour|x|done|",
                              "20261215T120000-20261215T130000 One empty note line||open|",
                              "20261214T093000-20261214T101500 Dentist||open|",
                          })
                  .join(QLatin1Char('\n'))
                  .toStdString());
    // Each event its own UID, the same in every export; equal records told apart.
    EXPECT_EQ(uids.first(), ICalendar::uidOf(list.at(0), 0));
    EXPECT_EQ(QSet<QString>(uids.begin(), uids.end()).size(), list.count());
    icalcomponent_free(calendar);
    // Lines stay within 75 octets.
    for (const QByteArray& line : bytes.split('\n'))
        EXPECT_LE(line.size(), 76);
}

// Standard time at +01:00 from the last Sunday of October, daylight time at +02:00 from the last
// Sunday of March; the expected lines show a 10:00 time in it as 09:00 in winter and 08:00 in
// summer.
const char* const BerlinZone =
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
    "BEGIN:STANDARD\r\nDTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
    "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
    "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";

// Every foreign calendar gets this header and the zone, so any event can refer to Europe/Berlin by
// TZID.
QByteArray calendar(const QByteArray& body)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Calendar//EN\r\n" + QByteArray(BerlinZone) + body +
           "END:VCALENDAR\r\n";
}

QByteArray event(const QByteArray& lines)
{
    return "BEGIN:VEVENT\r\nUID:" + QByteArray::number(qHash(lines)) + "@example.com\r\n" + lines + "END:VEVENT\r\n";
}

QByteArray fixture(const char* name)
{
    // The fixture directory is found through QOV_SOURCE_DIR; a file that cannot be opened gives
    // empty bytes, which the case then fails on as unreadable.
    QFile file(QDir(qEnvironmentVariable("QOV_SOURCE_DIR")).filePath(QLatin1String("tests/exchange/fixtures/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// recurring counts events whose rule was expanded, occurrences the appointments those expansions
// gave, and skipped the components that are not events; each defaults to 0.
struct ForeignCase
{
    const char* name;
    QByteArray ics;
    QStringList expected;
    int recurring = 0;
    int occurrences = 0;
    int skipped = 0;
};

// Forms calendar services, mail programs and phones write.
std::vector<ForeignCase> foreignCases()
{
    // A DTEND of date type is exclusive, so 24 to 26 December gives two days, and an event over
    // midnight is split there. In the weekly case the moved instance has another UID than the
    // series, so the 15th still comes from the rule and the move is added on its own. The
    // twelve-hourly watch loses 22:00 on the 14th and, by a date EXDATE, both times on the 15th.
    // X-QOV-COMPLETED outranks STATUS:COMPLETED, so E stays open. An RDATE of date type takes the
    // event's start time and its two hours.
    return {
        {"utc",
         calendar(event("SUMMARY:Stand-up\r\nDTSTART:20261214T083000Z\r\nDTEND:20261214T084500Z\r\n")),
         {"2026-12-14 08:30:00-08:45:00 Stand-up||open|0"}},
        {"time zone of the file, winter and summer",
         calendar(event("SUMMARY:Winter\r\nDTSTART;TZID=Europe/Berlin:20261214T100000\r\n"
                        "DTEND;TZID=Europe/Berlin:20261214T110000\r\n") +
                  event("SUMMARY:Summer\r\nDTSTART;TZID=Europe/Berlin:20270614T100000\r\nDURATION:PT90M\r\n")),
         {"2026-12-14 09:00:00-10:00:00 Winter||open|0", "2027-06-14 08:00:00-09:30:00 Summer||open|0"}},
        {"all-day over two days",
         calendar(event("SUMMARY:Holiday\r\nDTSTART;VALUE=DATE:20261224\r\nDTEND;VALUE=DATE:20261226\r\n")),
         {"2026-12-24 00:00:00-23:59:59 Holiday||open|0", "2026-12-25 00:00:00-23:59:59 Holiday||open|0"}},
        {"over midnight",
         calendar(event("SUMMARY:Party\r\nDTSTART:20261231T220000\r\nDTEND:20270101T020000\r\n")),
         {"2026-12-31 22:00:00-23:59:59 Party||open|0", "2027-01-01 00:00:00-02:00:00 Party||open|0"}},
        {"weekly with an exception and a moved instance",
         calendar(event("SUMMARY:Choir\r\nDTSTART;TZID=Europe/Berlin:20261201T190000\r\nDURATION:PT2H\r\n"
                        "RRULE:FREQ=WEEKLY;COUNT=4\r\nEXDATE;TZID=Europe/Berlin:20261208T190000\r\n") +
                  "BEGIN:VEVENT\r\nUID:choir@example.com\r\nSUMMARY:Choir (moved)\r\n"
                  "RECURRENCE-ID;TZID=Europe/Berlin:20261215T190000\r\n"
                  "DTSTART;TZID=Europe/Berlin:20261216T190000\r\nDTEND;TZID=Europe/Berlin:20261216T210000\r\n"
                  "END:VEVENT\r\n"),
         {"2026-12-01 18:00:00-20:00:00 Choir||open|0", "2026-12-15 18:00:00-20:00:00 Choir||open|0",
          "2026-12-22 18:00:00-20:00:00 Choir||open|0", "2026-12-16 18:00:00-20:00:00 Choir (moved)||open|0"},
         1,
         3},
        {"daily until a day, with one day left out: kept as a series",
         calendar(event("SUMMARY:Pills\r\nDTSTART:20261214T080000\r\nDTEND:20261214T081500\r\n"
                        "RRULE:FREQ=DAILY;UNTIL=20261217T080000\r\nEXDATE:20261215T080000\r\n")),
         {"2026-12-14 08:00:00-08:15:00 Pills||open|0"},
         0,
         0},
        {"hourly with one hour and one day left out",
         calendar(event("SUMMARY:Watch\r\nDTSTART:20261214T100000Z\r\nRRULE:FREQ=HOURLY;INTERVAL=12;COUNT=5\r\n"
                        "EXDATE:20261214T220000Z\r\nEXDATE;VALUE=DATE:20261215\r\n")),
         {"2026-12-14 10:00:00-10:00:00 Watch||open|0", "2026-12-16 10:00:00-10:00:00 Watch||open|0"},
         1,
         2},
        {"folded and escaped text, completed, CSS colour",
         calendar(event("SUMMARY:A very long summary that a calendar service folds after seventy-fi\r\n ve octets\r\n"
                        "DESCRIPTION:first\\, line\\nsecond\\; line\r\nSTATUS:COMPLETED\r\nCOLOR:navy\r\n"
                        "DTSTART:20261214T100000\r\nDTEND:20261214T110000\r\n")),
         {"2026-12-14 10:00:00-11:00:00 A very long summary that a calendar service folds after seventy-five "
          "octets|first, line/second; line|done|800000"}},
        {"completion as our own property, any case of TRUE or 1",
         calendar(event("SUMMARY:A\r\nX-QOV-COMPLETED:TRUE\r\nDTSTART:20261214T100000\r\n") +
                  event("SUMMARY:B\r\nX-QOV-COMPLETED:true\r\nDTSTART:20261214T100000\r\n") +
                  event("SUMMARY:C\r\nX-QOV-COMPLETED:1\r\nDTSTART:20261214T100000\r\n") +
                  event("SUMMARY:D\r\nX-QOV-COMPLETED:False\r\nDTSTART:20261214T100000\r\n") +
                  event("SUMMARY:E\r\nX-QOV-COMPLETED:0\r\nSTATUS:COMPLETED\r\nDTSTART:20261214T100000\r\n")),
         {"2026-12-14 10:00:00-10:00:00 A||done|0", "2026-12-14 10:00:00-10:00:00 B||done|0",
          "2026-12-14 10:00:00-10:00:00 C||done|0", "2026-12-14 10:00:00-10:00:00 D||open|0",
          "2026-12-14 10:00:00-10:00:00 E||open|0"}},
        {"extra dates beside a rule: a rule day again, a period, a day, and the first left out",
         calendar(event("SUMMARY:Choir\r\nDTSTART;TZID=Europe/Berlin:20261201T190000\r\nDURATION:PT2H\r\n"
                        "RRULE:FREQ=WEEKLY;COUNT=2\r\nEXDATE;TZID=Europe/Berlin:20261201T190000\r\n"
                        "RDATE;TZID=Europe/Berlin:20261205T100000,20261208T190000\r\n"
                        "RDATE;VALUE=PERIOD:20261220T090000Z/PT3H,20261221T090000Z/20261221T093000Z\r\n"
                        "RDATE;VALUE=DATE:20261224\r\n")),
         {"2026-12-05 09:00:00-11:00:00 Choir||open|0", "2026-12-08 18:00:00-20:00:00 Choir||open|0",
          "2026-12-20 09:00:00-12:00:00 Choir||open|0", "2026-12-21 09:00:00-09:30:00 Choir||open|0",
          "2026-12-24 18:00:00-20:00:00 Choir||open|0"},
         1,
         5},
        {"all-day extra dates without a rule, one outside the range",
         calendar(event("SUMMARY:Bins\r\nDTSTART;VALUE=DATE:20261226\r\n"
                        "RDATE;VALUE=DATE:20270102,20270109,20300101\r\n")),
         {"2026-12-26 00:00:00-23:59:59 Bins||open|0", "2027-01-02 00:00:00-23:59:59 Bins||open|0",
          "2027-01-09 00:00:00-23:59:59 Bins||open|0"},
         1,
         3},
        {"calendar service export: alarms, a weekly rule with an extra date, a left-out and a moved instance",
         fixture("service.ics"),
         {"2026-12-01 18:00:00-20:00:00 Choir|Bring the new scores|open|0",
          "2026-12-19 09:00:00-11:00:00 Choir|Bring the new scores|open|0",
          "2026-12-22 18:00:00-20:00:00 Choir|Bring the new scores|open|0",
          "2026-12-16 18:00:00-20:00:00 Choir (moved)||open|0",
          "2026-12-24 00:00:00-23:59:59 Christmas at the lake house with the whole family, dogs included and the "
          "neighbours||open|0",
          "2026-12-25 00:00:00-23:59:59 Christmas at the lake house with the whole family, dogs included and the "
          "neighbours||open|0",
          "2026-12-26 00:00:00-23:59:59 Christmas at the lake house with the whole family, dogs included and the "
          "neighbours||open|0",
          "2026-12-14 08:30:00-08:45:00 Stand-up||open|0"},
         1,
         3,
         1},
        {"to-dos and journal entries are skipped",
         calendar("BEGIN:VTODO\r\nUID:t@example.com\r\nSUMMARY:Buy milk\r\nEND:VTODO\r\n"
                  "BEGIN:VJOURNAL\r\nUID:j@example.com\r\nSUMMARY:Diary\r\nEND:VJOURNAL\r\n"),
         {},
         0,
         0,
         2},
    };
}

TEST(ICalendar, ForeignFilesGiveTheAppointmentsUsersExpect)
{
    // SCOPED_TRACE names the failing case; every case must be readable.
    for (const ForeignCase& c : foreignCases()) {
        SCOPED_TRACE(c.name);
        const CalendarRead read = ICalendar::read(c.ics, Today);
        EXPECT_TRUE(read.readable);
        EXPECT_EQ(shownAll(read), c.expected);
        EXPECT_EQ(read.recurringEvents, c.recurring);
        EXPECT_EQ(read.occurrences, c.occurrences);
        EXPECT_EQ(read.skippedComponents, c.skipped);
    }
}

TEST(ICalendar, EndlessRuleIsExpandedOverTheBoundedRange)
{
    // Listing all twelve months is still daily, and this rule is expanded rather than kept; from a
    // start in 2000 without end, the read must give one appointment per day from Today − YearsBack
    // to Today + YearsAhead, both ends included.
    const CalendarRead daily =
        ICalendar::read(calendar(event("SUMMARY:Pills\r\nDTSTART;VALUE=DATE:20000101\r\n"
                                       "RRULE:FREQ=DAILY;BYMONTH=1,2,3,4,5,6,7,8,9,10,11,12\r\n")),
                        Today); // daily, in a form the window cannot show
    const QDate first = Today.addYears(-ICalendar::YearsBack);
    const QDate last = Today.addYears(ICalendar::YearsAhead);
    ASSERT_EQ(daily.occurrences, first.daysTo(last) + 1);
    EXPECT_EQ(daily.events.front().StartDate.date(), first);
    EXPECT_EQ(daily.events.back().StartDate.date(), last);

    // A rule stepping by the second still ends.
    const CalendarRead secondly =
        ICalendar::read(calendar(event("SUMMARY:Tick\r\nDTSTART:19700101T000000Z\r\nRRULE:FREQ=SECONDLY\r\n")), Today);
    EXPECT_EQ(secondly.recurringEvents, 1);
    EXPECT_EQ(secondly.occurrences, 0);
}

// An hourly rule whose every instance lasts a year: each instance gives a year of days.
const QByteArray HourlyForAYear = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:Hourly\r\nDTSTART:20261201T000000\r\n"
                                  "DTEND:20271201T000000\r\nRRULE:FREQ=HOURLY\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

TEST(ICalendar, ARepeatingEventAddsAtMostItsShareOfAppointments)
{
    // The whole file is under 170 bytes, so this bounds how many appointments a small input can
    // produce.
    ASSERT_LE(HourlyForAYear.size(), 170);
    const CalendarRead read = ICalendar::read(HourlyForAYear, Today);
    // Whole instances, the first ones in time: 13 of them, the first of 365 days (it ends at
    // midnight), the others of 366.
    const int kept = 365 + 12 * 366;
    EXPECT_EQ(read.events.size(), std::size_t(kept));
    EXPECT_EQ(read.occurrences, kept);
    ASSERT_EQ(read.cutEvents.size(), 1u);
    EXPECT_EQ(read.cutEvents[0].caption, "Hourly");
    EXPECT_EQ(read.cutEvents[0].from, QDateTime(QDate(2026, 12, 1), QTime(13, 0)));
    EXPECT_EQ(read.events.front().StartDate.date(), QDate(2026, 12, 1));

    // Past what the caller keeps, appointments are counted, not made.
    const CalendarRead counted = ICalendar::read(HourlyForAYear, Today, 400);
    EXPECT_EQ(counted.events.size(), 365u + 366u) << "an instance's days are kept whole";
    EXPECT_EQ(counted.given, std::size_t(kept));

    // A rule that stays under the cap is not cut.
    const CalendarRead daily =
        ICalendar::read(calendar(event("SUMMARY:Pills\r\nDTSTART;VALUE=DATE:20000101\r\nRRULE:FREQ=DAILY\r\n")), Today);
    EXPECT_TRUE(daily.cutEvents.empty());
}

// A description of the given length, folded as writers fold it.
QByteArray foldedDescription(qsizetype length)
{
    // "DESCRIPTION:" is 12 bytes, so the unfolded line is exactly length bytes; it is cut into
    // 74-byte pieces, each continuation starting with a space, so no physical line exceeds 77
    // bytes with its CRLF.
    QByteArray line = "DESCRIPTION:" + QByteArray(length - 12, 'x');
    QByteArray folded;
    for (qsizetype at = 0; at < line.size(); at += 74)
        folded += (at == 0 ? QByteArray() : QByteArray(" ")) + line.mid(at, 74) + "\r\n";
    return folded;
}

TEST(ICalendar, LinesTooLongForTheParserAreRefusedUnread)
{
    const qsizetype max = ICalendar::MaxLineBytes;
    const struct
    {
        const char* name;
        QByteArray bytes;
        qsizetype longLine;
    } cases[] = {
        {"a line of the largest length", "BEGIN:VCALENDAR\r\n" + QByteArray(max, 'x') + "\r\nEND:VCALENDAR\r\n", 0},
        {"one byte more", "BEGIN:VCALENDAR\r\n" + QByteArray(max + 1, 'x') + "\r\nEND:VCALENDAR\r\n", 2},
        {"without line breaks", QByteArray(max + 1, 'x'), 1},
        {"folded, the largest", "BEGIN:VCALENDAR\r\n" + foldedDescription(max), 0},
        {"folded, longer", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n" + foldedDescription(max + 1), 3},
        {"many short lines", QByteArray("A:b\r\n").repeated(max), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ICalendar::firstLongLine(c.bytes), c.longLine);
    }

    // Ten megabytes in one folded description: refused before the parser sees it.
    const CalendarRead read = ICalendar::read(
        calendar(event("SUMMARY:Big\r\nDTSTART:20261213T090000\r\n" + foldedDescription(10 * 1024 * 1024))), Today);
    EXPECT_FALSE(read.readable);
    EXPECT_GT(read.longLine, 0);
    EXPECT_TRUE(read.events.empty());
}

TEST(ICalendar, UnreadableBytesAreReported)
{
    // Empty bytes, plain text and a vCard are all unreadable and give no events.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("hello"), QByteArray("BEGIN:VCARD\r\nEND:VCARD\r\n")}) {
        const CalendarRead read = ICalendar::read(bytes, Today);
        EXPECT_FALSE(read.readable) << bytes.constData();
        EXPECT_TRUE(read.events.empty());
    }
    // An event without DTSTART is counted as unusable.
    const CalendarRead noStart = ICalendar::read(calendar(event("SUMMARY:No start\r\n")), Today);
    EXPECT_EQ(noStart.unusableEvents, 1);
}

} // namespace

namespace {

// A 09:00 to 10:00 appointment carrying a rule's text and lists of left-out and done days.
TDayPlan series(const QString& caption, QDate start, const char* rule, QList<QDate> exDates = {},
                QList<QDate> doneDates = {})
{
    TDayPlan p = plan(caption, start, QTime(9, 0), QTime(10, 0));
    p.RRule = QString::fromLatin1(rule);
    p.ExDates = std::move(exDates);
    p.DoneDates = std::move(doneDates);
    return p;
}

// The window in which our engine, libical and the Python reader must list the same days.
const QDate RoundTripFirst(2026, 11, 1);
const QDate RoundTripLast(2028, 12, 31);

TDayPlanList seriesList()
{
    TDayPlanList list;
    // Two weekdays with UNTIL, left-out days and a done day; the last Friday of each month six
    // times; 29 February yearly; every third day with a left-out day; the 31st monthly, which RFC
    // 5545 leaves out in shorter months; and one plain appointment.
    list.append(series(QStringLiteral("Team"), QDate(2026, 11, 30), "FREQ=WEEKLY;BYDAY=MO,WE;UNTIL=20270131T235959",
                       {QDate(2026, 12, 9), QDate(2026, 12, 28)}, {QDate(2026, 11, 30)}));
    list.append(series(QStringLiteral("Review"), QDate(2026, 11, 27), "FREQ=MONTHLY;BYDAY=-1FR;COUNT=6"));
    list.append(series(QStringLiteral("Leap"), QDate(2028, 2, 29), "FREQ=YEARLY"));
    list.append(series(QStringLiteral("Water"), QDate(2026, 12, 1), "FREQ=DAILY;INTERVAL=3", {QDate(2026, 12, 4)}));
    list.append(series(QStringLiteral("Rent"), QDate(2027, 1, 31), "FREQ=MONTHLY"));
    list.append(plan(QStringLiteral("Once"), QDate(2026, 12, 24), QTime(18, 0), QTime(20, 0)));
    return list;
}

// Each appointment's days in the round trip's range, "Caption:day day ...", as our engine gives them.
QStringList ourDays(const TDayPlanList& list)
{
    QStringList lines;
    for (const TDayPlan& p : list) {
        QStringList days;
        // A plain appointment has no series and stands for its own start day.
        const std::optional<Recurrence::Series> repeats = Recurrence::seriesOf(p);
        const QList<QDate> dates =
            repeats ? repeats->occurrences(RoundTripFirst, RoundTripLast) : QList<QDate>{p.StartDate.date()};
        for (const QDate& day : dates)
            days << day.toString(Qt::ISODate);
        lines << p.Caption + u':' + days.join(u' ');
    }
    return lines;
}

// The same as libical follows the written file: its rule from its start, less its EXDATE days.
QStringList libicalDays(const QByteArray& bytes)
{
    QStringList lines;
    icalcomponent* calendar = icalparser_parse_string(bytes.constData());
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const icaltimetype start = icalcomponent_get_dtstart(event);
        QSet<QDate> leftOut;
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
            const icaltimetype t = icalproperty_get_exdate(p);
            leftOut.insert(QDate(t.year, t.month, t.day));
        }
        QStringList days;
        icalproperty* rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
        // Without a rule the loop runs once, on DTSTART, then stops at the null time; with one,
        // libical's iterator gives each instance from DTSTART on.
        icalrecur_iterator* steps = rule ? icalrecur_iterator_new(icalproperty_get_rrule(rule), start) : nullptr;
        for (icaltimetype t = steps ? icalrecur_iterator_next(steps) : start; !icaltime_is_null_time(t);
             t = steps ? icalrecur_iterator_next(steps) : icaltime_null_time()) {
            const QDate day(t.year, t.month, t.day);
            // Leap and Rent have no end, so this break ends their loop; only days are compared, so
            // times and zones do not matter here.
            if (day > RoundTripLast)
                break;
            if (day >= RoundTripFirst && !leftOut.contains(day))
                days << day.toString(Qt::ISODate);
        }
        if (steps)
            icalrecur_iterator_free(steps);
        lines << QString::fromUtf8(icalcomponent_get_summary(event)) + u':' + days.join(u' ');
    }
    icalcomponent_free(calendar);
    return lines;
}

} // namespace

TEST(ICalendar, SeriesAreWrittenWithTheirRuleAndReadBackAsSeries)
{
    const TDayPlanList list = seriesList();
    const QByteArray bytes = ICalendar::write(list);
    // The written rule puts UNTIL before BYDAY, unlike the record's text, yet reading back must
    // give the record's own text.
    EXPECT_TRUE(bytes.contains("RRULE:FREQ=WEEKLY;UNTIL=20270131T235959;BYDAY=MO,WE\r\n")) << bytes.constData();
    // A left-out day is written with the series' 09:00 start time.
    EXPECT_TRUE(bytes.contains("EXDATE:20261209T090000\r\n"));

    const CalendarRead read = ICalendar::read(bytes, Today);
    ASSERT_EQ(read.events.size(), std::size_t(list.count()));
    // All five rules are kept as series and none is expanded; the plain appointment counts as
    // neither.
    EXPECT_EQ(read.keptSeries, 5);
    EXPECT_EQ(read.recurringEvents, 0);
    for (int i = 0; i < list.count(); ++i) {
        SCOPED_TRACE(list.at(i).Caption.toStdString());
        EXPECT_EQ(read.events[std::size_t(i)].RRule, list.at(i).RRule);
        EXPECT_EQ(read.events[std::size_t(i)].ExDates, list.at(i).ExDates);
        EXPECT_EQ(read.events[std::size_t(i)].DoneDates, list.at(i).DoneDates);
        EXPECT_EQ(shown(read.events[std::size_t(i)]), shown(list.at(i)));
    }
}

TEST(ICalendar, EveryOccurrenceSurvivesTheWayThroughLibicalAndAnIndependentReader)
{
    const TDayPlanList list = seriesList();
    const QByteArray bytes = ICalendar::write(list);
    const QStringList ours = ourDays(list);
    // The weekly rule must give Mondays and Wednesdays from 30 November, so an empty or wrong
    // result from our engine cannot pass by matching an equally wrong libical one.
    ASSERT_TRUE(ours[0].startsWith("Team:2026-11-30 2026-12-02 2026-12-07 2026-12-14")) << ours[0].toStdString();
    EXPECT_EQ(libicalDays(bytes), ours);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("series.ics"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    // An independent Python reader over the same file must print the same lines; it is given sixty
    // seconds, and its error output is shown if it fails.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {qEnvironmentVariable("QOV_SOURCE_DIR") + QStringLiteral("/tests/exchange/ical_occurrences.py"), file,
                  RoundTripFirst.toString(Qt::ISODate), RoundTripLast.toString(Qt::ISODate)});
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts), ours);
}

TEST(ICalendar, ImportKeepsShowableRulesAndExpandsOnlyTheRest)
{
    // Yoga's rule is kept; the moved instance shares its UID a@x, so its original date, the 8th,
    // joins the 3rd in ExDates while the move stays an appointment of its own; the RDATE becomes a
    // plain appointment with the series' hour, and Ping's hourly rule is expanded into three: 1 +
    // 1 + 1 + 3 = 6 events.
    const CalendarRead read = ICalendar::read(
        calendar("BEGIN:VEVENT\r\nUID:a@x\r\nSUMMARY:Yoga\r\nDTSTART:20261201T180000\r\nDTEND:20261201T190000\r\n"
                 "RRULE:FREQ=WEEKLY;BYDAY=TU,TH\r\nEXDATE:20261203T180000\r\nRDATE:20261205T100000\r\nEND:VEVENT\r\n"
                 "BEGIN:VEVENT\r\nUID:a@x\r\nSUMMARY:Yoga (moved)\r\nRECURRENCE-ID:20261208T180000\r\n"
                 "DTSTART:20261209T180000\r\nDTEND:20261209T190000\r\nEND:VEVENT\r\n" +
                 event("SUMMARY:Ping\r\nDTSTART:20261214T100000\r\nRRULE:FREQ=HOURLY;COUNT=3\r\n")),
        Today);
    EXPECT_EQ(read.keptSeries, 1);
    EXPECT_EQ(read.recurringEvents, 1);
    EXPECT_EQ(read.occurrences, 3);
    ASSERT_EQ(read.events.size(), 6u);
    EXPECT_EQ(read.events[0].RRule, "FREQ=WEEKLY;BYDAY=TU,TH");
    EXPECT_EQ(read.events[0].ExDates, QList<QDate>({QDate(2026, 12, 3), QDate(2026, 12, 8)})) << "left out, and moved";
    EXPECT_EQ(shown(read.events[1]), "2026-12-05 10:00:00-11:00:00 Yoga||open|0") << "the extra date on its own";
    EXPECT_TRUE(read.events[1].RRule.isEmpty());
    EXPECT_EQ(shown(read.events[2]), "2026-12-09 18:00:00-19:00:00 Yoga (moved)||open|0");
    EXPECT_TRUE(read.events[3].RRule.isEmpty()) << "an hourly rule is expanded";
}

TEST(ICalendar, OneResourceGivesTheOneAppointmentItStandsForUnderTheEventsUid)
{
    struct Case
    {
        const char* name;
        QByteArray ics;
        std::optional<QString> expected; // shown(), then "|" and the UID
    };
    // A local calendar without time zone, shadowing the helper above, wrapping exactly one event.
    const auto calendar = [](const char* event) {
        return QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\n") + event +
               "END:VEVENT\r\nEND:VCALENDAR\r\n";
    };
    // readOne gives the first appointment the resource stands for, under the event's UID: the
    // first day of a multi-day event, the first instance of a rule that is expanded, and nothing
    // when there is no event or no calendar.
    const Case cases[] = {
        {"one day", calendar("UID:day-1\r\nDTSTART:20261214T090000\r\nDTEND:20261214T100000\r\nSUMMARY:Dentist\r\n"),
         QStringLiteral("2026-12-14 09:00:00-10:00:00 Dentist||open|0|day-1")},
        {"over three days: the first day",
         calendar("UID:trip\r\nDTSTART;VALUE=DATE:20261214\r\nDTEND;VALUE=DATE:20261217\r\nSUMMARY:Trip\r\n"),
         QStringLiteral("2026-12-14 00:00:00-23:59:59 Trip||open|0|trip")},
        {"a rule the planner expands: the first instance",
         calendar("UID:twice\r\nDTSTART:20261214T090000\r\nDTEND:20261214T100000\r\nRRULE:FREQ=DAILY;COUNT=2\r\n"
                  "RRULE:FREQ=WEEKLY;COUNT=2\r\nSUMMARY:Two rules\r\n"),
         QStringLiteral("2026-12-14 09:00:00-10:00:00 Two rules||open|0|twice")},
        {"no event", QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n"), std::nullopt},
        {"not a calendar", QByteArray("hello"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TDayPlan> read = ICalendar::readOne(c.ics, Today);
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (read)
            EXPECT_EQ(shown(*read) + QLatin1Char('|') + read->UID, *c.expected);
    }

    // A series stays one record with its rule, left-out days and the rest.
    TDayPlanList list;
    // A series written and read through readOne comes back as one record with its colour, rule,
    // left-out day and reminder.
    TDayPlan series = plan(QStringLiteral("Choir"), QDate(2026, 12, 16), QTime(19, 0), QTime(21, 0), {}, false,
                           platform::Colours::clRed);
    series.UID = QStringLiteral("choir");
    series.RRule = QStringLiteral("FREQ=WEEKLY;BYDAY=WE");
    series.ExDates = {QDate(2026, 12, 23)};
    series.Alarm = 15;
    list.append(series);
    const std::optional<TDayPlan> read = ICalendar::readOne(ICalendar::write(list), Today);
    ASSERT_TRUE(read);
    EXPECT_EQ(shown(*read), shown(series));
    EXPECT_EQ(read->UID, series.UID);
    EXPECT_EQ(read->RRule, series.RRule);
    EXPECT_EQ(read->ExDates, series.ExDates);
    EXPECT_EQ(read->Alarm, series.Alarm);
}
