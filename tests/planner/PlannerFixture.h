#pragma once

#include "planner/DayPlanner.h"
#include "planner/TEditAppointmentForm.h"
#include "planner/TSelectDateTimeForm.h"
#include "platform/ErrorBox.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSettings.h"
#include "tests/support/PageActions.h"
#include "tests/support/ScriptedPrompts.h"

#include <QCalendarWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

// A day planner page on its own widgets, with scripted prompts and a pinned clock
// (Sunday 13 December 2026, 2:10 PM).
class PlannerFixture : public ::testing::Test
{
protected:
    static QDate today() { return QDate(2026, 12, 13); }

    PlannerFixture();

    // Appends an appointment and returns its index.
    int addPlan(const QString& caption, const QDate& date, const QTime& start, TColor colour = 0,
                bool completed = false);
    void showDate(const QDate& date) { calendar.setSelectedDate(date); }
    void selectRow(int row) { grid.setCurrentCell(row, 1); }
    QString cell(int row) const { return grid.item(row, 1)->text(); }
    // Queues a window answer that runs the step on the window and then answers OK or Cancel.
    template <typename Form> void answer(bool ok, std::function<void(Form&)> step = {})
    {
        prompts.modalAnswers.push_back([ok, step](QDialog& dialog) {
            if (step)
                step(dynamic_cast<Form&>(dialog));
            return ok ? QDialog::Accepted : QDialog::Rejected;
        });
    }

    testsupport::FakeClock clock{QDateTime(QDate(2026, 12, 13), QTime(14, 10))};
    testsupport::ScriptedPrompts prompts;
    platform::ErrorBox errors{prompts};
    testsupport::PageActions actions{errors};
    QTemporaryDir folder;
    QTableWidget grid;
    QCalendarWidget calendar;
    QTreeWidget notCompleted;
    const platform::RegionalFormats formats; // the United States forms
    TEditAppointmentForm editForm{formats};
    TSelectDateTimeForm dateTimeForm{folder.filePath(QStringLiteral("org_logo.bmp")), formats};
    TDayPlanList list;
    int saves = 0;
    QStringList balloons;
    QList<QDate> reminderDays; // the day each reminder's "Open" shows
    testsupport::FakeSettings options;
    testsupport::FakeSettings alarmMemory;
    std::unique_ptr<planner::DayPlanner> planner;
};
