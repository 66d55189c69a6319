#include "addressbook/BirthdayReminder.h"

#include "platform/Clock.h"

BirthdayReminder::BirthdayReminder(const TAddressList& list, const platform::Clock& clock, ShowBalloon showBalloon)
    : m_list(list), m_clock(clock), m_showBalloon(std::move(showBalloon))
{
}

bool BirthdayReminder::isBirthday(const QDate& birthday, const QDate& day)
{
    if (!birthday.isValid() || !day.isValid())
        return false;
    if (birthday.month() == day.month() && birthday.day() == day.day())
        return true;
    return birthday.month() == 2 && birthday.day() == 29 && day.month() == 2 && day.day() == 28 &&
           !QDate::isLeapYear(day.year());
}

void BirthdayReminder::check()
{
    const QDate today = m_clock.today();
    QStringList lines;
    for (const auto& record : m_list) {
        const TAddress& contact = *record;
        if (!contact.Remind || contact.Birthday.isZero())
            continue;
        const QDate birthday = contact.Birthday.date();
        if (!isBirthday(birthday, today))
            continue;
        const QString name = QStringList{contact.FirstName, contact.LastName}.join(QLatin1Char(' ')).trimmed();
        const QString key = name + QChar(0) + birthday.toString(Qt::ISODate);
        if (m_lastShown.value(key) == today)
            continue;
        m_lastShown.insert(key, today);
        const int age = today.year() - birthday.year();
        const QString who = name.isEmpty() ? contact.NickName : name;
        lines << (age > 0 ? QStringLiteral("%1 is %2 today.").arg(who).arg(age)
                          : QStringLiteral("%1 has a birthday today.").arg(who));
    }
    if (!lines.isEmpty())
        m_showBalloon(QStringLiteral("Birthday"), lines.join(QLatin1Char('\n')));
}
