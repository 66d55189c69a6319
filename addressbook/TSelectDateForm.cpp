#include "addressbook/TSelectDateForm.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TSelectDateForm::TSelectDateForm(const QDate& initialDate, QWidget* parent)
    : QDialog(parent), m_calendar(new QCalendarWidget(this))
{
    setObjectName(QStringLiteral("SelectDateForm"));
    setWindowTitle(QStringLiteral("Select Date"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    m_calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    m_calendar->setMinimumSize(162, 153);
    m_calendar->setSelectedDate(initialDate);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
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
    return m_calendar->selectedDate();
}
