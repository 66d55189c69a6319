/*
 * Lays out a month calendar, a sunken vertical line and a column of OK and Cancel buttons side by
 * side, and reports the calendar's selection through date().
 */
#include "addressbook/TSelectDateForm.h"

#include "controls/CalendarNames.h"
#include "controls/DialogButtons.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

TSelectDateForm::TSelectDateForm(const QDate& initialDate, QWidget* parent)
    : QDialog(parent), m_calendar(new QCalendarWidget(this))
{
    setObjectName(QStringLiteral("SelectDateForm"));
    setWindowTitle(QStringLiteral("Select Date"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    m_calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    m_calendar->setMinimumSize(162, 153);
    // The date is set only here; later showings keep whatever was selected last.
    m_calendar->setSelectedDate(initialDate);
    controls::nameCalendarParts(*m_calendar);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* buttons = new QVBoxLayout;
    addOkCancel(*this, *buttons);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_calendar, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);
    setMinimumSize(289, 174);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed border: the user does not resize it
}

QDate TSelectDateForm::date() const
{
    // On Cancel the calendar still holds the last date clicked, so this is meaningful only when
    // the dialog was accepted.
    return m_calendar->selectedDate();
}
