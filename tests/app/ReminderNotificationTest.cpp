// Reminders as desktop notifications, against a notification server on a bus of the test's own.
#include "app/DesktopNotifications.h"
#include "tests/app/FakeNotificationServer.h"
#include "tests/app/FormFixture.h"
#include "tests/app/PrivateBus.h"

#include <QCalendarWidget>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// The day the overdue appointment starts on. Each "Open" check in these tests expects the calendar
// to land on this day, and the balloon test expects it as the reminder's day.
const QDate kOverdueDay(2026, 12, 10);

// An appointment three days before the pinned clock's day, not completed.
const QByteArray kOverdueDatabase = "<ORGANIZER>\r\n"
                                    "<DAYPLAN>\r\n<CAPTION>Dentist</CAPTION>\r\n<START_DATE>12/10/2026</START_DATE>\r\n"
                                    "<START_TIME>9:00:00 AM</START_TIME>\r\n<END_TIME>10:00:00 AM</END_TIME>\r\n"
                                    "</DAYPLAN>\r\n"
                                    "</ORGANIZER>\r\n";

// Gives each test its own session bus with a fake notification server on it, a temporary data
// folder that starts with the overdue database, a pinned clock and scripted prompts. The members
// are built in the order they are declared. The server is built from the bus's connection, so the
// bus must stay declared above it.
class ReminderNotifications : public ::testing::Test
{
protected:
    ReminderNotifications()
    {
        // Clears the program's stored settings so that no state from an earlier run (such as the
        // last alarm check) changes what start-up reminds of.
        QSettings(QStringLiteral("Qov"), QStringLiteral("Qov Organizer")).clear();
        QFile database(QDir(dir.path()).filePath(QStringLiteral("Database.dat")));
        // A failed open, or a write shorter than the data, records a failure. The constructor
        // still goes on, so the test then runs against whatever the file holds.
        if (!database.open(QIODevice::WriteOnly) || database.write(kOverdueDatabase) != kOverdueDatabase.size())
            ADD_FAILURE() << "can't write the database";
    }

    // Waits up to five seconds for at least count notifications, then demands exactly count. A
    // notification too many fails the check rather than passing it. For example, received(2) with
    // three already in fails at the equality.
    bool received(int count)
    {
        return QTest::qWaitFor([&] { return server.received.size() >= count; }, 5000) &&
               server.received.size() == count;
    }

    PrivateBus bus;
    // Registers on the private bus's connection, so the tray under test finds this server and not
    // the desktop's.
    FakeNotificationServer server{bus.connection};
    QTemporaryDir dir;
    testsupport::FakeClock clock;
    testsupport::ScriptedPrompts prompts;
};

