/*
 * Shows one balloon for the contacts whose birthday falls today and who have not yet been named
 * today. check walks the whole list, but reads who was already named only when the first contact
 * due today turns up. That set combines the copy kept in this object with the copy in the
 * settings, and each copy counts only when its stored day is today. After the balloon, keep writes
 * the grown set back to both copies, replacing whatever day was stored before.
 */
#include "addressbook/BirthdayReminder.h"

#include "platform/Clock.h"
#include "platform/Settings.h"

namespace {

const QString DayKey = QStringLiteral("Day");
const QString RemindedKey = QStringLiteral("Reminded");

// By birthday and name, which edits of the other fields keep.
QString keyOf(const TAddress& contact)
{
    // The key joins the ISO birthday and both names with spaces, e.g. "1980-03-05 Ann Lee", so a
    // changed name or birthday makes a new key, and that contact can be named again the same day.
    return QStringList{contact.Birthday.date().toString(Qt::ISODate), contact.FirstName, contact.LastName}.join(
        QLatin1Char(' '));
}

} // namespace

BirthdayReminder::BirthdayReminder(const TAddressList& list, const platform::Clock& clock,
                                   std::unique_ptr<platform::Settings> memory, ShowBalloon showBalloon)
    : m_list(list), m_clock(clock), m_memory(std::move(memory)), m_showBalloon(std::move(showBalloon))
{
}

BirthdayReminder::~BirthdayReminder() = default;

bool BirthdayReminder::isBirthday(const QDate& birthday, const QDate& day)
{
    if (!birthday.isValid() || !day.isValid())
        return false;
    if (birthday.month() == day.month() && birthday.day() == day.day())
        return true;
    // A 29 February birthday counts on 28 February only in a non-leap year: 2023-02-28 gives true,
    // but 2024-02-28 gives false because 2024 has its own 29th, which the test above matches.
    return birthday.month() == 2 && birthday.day() == 29 && day.month() == 2 && day.day() == 28 &&
           !QDate::isLeapYear(day.year());
}

QSet<QString> BirthdayReminder::remindedOn(const QDate& day) const
{
    // The two copies are united, so a name held by either one is skipped.
    QSet<QString> reminded = m_day == day ? m_reminded : QSet<QString>();
    if (m_memory->value(DayKey) == day.toString(Qt::ISODate)) {
        // Skipping empty parts makes an empty stored value read as no names, not as one empty
        // name.
        const QStringList stored = m_memory->value(RemindedKey).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        reminded.unite(QSet<QString>(stored.begin(), stored.end()));
    }
    return reminded;
}

void BirthdayReminder::keep(const QDate& day, const QSet<QString>& reminded)
{
    m_day = day;
    m_reminded = reminded;
    // Only the day's names are kept: the day before is replaced, so nothing piles up.
    QStringList names(reminded.begin(), reminded.end());
    // Sorting makes the stored text the same whatever the set's order.
    names.sort();
    m_memory->setValue(DayKey, day.toString(Qt::ISODate));
    m_memory->setValue(RemindedKey, names.join(QLatin1Char('\n')));
    m_memory->save();
}

void BirthdayReminder::check()
{
    const QDate today = m_clock.today();
    QSet<QString> reminded;
    bool read = false;
    QStringList lines;
    for (const TAddress& contact : m_list) {
        if (!contact.Remind || contact.Birthday.isZero())
            continue;
        const QDate birthday = contact.Birthday.date();
        if (!isBirthday(birthday, today))
            continue;
        // The settings are read at most once per check, and never on a day with no birthday due.
        if (!read) {
            reminded = remindedOn(today);
            read = true;
        }
        const QString key = keyOf(contact);
        if (reminded.contains(key))
            continue;
        reminded.insert(key);
        const QString name = QStringList{contact.FirstName, contact.LastName}.join(QLatin1Char(' ')).trimmed();
        // The age is the difference in years: born 1990, checked in 2024, it gives 34. A birthday
        // year equal to this year or later gives the wording without an age.
        const int age = today.year() - birthday.year();
        // With both names blank, the nickname names the contact.
        const QString who = name.isEmpty() ? contact.NickName : name;
        lines << (age > 0 ? QStringLiteral("%1 is %2 today.").arg(who).arg(age)
                          : QStringLiteral("%1 has a birthday today.").arg(who));
    }
    // When nobody new is due, no balloon is shown and nothing is written.
    if (lines.isEmpty())
        return;
    // Shown before it is kept, so a settings file that can't be written still reminds.
    m_showBalloon({platform::Reminder::Kind::Birthdays, QStringLiteral("Birthday"), lines.join(QLatin1Char('\n')), {}});
    keep(today, reminded);
}
