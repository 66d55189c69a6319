/*
 * Tests that BirthdayReminder shows a balloon only for contacts whose reminder box is checked and
 * whose birthday is today, and that each contact is named at most once a day. The clock comes from
 * FakeClock, and balloons are caught by the Balloons sink. Settings are read from a file in a
 * temporary folder, and each reminder built during one test reads that same file. A reminder
 * rebuilt there stands in for a program restart, so it must see what earlier instances saved. The
 * last test checks that a contact added after an earlier check is named on its own.
 */
#include "addressbook/BirthdayReminder.h"

#include "platform/Settings.h"
#include "tests/support/FakeClock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An invalid date leaves Birthday as a default TDateTime, which is how the "no birthday" case gets
// a contact with no date.
TAddress contact(const QString& first, const QString& last, QDate birthday, bool remind)
{
    TAddress a;
    a.FirstName = first;
    a.LastName = last;
    a.Birthday = birthday.isValid() ? TDateTime::fromDate(birthday) : TDateTime{};
    a.Remind = remind;
    return a;
}

// Each balloon is stored as title and text joined by '|', so one string comparison checks both.
struct Balloons
{
    QStringList shown;
    BirthdayReminder::ShowBalloon sink()
    {
        // The lambda captures this, so the Balloons object must outlive any reminder holding the
        // sink.
        return [this](const platform::Reminder& r) { shown << r.title + QLatin1Char('|') + r.text; };
    }
};

// The settings a run opens; every run of one test opens the same file.
struct Settings
{
    // The QTemporaryDir deletes the settings file when the Settings object is destroyed, so state
    // never carries from one test or case to the next.
    QTemporaryDir dir;
    std::unique_ptr<platform::Settings> open() const
    {
        return std::make_unique<platform::StoredSettings>(QStringLiteral("BirthdayReminder"),
                                                          dir.filePath(QStringLiteral("settings.ini")));
    }
};

TEST(BirthdayReminder, OnlyCheckedContactsWhoseDayItIs)
{
    struct Case
    {
        const char* name;
        QDate birthday;
        bool remind;
        QDate today;
        QString balloon; // empty: none
    };
    // The ages come from the year difference, as in 2026 − 1980 = 46. A 29 February birthday shows
    // on 28 February only in a common year such as 2027; in the leap year 2028 it waits for the
    // 29th. An age of 0 uses the "has a birthday today" wording instead of a number.
    const Case cases[] = {
        {"today, box checked", QDate(1980, 12, 13), true, QDate(2026, 12, 13), "Birthday|Ann Lee is 46 today."},
        {"today, box not checked", QDate(1980, 12, 13), false, QDate(2026, 12, 13), ""},
        {"another day", QDate(1980, 12, 14), true, QDate(2026, 12, 13), ""},
        {"no birthday", QDate(), true, QDate(2026, 12, 13), ""},
        {"29 February on 28 February of a common year", QDate(2000, 2, 29), true, QDate(2027, 2, 28),
         "Birthday|Ann Lee is 27 today."},
        {"29 February not on 28 February of a leap year", QDate(2000, 2, 29), true, QDate(2028, 2, 28), ""},
        {"29 February in a leap year", QDate(2000, 2, 29), true, QDate(2028, 2, 29), "Birthday|Ann Lee is 28 today."},
        {"28 February is not moved", QDate(2001, 2, 28), true, QDate(2027, 3, 1), ""},
        {"born this year", QDate(2026, 12, 13), true, QDate(2026, 12, 13), "Birthday|Ann Lee has a birthday today."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAddressList list;
        list.append(contact("Ann", "Lee", c.birthday, c.remind));
        testsupport::FakeClock clock(QDateTime(c.today, QTime(9, 0)));
        Balloons balloons;
        // A fresh Settings per case means no earlier case's record of reminders can suppress this
        // one.
        Settings settings;
        BirthdayReminder(list, clock, settings.open(), balloons.sink()).check();
        EXPECT_EQ(balloons.shown, c.balloon.isEmpty() ? QStringList() : QStringList{c.balloon});
    }
}

TEST(BirthdayReminder, OnceADayPerContactAcrossTicksWakesAndRestarts)
{
    TAddressList list;
    list.append(contact("Ann", "Lee", QDate(1980, 12, 13), true));
    list.append(contact("Bo", "Kim", QDate(1990, 12, 14), true));
    Settings settings;
    testsupport::FakeClock clock;
    Balloons balloons;
    std::unique_ptr<BirthdayReminder> reminder;
    struct Step
    {
        const char* what;
        QDateTime now;
        bool restart;
        QString balloon; // empty: none
    };
    // Ann is due on 13 December and Bo on 14 December. A restart on the same day must read the
    // saved record and stay silent. A new day, even a year on without a restart, names the contact
    // again, at age 47.
    const Step steps[] = {
        {"start the evening before", {{2026, 12, 12}, {23, 55}}, true, ""},
        {"midnight passes, or the machine wakes on the day",
         {{2026, 12, 13}, {0, 0}},
         false,
         "Birthday|Ann Lee is 46 today."},
        {"the next tick", {{2026, 12, 13}, {0, 5}}, false, ""},
        {"a restart the same day", {{2026, 12, 13}, {9, 0}}, true, ""},
        {"a restart the next day", {{2026, 12, 14}, {8, 0}}, true, "Birthday|Bo Kim is 36 today."},
        {"the next tick", {{2026, 12, 14}, {8, 5}}, false, ""},
        {"a restart that day", {{2026, 12, 14}, {18, 0}}, true, ""},
        {"a year later", {{2027, 12, 13}, {8, 0}}, false, "Birthday|Ann Lee is 47 today."},
        {"a restart that day", {{2027, 12, 13}, {8, 30}}, true, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        clock.set(step.now);
        if (step.restart) {
            // The old reminder is destroyed before the new one opens the same file, so two
            // instances never hold it at once.
            reminder.reset();
            reminder = std::make_unique<BirthdayReminder>(list, clock, settings.open(), balloons.sink());
        }
        // Clearing first makes each step's expectation cover only the balloons of its own check.
        balloons.shown.clear();
        reminder->check();
        EXPECT_EQ(balloons.shown, step.balloon.isEmpty() ? QStringList() : QStringList{step.balloon});
    }
    // Only the last day's names are kept.
    const std::unique_ptr<platform::Settings> kept = settings.open();
    // Bo's entry from 14 December is gone, showing the record is replaced when the day changes.
    // Each entry is the birth date followed by the name.
    EXPECT_EQ(kept->value("Day"), "2027-12-13");
    EXPECT_EQ(kept->value("Reminded"), "1980-12-13 Ann Lee");
}

TEST(BirthdayReminder, AContactDueLaterTheSameDayIsNamedOnItsOwn)
{
    TAddressList list;
    list.append(contact("Ann", "Lee", QDate(1980, 12, 13), true));
    testsupport::FakeClock clock(QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
    Settings settings;
    Balloons balloons;
    BirthdayReminder reminder(list, clock, settings.open(), balloons.sink());
    reminder.check();
    // The contact is appended after the first check, and the second check must name only the new
    // contact, not Ann again.
    list.append(contact("Bo", "Kim", QDate(1990, 12, 13), true));
    reminder.check();
    EXPECT_EQ(balloons.shown, QStringList({"Birthday|Ann Lee is 46 today.", "Birthday|Bo Kim is 36 today."}));
}

} // namespace