TEST_F(ReminderNotifications, CarryTheDesktopEntryAnUrgencyAndTheActionsOfTheirKind)
{
    // Fails the test, rather than skipping it, when no bus daemon could be started.
    ASSERT_TRUE(bus.connection.isConnected()) << "no dbus-daemon to run a session bus";
    TrayIcon tray(bus.connect());
    tray.remind(
        {platform::Reminder::Kind::Appointments, "Qov Organizer", "You have uncompleted appointment", kOverdueDay});
    tray.remind({platform::Reminder::Kind::Birthdays, "Birthday", "Ann Lee is 46 today.", {}});
    ASSERT_TRUE(received(2));

    const FakeNotificationServer::Notification& appointments = server.received[0];
    EXPECT_EQ(appointments.appName, "Qov Organizer");
    EXPECT_EQ(appointments.summary, "Qov Organizer");
    EXPECT_EQ(appointments.body, "You have uncompleted appointment");
    EXPECT_EQ(appointments.hints.value("desktop-entry").toString(), "org.qov.Organizer");
    EXPECT_EQ(appointments.hints.value("urgency").metaType(), QMetaType::fromType<uchar>())
        << "a byte, as servers read it";
    EXPECT_EQ(appointments.hints.value("urgency").toInt(), 1);
    // Actions are a flat list of identifier and label pairs. The appointment reminder offers
    // "default"/"Open" and "snooze"/"Snooze 10 minutes"; the birthday offers only the first pair.
    EXPECT_EQ(appointments.actions, QStringList({"default", "Open", "snooze", "Snooze 10 minutes"}));

    const FakeNotificationServer::Notification& birthday = server.received[1];
    EXPECT_EQ(birthday.hints.value("desktop-entry").toString(), "org.qov.Organizer");
    EXPECT_EQ(birthday.actions, QStringList({"default", "Open"})) << "a birthday is not put off";

    // The bus keeps the order of what the server sends: an answer that counts, after those that
    // don't, tells that these were seen and passed over.
    QSignalSpy opened(&tray, &TrayIcon::openAsked);
    QSignalSpy snoozed(&tray, &TrayIcon::snoozeAsked);
    // The birthday offered no snooze, so this must not reach snoozeAsked.
    server.invoke(birthday.id, "snooze");
    server.invoke(birthday.id + 100, "default");
    // The answer that counts, sent last. When opened fires for it, the two earlier invocations
    // have already been handled and passed over.
    server.invoke(birthday.id, "default");
    ASSERT_TRUE(opened.wait(5000));
    ASSERT_EQ(opened.size(), 1) << "another program's notification is not ours";
    // openAsked carries the reminder as its first argument; its title tells which notification was
    // clicked.
    EXPECT_EQ(opened[0][0].value<platform::Reminder>().title, "Birthday");
    EXPECT_EQ(snoozed.size(), 0) << "a birthday is not put off";

    // Asked again while shown, a reminder of one kind takes the place of the one on screen.
    tray.remind(
        {platform::Reminder::Kind::Appointments, "Qov Organizer", "You have uncompleted appointment", kOverdueDay});
    ASSERT_TRUE(received(3));
    // The new notification names the first one's id as the one to replace, so the server shows one
    // reminder, not two.
    EXPECT_EQ(server.received[2].replacesId, appointments.id);

    // Once closed, its actions are gone with it.
    server.close(appointments.id);
    server.invoke(appointments.id, "snooze");
    // A sentinel. Once its "Open" arrives, the snooze sent just before it to the closed
    // notification has been handled, so snoozeAsked still being empty proves it was dropped.
    server.invoke(birthday.id, "default");
    ASSERT_TRUE(opened.wait(5000));
    EXPECT_EQ(snoozed.size(), 0);
}

TEST_F(ReminderNotifications, SnoozeRemindsAgainOnceTheClockPassesTenMinutesAndOpenShowsTheDay)
{
    ASSERT_TRUE(bus.connection.isConnected()) << "no dbus-daemon to run a session bus";
    // Uses the real tray on the private bus, so start-up's reminder for the uncompleted
    // appointment reaches the fake server.
    TOrganizerForm form(clock, prompts, platform::DataFolder(dir.path()), std::make_unique<TrayIcon>(bus.connect()));
    showStarted(form);
    ASSERT_TRUE(received(1)) << "the start-up reminds of the open appointment";
    // The start-up notification's id, which the snooze is aimed at.
    const uint id = server.received[0].id;

    QSignalSpy snoozed(&form.trayIcon(), &TrayIcon::snoozeAsked);
    server.invoke(id, "snooze");
    ASSERT_TRUE(snoozed.wait(5000)) << "Snooze was not taken";

    // The five-minute rebuilds come and go; the reminder waits for the clock.
    const QDateTime snoozedAt = clock.now();
    // Ticks at five and nine minutes after the snooze. Each tick runs the timer's work, but
    // neither may resend the reminder. received(2) below would fail if either had.
    for (const int minutes : {5, 9}) {
        clock.set(snoozedAt.addSecs(minutes * 60));
        form.Timer1Timer();
    }
    clock.set(snoozedAt.addSecs(10 * 60));
    form.Timer1Timer();
    ASSERT_TRUE(received(2)) << "shown again ten minutes later";
    // Gives a stray extra notification time to arrive before the count is checked.
    QTest::qWait(200);
    ASSERT_EQ(server.received.size(), 2) << "and not before";

    // "Open" on a window hidden in the tray, the calendar elsewhere and another page in front.
    form.widgets().WelcomeMonthCalendar->setSelectedDate(clock.today());
    form.widgets().BodyControl->setCurrentIndex(2);
    form.hide();
    server.invoke(server.received[1].id, "default");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.isVisible(); }, 5000)) << "the window did not come forward";
    EXPECT_FALSE(form.isMinimized());
    EXPECT_EQ(form.widgets().BodyControl->currentIndex(), 0);
    EXPECT_EQ(form.widgets().WelcomeMonthCalendar->selectedDate(), kOverdueDay);
    form.close();
}

