/*
 * Checks the plain-text agenda of one day and the list of open appointments from earlier days. It
 * also checks that the report entry point, run on a folder without data, prints an empty day and
 * creates no files.
 */
#include "planner/AgendaText.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// Appends an appointment ending 1800 seconds after its start.
void add(TDayPlanList& list, const char* caption, QDate date, QTime start, bool completed = false)
{
    TDayPlan plan;
    plan.Caption = QString::fromUtf8(caption);
    plan.StartDate = TDateTime::fromDate(date);
    plan.StartTime = TDateTime::fromTime(start);
    plan.EndTime = TDateTime::fromTime(start.addSecs(1800));
    plan.Completed = completed;
    list.append(std::move(plan));
}
} // namespace

TEST(AgendaText, OneLinePerRowWithKeyTabCaption)
{
    TDayPlanList list;
    add(list, "Früh", QDate(2026, 12, 13), QTime(5, 0));
    add(list, "Late", QDate(2026, 12, 13), QTime(23, 59));
    add(list, "Elsewhere", QDate(2026, 12, 14), QTime(9, 0));

    // Half-hour rows run from 5:00 AM to 11:30 PM, 38 in all; each ends with a newline, so the
    // split adds a last empty string. Row 8 is 9:00, 11:59 PM falls into the 11:30 PM row, and the
    // other day's entry is absent.
    const QStringList lines = planner::agendaText(list, QDate(2026, 12, 13)).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 39) << "38 lines, each ended";
    EXPECT_EQ(lines[0], QString::fromUtf8("5:00 AM\tFrüh"));
    EXPECT_EQ(lines[8], "9:00 AM\t");
    EXPECT_EQ(lines[37], "11:30 PM\tLate");
    EXPECT_EQ(lines[38], "");
}

TEST(AgendaText, AnAllDayAppointmentIsInTheFirstLine)
{
    TDayPlanList list;
    add(list, "Holiday", QDate(2026, 12, 13), QTime(0, 0));
    TDayPlan allDay = list.at(0);
    // A midnight start ending at 23:59:59 spans the whole day.
    allDay.EndTime = TDateTime::fromTime(QTime(23, 59, 59));
    list.replace(0, std::move(allDay));
    EXPECT_EQ(planner::agendaText(list, QDate(2026, 12, 13)).section(QLatin1Char('\n'), 0, 0),
              "5:00 AM\tAll day: Holiday");
}

TEST(AgendaText, UncompletedLinesAreTabSeparated)
{
    TDayPlanList list;
    add(list, "Open", QDate(2026, 12, 1), QTime(13, 0));
    add(list, "Done", QDate(2026, 12, 1), QTime(14, 0), true);
    add(list, "Today", QDate(2026, 12, 13), QTime(6, 0));

    // The completed appointment and the one on the day itself are left out. Fields are date,
    // start, end and caption.
    EXPECT_EQ(planner::uncompletedText(list, QDate(2026, 12, 13), platform::RegionalFormats()),
              "12/1/2026\t1:00:00 PM\t1:30:00 PM\tOpen\n");
    EXPECT_EQ(planner::uncompletedText(TDayPlanList{}, QDate(2026, 12, 13), platform::RegionalFormats()), "");
}

TEST(AgendaText, ReportOfAFolderWithoutDataIsTheEmptyDayAndWritesNothing)
{
    QTemporaryDir folder;
    QTemporaryFile out;
    ASSERT_TRUE(out.open());
    // The duplicate descriptor lets fclose flush and close the stream without closing the
    // temporary file's own handle.
    std::FILE* stream = ::fdopen(dup(out.handle()), "w+");
    ASSERT_NE(stream, nullptr);

    EXPECT_EQ(planner::printReport(folder.path(), planner::Report::Agenda, QDate(2026, 12, 13), QDate(2026, 12, 13),
                                   stream, stderr),
              0);
    std::fclose(stream);

    // Row 18 is nine hours after 5:00 AM; the report writes the hour with two digits, unlike
    // agendaText.
    out.seek(0);
    const QStringList lines = QString::fromUtf8(out.readAll()).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 39);
    EXPECT_EQ(lines[18], "02:00 PM\t");
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}
