#pragma once

#include <QDialog>

class QCalendarWidget;

// The birthday picker: a month calendar with OK and Cancel. The calendar keeps its date
// between showings.
class TSelectDateForm : public QDialog
{
    Q_OBJECT
public:
    // The calendar starts on initialDate (the main window hands in today).
    explicit TSelectDateForm(const QDate& initialDate, QWidget* parent = nullptr);

    QDate date() const;

private:
    QCalendarWidget* m_calendar;
};