// Two appointments of the pinned day with alarms: one the program was closed for, one to come.
const QByteArray kAlarmDatabase = "<ORGANIZER>\r\n"
                                  "<DAYPLAN>\r\n<CAPTION>Lunch</CAPTION>\r\n<START_DATE>12/13/2026</START_DATE>\r\n"
                                  "<START_TIME>12:00:00 PM</START_TIME>\r\n<END_TIME>1:00:00 PM</END_TIME>\r\n"
                                  "<ALARM>0</ALARM>\r\n</DAYPLAN>\r\n"
                                  "<DAYPLAN>\r\n<CAPTION>Call</CAPTION>\r\n<START_DATE>12/13/2026</START_DATE>\r\n"
                                  "<START_TIME>2:30:00 PM</START_TIME>\r\n<END_TIME>3:00:00 PM</END_TIME>\r\n"
                                  "<ALARM>10</ALARM>\r\n</DAYPLAN>\r\n"
                                  "</ORGANIZER>\r\n";

TEST_F(ReminderNotifications, AlarmsComeAtTheirMinuteWithOpenAndSnoozeAndMissedOnesAtTheStart)
{
    ASSERT_TRUE(bus.connection.isConnected()) << "no dbus-daemon to run a session bus";
    // Replaces the fixture's overdue database with the two alarm appointments. Truncate leaves no
    // bytes of the old file behind.
    QFile database(QDir(dir.path()).filePath(QStringLiteral("Database.dat")));
    ASSERT_TRUE(database.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(database.write(kAlarmDatabase), kAlarmDatabase.size());
    database.close();
    const QDate today = clock.today();
    // Records the last alarm check as 11:00 of the clock's day, in UTC as ISO text. The Lunch
    // alarm (zero minutes before 12:00) comes after that check, so start-up reports it as missed.
    QSettings(QStringLiteral("Qov"), QStringLiteral("Qov Organizer"))
        .setValue(QStringLiteral("AlarmSchedule/LastCheck"),
                  QDateTime(today, QTime(11, 0)).toUTC().toString(Qt::ISODate));

    TOrganizerForm form(clock, prompts, platform::DataFolder(dir.path()), std::make_unique<TrayIcon>(bus.connect()));
    showStarted(form);
    ASSERT_TRUE(received(1)) << "the alarm missed while the program was closed";
    EXPECT_EQ(server.received[0].summary, "Missed reminders");
    EXPECT_EQ(server.received[0].body, "Reminders missed while the program was closed:\n12/13/2026 12:00:00 PM  Lunch");
    EXPECT_EQ(server.received[0].actions, QStringList({"default", "Open"})) << "what is past is not put off";

    // The five-minute tick also wakes the alarms, as after a sleep.
    clock.set(QDateTime(today, QTime(14, 20)));
    form.Timer1Timer();
    ASSERT_TRUE(received(2));
    const FakeNotificationServer::Notification& alarm = server.received[1];
    EXPECT_EQ(alarm.summary, "Reminder");
    EXPECT_EQ(alarm.body, "2:30:00 PM  Call");
    EXPECT_EQ(alarm.actions, QStringList({"default", "Open", "snooze", "Snooze 10 minutes"}));

    QSignalSpy snoozed(&form.trayIcon(), &TrayIcon::snoozeAsked);
    server.invoke(alarm.id, "snooze");
    ASSERT_TRUE(snoozed.wait(5000));
    // Nine minutes after the snooze at 14:20, one short of the ten it waits.
    clock.set(QDateTime(today, QTime(14, 29)));
    form.Timer1Timer();
    QTest::qWait(200);
    EXPECT_EQ(server.received.size(), 2) << "not before ten minutes";
    // Exactly ten minutes after the snooze, so the alarm comes again and replaces the notification
    // on screen.
    clock.set(QDateTime(today, QTime(14, 30)));
    form.Timer1Timer();
    ASSERT_TRUE(received(3)) << "again after ten minutes";
    EXPECT_EQ(server.received[2].body, "2:30:00 PM  Call");
    EXPECT_EQ(server.received[2].replacesId, alarm.id);

    // "Open" shows the appointment's day with its row current.
    form.widgets().WelcomeMonthCalendar->setSelectedDate(today.addDays(5));
    form.widgets().PlannerEditor->setCurrentCell(0, 1);
    server.invoke(server.received[2].id, "default");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.widgets().PlannerEditor->currentRow() == 19; }, 5000));
    EXPECT_EQ(form.widgets().WelcomeMonthCalendar->selectedDate(), today);
    form.close();
}

