#pragma once

#include "model/RecordList.h"

#include <QDate>
#include <QHash>
#include <functional>

namespace platform {
class Clock;
}

// Reminds of the birthdays of the contacts whose "Remind me when birthday come" is checked: one
// balloon on the day, naming each person due and the age they reach. Checked at start and on
// every tick of the main window's timer, so a day that began while the machine slept is
// noticed on the first tick after it wakes; a contact already named that day is not named again.
class BirthdayReminder
{
public:
    using ShowBalloon = std::function<void(const QString& title, const QString& text)>;

    BirthdayReminder(const TAddressList& list, const platform::Clock& clock, ShowBalloon showBalloon);

    void check();

    // 29 February birthdays fall on 28 February in other years.
    static bool isBirthday(const QDate& birthday, const QDate& day);

private:
    const TAddressList& m_list;
    const platform::Clock& m_clock;
    ShowBalloon m_showBalloon;
    QHash<QString, QDate> m_lastShown; // by name and birthday, which edits of other fields keep
};
