#pragma once

#include <QDialog>

namespace planner {
class ReminderChoice;
}

// The reminder a new appointment starts with (Tools menu).
class TDefaultReminderForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDefaultReminderForm(QWidget* parent = nullptr);

    planner::ReminderChoice* Reminder() const { return m_Reminder; }

private:
    planner::ReminderChoice* m_Reminder;
};