// A tray that is there and records its balloons.
class BalloonTray : public TrayIcon
{
public:
    using TrayIcon::TrayIcon;
    // Reports a tray even on a machine without one, so that the fallback path shows balloons.
    bool isAvailable() const override { return true; }
    void showBalloon(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon, int seconds) override
    {
        // Keeps title, text and duration in one "title|text|seconds" string, so one comparison
        // checks all three. The two-string arg fills %1 and %2, and the int arg fills %3.
        balloons << QStringLiteral("%1|%2|%3").arg(title, text).arg(seconds);
    }
    QStringList balloons;
};

// Where no notification service answers, the tray's balloon shows the reminder, and a click
// on it opens as the notification's "Open" would.
TEST(ReminderBalloon, WithoutANotificationServiceTheTrayShowsItAndItsClickOpens)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.connection.isConnected()) << "no dbus-daemon to run a session bus";
    struct Case
    {
        const char* what;
        QDBusConnection connection;
    };
    // Two ways to have no notification service: a live private bus where no server is registered,
    // and a connection by a name that was never connected. Both must fall back to the balloon.
    for (const Case& c : {Case{"a bus without the service", bus.connect()},
                          Case{"no bus at all", QDBusConnection(QStringLiteral("never-connected"))}}) {
        BalloonTray tray(c.connection);
        tray.remind(
            {platform::Reminder::Kind::Appointments, "Qov Organizer", "You have uncompleted appointment", kOverdueDay});
        // Waits rather than checking at once, so a balloon shown only after a failed bus call is
        // still seen.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !tray.balloons.isEmpty(); }, 5000)) << c.what;
        // One balloon, shown for 5 seconds.
        EXPECT_EQ(tray.balloons, QStringList{"Qov Organizer|You have uncompleted appointment|5"}) << c.what;

        QSignalSpy opened(&tray, &TrayIcon::openAsked);
        // The tray's own QSystemTrayIcon child. Emitting its messageClicked stands for a click on
        // the balloon.
        auto* icon = tray.findChild<QSystemTrayIcon*>(QStringLiteral("CoolTrayIcon1"));
        ASSERT_NE(icon, nullptr);
        Q_EMIT icon->messageClicked();
        // Checked right after the emit with no wait, so openAsked must come synchronously from the
        // click.
        ASSERT_EQ(opened.size(), 1) << c.what;
        EXPECT_EQ(opened[0][0].value<platform::Reminder>().day, kOverdueDay) << c.what;
    }
}

} // namespace
