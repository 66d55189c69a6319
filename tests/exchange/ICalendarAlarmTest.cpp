// An appointment's reminder as the event's alarm (VALARM).
#include "exchange/ICalendar.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

namespace ICalendar = exchange::ICalendar;

namespace {

const QDate Today(2026, 12, 13);

// A half-hour appointment, 09:30 to 10:00 on 14 December 2026, with the given reminder in minutes
// before its start.
TDayPlan withAlarm(const QString& caption, int alarm)
{
    TDayPlan plan;
    plan.Caption = caption;
    plan.StartDate = TDateTime::fromDate(QDate(2026, 12, 14));
    plan.StartTime = TDateTime::fromTime(QTime(9, 30));
    plan.EndTime = TDateTime::fromTime(QTime(10, 0));
    plan.Alarm = alarm;
    return plan;
}

// The alarms libical finds in the file, as "ACTION TRIGGER" per event.
QStringList alarmsIn(const QByteArray& bytes)
{
    // One entry per VEVENT in file order: an empty string for an event without VALARM, otherwise
    // its alarms joined by commas.
    QStringList found;
    // The file is parsed by libical rather than by the reader under test, and the tree is freed
    // before returning.
    icalcomponent* calendar = icalparser_parse_string(bytes.constData());
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        QStringList alarms;
        for (icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); alarm;
             alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
            const auto valueOf = [alarm](icalproperty_kind kind) {
                icalproperty* property = icalcomponent_get_first_property(alarm, kind);
                return property ? QString::fromUtf8(icalproperty_get_value_as_string(property)) : QString();
            };
            alarms << valueOf(ICAL_ACTION_PROPERTY) + QLatin1Char(' ') + valueOf(ICAL_TRIGGER_PROPERTY);
            EXPECT_NE(icalcomponent_get_first_property(alarm, ICAL_DESCRIPTION_PROPERTY), nullptr)
                << "a display alarm says something";
        }
        found << alarms.join(QLatin1Char(','));
    }
    icalcomponent_free(calendar);
    return found;
}

TEST(ICalendarAlarm, TheReminderIsWrittenAsADisplayAlarmBeforeTheStartAndReadBack)
{
    TDayPlanList list;
    // NoAlarm must write no VALARM and 0 a trigger at the start; other minutes come out in the
    // largest exact units, so 90 gives -PT1H30M, 1440 gives -P1D and 2880 gives -P2D.
    const int alarms[] = {TDayPlan::NoAlarm, 0, 15, 60, 90, 1440, 2880};
    for (const int alarm : alarms)
        list.append(withAlarm(QStringLiteral("Alarm %1").arg(alarm), alarm));
    // An appointment without a caption still gets an alarm, and alarmsIn checks every alarm for a
    // DESCRIPTION.
    list.append(withAlarm(QString(), 5));

    const QByteArray bytes = ICalendar::write(list);
    EXPECT_EQ(alarmsIn(bytes), QStringList({"", "DISPLAY PT0S", "DISPLAY -PT15M", "DISPLAY -PT1H", "DISPLAY -PT1H30M",
                                            "DISPLAY -P1D", "DISPLAY -P2D", "DISPLAY -PT5M"}));

    const exchange::CalendarRead read = ICalendar::read(bytes, Today);
    // Every reminder must come back as written, NoAlarm included for the event that had none.
    ASSERT_EQ(read.events.size(), std::size(alarms) + 1);
    for (std::size_t i = 0; i < std::size(alarms); ++i)
        EXPECT_EQ(read.events[i].Alarm, alarms[i]) << read.events[i].Caption.toStdString();
    EXPECT_EQ(read.events.back().Alarm, 5);
}

// One foreign case: a name for the trace, the VALARM text set into a fixed event, and the reminder
// in minutes expected from it.
struct ForeignAlarm
{
    const char* name;
    QByteArray alarms; // the VALARM components of one event
    int expected;
};

TEST(ICalendarAlarm, OnlyAnAlarmCountingBackFromTheStartBecomesTheReminder)
{
    const auto valarm = [](const QByteArray& lines) { return "BEGIN:VALARM\r\n" + lines + "END:VALARM\r\n"; };
    // A DISPLAY or AUDIO alarm counting back from the start, or sitting at it, becomes the
    // reminder: -P1DT2H is 24 × 60 + 120 = 1560 minutes, and -PT90S rounds down to 1. Triggers
    // after the start, from the end or at a fixed time, and mail alarms give NoAlarm; among
    // several, the first usable one wins, so the EMAIL alarm is passed over and 20 is taken rather
    // than 5.
    const ForeignAlarm cases[] = {
        {"display", valarm("ACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER:-PT10M\r\n"), 10},
        {"related to the start", valarm("ACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER;RELATED=START:-P1DT2H\r\n"), 1560},
        {"sound", valarm("ACTION:AUDIO\r\nTRIGGER:-PT5M\r\n"), 5},
        {"at the start", valarm("ACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER:PT0S\r\n"), 0},
        {"seconds round down", valarm("ACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER:-PT90S\r\n"), 1},
        {"after the start", valarm("ACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER:PT15M\r\n"), TDayPlan::NoAlarm},
        {"by the end", valarm("ACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER;RELATED=END:-PT15M\r\n"), TDayPlan::NoAlarm},
        {"fixed time", valarm("ACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER;VALUE=DATE-TIME:20261214T080000Z\r\n"),
         TDayPlan::NoAlarm},
        {"mail",
         valarm("ACTION:EMAIL\r\nDESCRIPTION:x\r\nSUMMARY:x\r\nATTENDEE:mailto:a@example.com\r\n"
                "TRIGGER:-PT15M\r\n"),
         TDayPlan::NoAlarm},
        {"the first usable one",
         valarm("ACTION:EMAIL\r\nTRIGGER:-PT30M\r\n") +
             valarm("ACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER:-PT20M\r\n") +
             valarm("ACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER:-PT5M\r\n"),
         20},
        {"none", QByteArray(), TDayPlan::NoAlarm},
    };
    for (const ForeignAlarm& c : cases) {
        SCOPED_TRACE(c.name);
        // The event starts at 09:30 floating time with a UID and a PRODID, as a foreign program
        // writes it; only the alarms change from case to case.
        const QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Calendar//EN\r\n"
                               "BEGIN:VEVENT\r\nUID:1@example.com\r\nDTSTART:20261214T093000\r\n"
                               "DTEND:20261214T100000\r\nSUMMARY:Dentist\r\n" +
                               c.alarms + "END:VEVENT\r\nEND:VCALENDAR\r\n";
        const exchange::CalendarRead read = ICalendar::read(ics, Today);
        ASSERT_EQ(read.events.size(), 1u);
        EXPECT_EQ(read.events[0].Alarm, c.expected);
        EXPECT_EQ(read.skippedComponents, 0) << "an alarm belongs to its event";
    }
}

} // namespace
