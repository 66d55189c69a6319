#pragma once

#include "model/RecordList.h"
#include "platform/Reminder.h"

#include <QDate>
#include <QSet>
#include <functional>
#include <memory>

namespace platform {
class Clock;
class Settings;
} // namespace platform

// Reminds of the birthdays of the contacts whose "Remind me when birthday come" is checked: one
// balloon on the day, naming each person due and the age they reach. Checked at start and on
// every tick of the main window's timer, so a day that began while the machine slept is
// noticed on the first tick after it wakes. A contact named on a day is not named again that
// day, also after a restart: who was named is kept in the settings for the day it happened
// (memory's group "BirthdayReminder").
class BirthdayReminder
{
public:
    using ShowBalloon = platform::ShowReminder;

    BirthdayReminder(const TAddressList& list, const platform::Clock& clock, std::unique_ptr<platform::Settings> memory,
                     ShowBalloon showBalloon);
    ~BirthdayReminder();

    void check();

    // 29 February birthdays fall on 28 February in other years.
    static bool isBirthday(const QDate& birthday, const QDate& day);

private:
    QSet<QString> remindedOn(const QDate& day) const;
    void keep(const QDate& day, const QSet<QString>& reminded);

    const TAddressList& m_list;
    const platform::Clock& m_clock;
    std::unique_ptr<platform::Settings> m_memory;
    ShowBalloon m_showBalloon;
    // Also in memory, so settings that can't be written still remind once a run.
    QDate m_day;
    QSet<QString> m_reminded;
};
