#include "addressbook/BirthdayReminder.h"

#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

namespace {

TAddress contact(const QString& first, const QString& last, QDate birthday, bool remind)
{
    TAddress a;
    a.FirstName = first;
    a.LastName = last;
    a.Birthday = birthday.isValid() ? TDateTime::fromDate(birthday) : TDateTime{};
    a.Remind = remind;
    return a;
}

struct Balloons
{
    QStringList shown;
    BirthdayReminder::ShowBalloon sink()
    {
        return [this](const QString& title, const QString& text) { shown << title + QLatin1Char('|') + text; };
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
        BirthdayReminder(list, clock, balloons.sink()).check();
        EXPECT_EQ(balloons.shown, c.balloon.isEmpty() ? QStringList() : QStringList{c.balloon});
    }
}

TEST(BirthdayReminder, OnceADayPerContactAndAgainNextYear)
{
    TAddressList list;
    list.append(contact("Ann", "Lee", QDate(1980, 12, 13), true));
    testsupport::FakeClock clock(QDateTime(QDate(2026, 12, 12), QTime(23, 55)));
    Balloons balloons;
    BirthdayReminder reminder(list, clock, balloons.sink());
    reminder.check();
    EXPECT_TRUE(balloons.shown.isEmpty());

    // Midnight passes (or the machine wakes on the day): the next tick reminds, later ones do not.
    clock.set(QDateTime(QDate(2026, 12, 13), QTime(0, 0)));
    reminder.check();
    clock.set(QDateTime(QDate(2026, 12, 13), QTime(0, 5)));
    reminder.check();
    EXPECT_EQ(balloons.shown, QStringList{"Birthday|Ann Lee is 46 today."});

    // A second contact due the same day is named on its own once it is added.
    list.append(contact("Bo", "Kim", QDate(1990, 12, 13), true));
    reminder.check();
    EXPECT_EQ(balloons.shown.size(), 2);
    EXPECT_EQ(balloons.shown.back(), "Birthday|Bo Kim is 36 today.");

    clock.set(QDateTime(QDate(2027, 12, 13), QTime(8, 0)));
    reminder.check();
    EXPECT_EQ(balloons.shown.back(), "Birthday|Ann Lee is 47 today.\nBo Kim is 37 today.");
}

} // namespace
