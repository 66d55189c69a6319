#pragma once

#include "platform/RegionalFormats.h"

#include <QDate>
#include <QDialog>
#include <QIcon>
#include <QStringList>
#include <QTime>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimeEdit;
class QGridLayout;
namespace planner {
class ReminderChoice;
class RepeatBox;
} // namespace planner

// The window that adds and edits an appointment. Created once; its fields keep their
// contents between showings, so the end time shows what it held last (9:00 PM at first).
class TEditAppointmentForm : public QDialog
{
    Q_OBJECT
public:
    // What the window shows and what the user chose in it.
    struct Values
    {
        QString caption;
        QTime start;
        QTime end;
        QDate date;
        QStringList note; // one entry a line
        int alarm = -1;   // minutes before the start; negative: no reminder
        QString rule;     // the repeat choice as an RRULE value; empty: does not repeat
    };

    // formats: the forms its date and time pickers show.
    explicit TEditAppointmentForm(const platform::RegionalFormats& formats, QWidget* parent = nullptr);

    // Shows the values; the end time does not follow the start time set here.
    void fill(const Values& values);
    // What the user chose; a series on chosen weekdays starts on the first of them on or after
    // the date shown.
    Values values() const;

    QLineEdit* edCaption() const { return m_edCaption; }
    QTimeEdit* StartTimeEdit() const { return m_StartTimeEdit; }
    QTimeEdit* EndTimeEdit() const { return m_EndTimeEdit; }
    QDateEdit* dtpDate() const { return m_dtpDate; }
    QPlainTextEdit* mmNote() const { return m_mmNote; }
    planner::ReminderChoice* Reminder() const { return m_Reminder; }
    planner::RepeatBox* gbRepeat() const { return m_gbRepeat; }

    // The picture beside the heading, 32 by 32.
    void setPicture(const QIcon& picture);

    // The user's change of the start time moves the end time along.
    void StartTimeEditChange();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* newGeneralPage(const platform::RegionalFormats& formats);
    // The reminder's row of the page at row; returns the next free row.
    int addReminderRow(QGridLayout* grid, int row, QWidget* page);

    QLabel* m_Image1 = nullptr;
    QLineEdit* m_edCaption = nullptr;
    QTimeEdit* m_StartTimeEdit = nullptr;
    QTimeEdit* m_EndTimeEdit = nullptr;
    QDateEdit* m_dtpDate = nullptr;
    QPlainTextEdit* m_mmNote = nullptr;
    planner::ReminderChoice* m_Reminder = nullptr;
    planner::RepeatBox* m_gbRepeat = nullptr;
};
