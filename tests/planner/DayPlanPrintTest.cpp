/*
 * Checks that a day plan prints to PDF, both through the planner's print command and directly
 * through printDayPlan. A second DayPlanner is built on the fixture's widgets and list, but with
 * PDF prompts that script the print dialog's answers and send the output to a file in the
 * temporary folder. The PDF is read back as text with pdftotext in layout mode. The tests then
 * look for the title, each row key in order, the captions, and page breaks.
 */
#include "planner/DayPlanPrint.h"

#include "PlannerFixture.h"
#include "planner/PlannerRows.h"
#include "planner/PlannerTexts.h"
#include "tests/support/PdfPrompts.h"

#include <QPrinter>
#include <QProcess>

namespace {

// Runs pdftotext with "-" as its output, so the text comes on standard output.
QString pdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // If the tool cannot start or runs past 30 seconds the result is empty, and the callers treat
    // empty text as a failure.
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class DayPlanPrintTest : public PlannerFixture
{
protected:
    DayPlanPrintTest()
    {
        pdfPrompts.pdf = folder.filePath(QStringLiteral("plan.pdf"));
        // A planner of its own that uses pdfPrompts instead of the fixture's prompts, with empty
        // save and reminder callbacks.
        printing = std::make_unique<planner::DayPlanner>(
            planner::DayPlannerWidgets{&grid, &calendar, &notCompleted}, printActions.commands, list,
            planner::DayPlannerServices{clock, formats, pdfPrompts, editForm, dateTimeForm, QIcon(), [] {},
                                        [](const platform::Reminder&) {}, options, alarmMemory});
    }
    // Declared before printing, so it is built before the planner that refers to it and destroyed
    // after it.
    testsupport::PdfPrompts pdfPrompts;
    testsupport::PageActions printActions{errors};
    std::unique_ptr<planner::DayPlanner> printing;
};

TEST_F(DayPlanPrintTest, PrintsTheTitleAndEveryRowWithTheDaysCaptions)
{
    addPlan(QStringLiteral("Breakfast meeting"), today(), QTime(7, 30));
    addPlan(QStringLiteral("Project review"), today(), QTime(16, 0));
    addPlan(QStringLiteral("Another day"), today().addDays(1), QTime(9, 0));
    printing->WelcomeMonthCalendarClick();
    // One print dialog, answered OK.
    pdfPrompts.printAnswers = {true};

    printing->PrintDayPlanActionExecute();

    const QString text = pdfText(pdfPrompts.pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext read nothing";
    // The title uses the fixture's US formats. The check for 2026 makes sure the long date holds
    // the year.
    const QString title = QStringLiteral("Plan for ") + planner::texts::longDate(formats, today());
    EXPECT_TRUE(title.contains(QStringLiteral("2026")));
    EXPECT_TRUE(text.simplified().contains(title)) << qPrintable(text);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // row advances only when the next expected key starts a line, so it reaches RowCount only if
    // every key appears in order.
    int row = 0;
    for (const QString& line : lines) {
        if (row < planner::RowCount && line.trimmed().startsWith(planner::rowKey(row)))
            ++row;
    }
    EXPECT_EQ(row, planner::RowCount) << "all 38 keys in order\n" << qPrintable(text);
    const auto lineOf = [&](const QString& key) {
        for (const QString& line : lines) {
            if (line.trimmed().startsWith(key))
                return line.simplified();
        }
        return QString();
    };
    EXPECT_EQ(lineOf(QStringLiteral("7:30 AM")), "7:30 AM Breakfast meeting");
    // Keys after noon are zero-padded, as in 04:00 PM, while morning keys such as 7:30 AM are not.
    EXPECT_EQ(lineOf(QStringLiteral("04:00 PM")), "04:00 PM Project review");
    // Tomorrow's appointment must not be printed on today's plan.
    EXPECT_FALSE(text.contains(QStringLiteral("Another day")));
}

TEST_F(DayPlanPrintTest, CancelledDialogPrintsNothing)
{
    pdfPrompts.printAnswers = {false};
    printing->PrintDayPlanActionExecute();
    // A cancelled dialog must leave no file behind.
    EXPECT_EQ(pdfPrompts.printDialogs, 1);
    EXPECT_FALSE(QFile::exists(pdfPrompts.pdf));
}

TEST_F(DayPlanPrintTest, RowsThatDoNotFitContinueOnANewPage)
{
    // A small A6 page, on which the test expects the rows to run past one page.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPrompts.pdf);
    printer.setPageSize(QPageSize(QPageSize::A6));
    std::vector<planner::PrintedRow> rows;
    for (int row = 0; row < planner::RowCount; ++row)
        rows.emplace_back(planner::rowKey(row), QStringLiteral("entry %1").arg(row));

    planner::printDayPlan(printer, QStringLiteral("Plan for a small page"), rows);

    const QString text = pdfText(pdfPrompts.pdf);
    // pdftotext ends each page with a form feed, so two or more form feeds mean at least two
    // pages.
    EXPECT_GE(text.count(QLatin1Char('\f')), 2) << "more than one page";
    for (int row = 0; row < planner::RowCount; ++row)
        EXPECT_TRUE(text.contains(QStringLiteral("entry %1").arg(row))) << row;
}
