#pragma once

#include <QWidget>

class QComboBox;
class QSpinBox;

namespace planner {

// The choice of an appointment's reminder: none, at the start, a usual lead, or a number of
// minutes before the start. The number has a field of its own, used with "Other".
class ReminderChoice : public QWidget
{
    Q_OBJECT
public:
    static constexpr int None = -1;
    static constexpr int MostMinutes = 4 * 7 * 24 * 60; // four weeks

    explicit ReminderChoice(QWidget* parent = nullptr);

    // Minutes before the start; None for no reminder.
    void setMinutes(int minutes);
    int minutes() const;

    // The list, for the label beside it.
    QComboBox* list() const { return m_list; }
    QSpinBox* otherMinutes() const { return m_otherMinutes; }

private:
    void showOther();

    QComboBox* m_list;
    QSpinBox* m_otherMinutes;
};

} // namespace planner
