#pragma once

#include "planner/RepeatChoice.h"
#include "platform/RegionalFormats.h"

#include <QGroupBox>
#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QSpinBox;

namespace planner {

// The appointment window's repeat choice: none, daily, weekdays, weekly on chosen days, monthly
// on a day or on the n-th weekday, yearly; every so many days, weeks, months or years; without
// end, until a date or for a number of times. A rule it cannot show is kept as it is ("Custom").
class RepeatBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit RepeatBox(const platform::RegionalFormats& formats, QWidget* parent = nullptr);

    // Shows the rule of a series from start; empty: does not repeat.
    void setRule(const QString& rrule, const QDate& start);
    // The series' date changed: the monthly choices name its day.
    void setStart(const QDate& start);
    // The rule chosen for a series from start, its first day; an empty rule: does not repeat.
    QString rule(const QDate& start) const;
    QDate firstDay(const QDate& start) const;

    QComboBox* cbRepeat() const { return m_cbRepeat; }
    QSpinBox* sbInterval() const { return m_sbInterval; }
    QCheckBox* dayBox(int weekDay) const { return m_days[std::size_t(weekDay - 1)]; }
    QComboBox* cbMonthly() const { return m_cbMonthly; }
    QComboBox* cbEnds() const { return m_cbEnds; }
    QDateEdit* dtpUntil() const { return m_dtpUntil; }
    QSpinBox* sbCount() const { return m_sbCount; }

private:
    // The choice the controls show; nullopt while a kept rule is shown.
    std::optional<RepeatChoice> choice() const;
    void showChoice(const RepeatChoice& choice);
    void updateControls();

    QComboBox* m_cbRepeat;
    QSpinBox* m_sbInterval;
    std::array<QCheckBox*, 7> m_days;
    QComboBox* m_cbMonthly;
    QComboBox* m_cbEnds;
    QDateEdit* m_dtpUntil;
    QSpinBox* m_sbCount;
    QDate m_start;
    QString m_kept; // the rule shown as "Custom"
};

} // namespace planner
