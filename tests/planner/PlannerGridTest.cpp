/*
 * Checks the day grid: how its 38 half-hour rows map to times, which appointment fills which row,
 * its fixed layout, how it paints past rows, the key column and caption colours, and how it
 * handles keys. Tests fill the grid with WelcomeMonthCalendarClick or by changing the calendar's
 * date. They then read cell texts, appointmentAt and the row colour map. The painting tests show
 * the grid and read pixels back, either from a screen grab of its window or from the viewport's
 * own grab, and compare them with the platform colours.
 */
#include "PlannerFixture.h"
#include "planner/PlannerRows.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <numeric>

using planner::RowCount;

TEST(PlannerRows, KeyTextsNameTheTimeTheirRowStartsAt)
{
    // Rows start at 5:00 AM and step by half an hour, so row 14 is noon and row 37 is 11:30 PM.
    // From 1 PM on the hour is zero-padded.
    const std::pair<int, const char*> keys[] = {{0, "5:00 AM"},   {1, "5:30 AM"},   {9, "9:30 AM"},
                                                {13, "11:30 AM"}, {14, "12:00 PM"}, {15, "12:30 PM"},
                                                {16, "01:00 PM"}, {18, "02:00 PM"}, {37, "11:30 PM"}};
    for (const auto& [row, key] : keys)
        EXPECT_EQ(planner::rowKey(row), QString::fromLatin1(key)) << row;
    for (int row = 0; row < RowCount; ++row) {
        // Each key must parse back to its row's start time, and that time must map back to the
        // same row.
        const QTime parsed = QTime::fromString(planner::rowKey(row), QStringLiteral("h:mm AP"));
        EXPECT_EQ(parsed, planner::rowStart(row)) << "row " << row;
        EXPECT_EQ(planner::rowOf(parsed), row);
    }
}

using PlannerGridTest = PlannerFixture;

TEST_F(PlannerGridTest, ScreenReadersHearEachRowsTimeAndCaption)
{
    addPlan(QStringLiteral("Dentist"), today(), QTime(9, 30));
    planner->WelcomeMonthCalendarClick();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    // Row 9 is 9:30. The accessible name joins the key and the caption, and an empty row gives the
    // key alone.
    EXPECT_EQ(table->tableInterface()->cellAt(9, 1)->text(QAccessible::Name), "9:30 AM Dentist");
    EXPECT_EQ(table->tableInterface()->cellAt(10, 1)->text(QAccessible::Name), "10:00 AM");
    EXPECT_FALSE(table->text(QAccessible::Name).isEmpty());
}

TEST_F(PlannerGridTest, AppointmentsBeforeTheFirstRowShowInIt)
{
    const QDate day = today();
    struct Case
    {
        const char* name;
        QTime start;
        QTime end;
        QString shown; // in the first row
    };
    // Each start before 5:00 lands in row 0. A span from 0:00 to 23:59:59 is shown as all day.
    const Case cases[] = {
        {"all day, as imported", QTime(0, 0), QTime(23, 59, 59), "All day: Bins"},
        {"morning part of an overnight event", QTime(0, 0), QTime(2, 0), "12:00 AM Bins"},
        {"before five", QTime(4, 30), QTime(6, 0), "4:30 AM Bins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is emptied for each case, so only one appointment competes for row 0.
        while (list.count() > 0)
            list.removeAt(0);
        const int index = addPlan(QStringLiteral("Bins"), day, c.start);
        // The end time is changed on a copy and written back with replace.
        TDayPlan plan = list.at(index);
        plan.EndTime = TDateTime::fromTime(c.end);
        list.replace(index, std::move(plan));
        planner->WelcomeMonthCalendarClick();
        EXPECT_EQ(cell(0), c.shown);
        EXPECT_EQ(planner->grid().appointmentAt(0), index);
        // The stored times stay as they were.
        EXPECT_EQ(list.at(index).StartTime.time(), c.start);
        EXPECT_EQ(list.at(index).EndTime.time(), c.end);
    }
    // An appointment of the first half hour keeps its row, whichever comes first in the list.
    const int five = addPlan(QStringLiteral("Five"), day, QTime(5, 0));
    addPlan(QStringLiteral("Early"), day, QTime(1, 0));
    planner->WelcomeMonthCalendarClick();
    EXPECT_EQ(planner->grid().appointmentAt(0), five);
    EXPECT_EQ(cell(0), "Five");
}

TEST_F(PlannerGridTest, FillsEachAppointmentIntoTheHalfHourOfItsStart)
{
    const QDate day = today();
    struct Case
    {
        const char* caption;
        QTime start;
        int row; // -1: not shown
    };
    // 9:45 falls in the 9:30 half hour, row 9, and 23:59 in the last, row 37. Here 4:30 gets no
    // row, because the 5:00 entry holds row 0.
    const Case cases[] = {
        {"quarter to ten", QTime(9, 45), 9},      {"five", QTime(5, 0), 0},        {"half five", QTime(5, 30), 1},
        {"midnight less one", QTime(23, 59), 37}, {"too early", QTime(4, 30), -1},
    };
    for (const Case& c : cases)
        addPlan(QString::fromLatin1(c.caption), day, c.start, platform::Colours::clRed);
    planner->WelcomeMonthCalendarClick();

    int shown = 0;
    // Cases were appended in order, so a case's position is also its list index.
    for (int index = 0; index < int(std::size(cases)); ++index) {
        const Case& c = cases[index];
        if (c.row < 0)
            continue;
        ++shown;
        EXPECT_EQ(cell(c.row), QString::fromLatin1(c.caption));
        EXPECT_EQ(planner->grid().appointmentAt(c.row), index);
        EXPECT_EQ(planner->grid().maps().RowColor[std::size_t(c.row)], platform::Colours::clRed);
    }
    int taken = 0;
    for (int row = 0; row < RowCount; ++row)
        taken += planner->grid().appointmentAt(row) >= 0;
    EXPECT_EQ(taken, shown) << "the 4:30 AM appointment has no row";
}

TEST_F(PlannerGridTest, LaterEntryWinsTheRowAndTheOtherShowsOnceItIsGone)
{
    addPlan(QStringLiteral("first"), today(), QTime(10, 0));
    addPlan(QStringLiteral("second"), today(), QTime(10, 15));
    planner->WelcomeMonthCalendarClick();
    // 10:15 also falls in row 10, and the later list entry wins it.
    EXPECT_EQ(cell(10), "second");
    EXPECT_EQ(planner->grid().appointmentAt(10), 1);

    list.removeAt(1);
    planner->WelcomeMonthCalendarClick();
    EXPECT_EQ(cell(10), "first");
    EXPECT_EQ(planner->grid().appointmentAt(10), 0);
}

TEST_F(PlannerGridTest, AnotherDateResetsEveryRowAndADateWithATimePartStillCounts)
{
    addPlan(QStringLiteral("red"), today(), QTime(8, 0), platform::Colours::clRed);
    TDayPlan late;
    late.Caption = QStringLiteral("with time part");
    // The start date carries 18:00 on tomorrow, and the test expects it still to match tomorrow.
    late.StartDate = TDateTime::fromDateTime(today().addDays(1), QTime(18, 0));
    late.StartTime = TDateTime::fromTime(QTime(7, 0));
    list.append(std::move(late));

    showDate(today().addDays(1)); // the calendar's change refills by itself
    // Row 6 (8:00) held today's red entry. On tomorrow it is cleared, with no index and colour 0.
    EXPECT_EQ(cell(6), "");
    EXPECT_EQ(planner->grid().appointmentAt(6), -1);
    EXPECT_EQ(planner->grid().maps().RowColor[6], 0u);
    // Row 4 is 7:00, from StartTime and not from the 18:00 on the date.
    EXPECT_EQ(cell(4), "with time part");
}

TEST_F(PlannerGridTest, GridHas38FixedRowsAKeyColumnOf70AndNoEditing)
{
    EXPECT_EQ(grid.rowCount(), RowCount);
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.columnWidth(0), 70);
    EXPECT_EQ(grid.rowHeight(0), 18);
    EXPECT_EQ(grid.rowHeight(37), 18);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid.item(14, 0)->text(), "12:00 PM");
    // Asking for the key column leaves the current cell in column 1.
    grid.setCurrentCell(5, 0);
    EXPECT_EQ(grid.currentColumn(), 1) << "the key column is fixed";
    EXPECT_EQ(planner->grid().currentRow(), 5);
}

namespace {

// What the grid shows: the window's backing store, which keeps the earlier drawing of every
// cell the grid did not repaint (a fresh grab() would draw every cell anew and hide that).
QImage shownImage(QTableWidget& grid)
{
    // Clearing the selection keeps the highlight out of the image, and processEvents lets pending
    // paints reach the window first.
    grid.clearSelection();
    QCoreApplication::processEvents();
    return grid.screen()->grabWindow(grid.winId()).toImage();
}

QRect shownCell(QTableWidget& grid, int row, int column)
{
    // visualRect is in viewport coordinates. Shifting by the viewport's offset gives grid
    // coordinates, which match the grabbed window.
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    return cell.translated(grid.viewport()->mapTo(&grid, QPoint(0, 0)));
}

// Rows whose value cell shows the hatch colour in its right part, where no text is drawn.
std::vector<int> hatchedRows(QTableWidget& grid)
{
    const QImage image = shownImage(grid);
    const QColor plain = platform::Colours::toQColor(platform::Colours::clWindow);
    std::vector<int> rows;
    for (int row = 0; row < RowCount; ++row) {
        const QRect cell = shownCell(grid, row, 1);
        bool hatched = false;
        // A 3-pixel inset keeps borders and grid lines out. The scan covers the last 37 pixels
        // before the right edge, away from the text.
        for (int y = cell.top() + 3; y < cell.bottom() - 3; ++y) {
            for (int x = cell.right() - 40; x < cell.right() - 3; ++x)
                hatched = hatched || image.pixelColor(x, y) != plain;
        }
        if (hatched)
            rows.push_back(row);
    }
    return rows;
}

// Pixels of the colour in the left part of the row's value cell, where its caption is written.
int textPixels(QTableWidget& grid, int row, const QColor& colour)
{
    const QImage image = shownImage(grid);
    const QRect cell = shownCell(grid, row, 1);
    int count = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        // The first 60 pixels of the cell hold the start of the caption.
        for (int x = cell.left(); x < cell.left() + 60; ++x)
            count += image.pixelColor(x, y) == colour;
    }
    return count;
}

std::vector<int> rowsUpTo(int last)
{
    // last + 1 entries numbered 0 to last, so rowsUpTo(18) covers 5:00 AM to 2:00 PM.
    std::vector<int> rows(std::size_t(last + 1));
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

} // namespace

TEST_F(PlannerGridTest, PastRowsAreHatchedAsTheClockSaysWhenDrawn)
{
    // Tall enough for all 38 rows of 18 pixels, so every row is on screen.
    grid.resize(300, 18 * RowCount + 10);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const std::vector<int> all = rowsUpTo(RowCount - 1);
    // At 14:10 rows 0 to 18 have started, since row 18 begins at 14:00.
    const std::vector<int> upTo2pm = rowsUpTo(18);

    // Each step changes the date the grid shows; the drawing must follow in every row, in
    // either direction, though no cell text changes.
    const std::pair<QDate, std::vector<int>> steps[] = {
        {today().addDays(-1), all}, {today().addDays(1), {}}, {today(), upTo2pm},          {today().addDays(-1), all},
        {today(), upTo2pm},         {today().addDays(1), {}}, {today().addDays(-30), all},
    };
    for (const auto& [date, hatched] : steps) {
        showDate(date);
        EXPECT_EQ(hatchedRows(grid), hatched) << date.toString(Qt::ISODate).toStdString();
    }

    showDate(today());
    // At 14:30 row 19 starts exactly now, and it must stay plain.
    clock.set(QDateTime(today(), QTime(14, 30)));
    // Only a repaint, with no new date, so the drawing must read the clock again.
    grid.viewport()->update();
    EXPECT_EQ(hatchedRows(grid), upTo2pm) << "at exactly a row's start the row is still plain";
}

TEST_F(PlannerGridTest, AnotherDateRedrawsTheRowColoursOfThatDate)
{
    using namespace platform::Colours;
    // The same caption in the same row on both days, so only the colour tells them apart.
    addPlan(QStringLiteral("WWWWWW"), today(), QTime(8, 0), clRed);
    addPlan(QStringLiteral("WWWWWW"), today().addDays(1), QTime(8, 0), clBlack);
    planner->WelcomeMonthCalendarClick();
    grid.resize(300, 18 * RowCount + 10);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Red is drawn a little darker, to read well on the white base.
    const QColor red = readableOn(toQColor(clRed), toQColor(clWindow));
    ASSERT_NE(red, toQColor(clRed));
    const QColor black = toQColor(clBlack);

    // Row 6 is 8:00, where both days have their entry.
    EXPECT_GT(textPixels(grid, 6, red), 10);
    showDate(today().addDays(1));
    EXPECT_EQ(textPixels(grid, 6, red), 0) << "tomorrow's appointment is black";
    EXPECT_GT(textPixels(grid, 6, black), 10);
    showDate(today());
    EXPECT_GT(textPixels(grid, 6, red), 10) << "and today's red again";
}

TEST_F(PlannerGridTest, NotCompletedDoubleClickRedrawsTheGridForThatDay)
{
    addPlan(QStringLiteral("open"), today().addDays(-1), QTime(9, 0));
    planner->RefreshUncompleted();
    grid.resize(300, 18 * RowCount + 10);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Today at 14:10 hatches rows 0 to 18.
    EXPECT_EQ(hatchedRows(grid), rowsUpTo(18));

    notCompleted.setCurrentItem(notCompleted.topLevelItem(0));
    planner->notCompleted().NotCompletedDBGridDblClick();
    EXPECT_EQ(calendar.selectedDate(), today().addDays(-1));
    // Yesterday is fully past, so every row must be hatched.
    EXPECT_EQ(hatchedRows(grid), rowsUpTo(RowCount - 1)) << "yesterday: every row";
}

TEST_F(PlannerGridTest, KeyColumnIsSplitAfterNoonAndTextTakesTheRowColour)
{
    using namespace platform::Colours;
    addPlan(QStringLiteral("WWWWWW"), today().addDays(1), QTime(8, 0), clRed);
    showDate(today().addDays(1));
    grid.resize(300, 18 * RowCount + 10);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.clearSelection();
    grid.clearFocus(); // the focus mark aside
    // The viewport's own grab paints every cell anew.
    const QImage image = grid.viewport()->grab().toImage();

    const auto keyBackground = [&](int row) {
        const QRect key = grid.visualRect(grid.model()->index(row, 0));
        // Sampled 2 pixels in from the key cell's right edge, clear of the text.
        return image.pixelColor(key.right() - 2, key.center().y());
    };
    // Rows 0 to 14, up to 12:00 PM, use one caption colour, and rows from 15 (12:30 PM) on use the
    // other.
    EXPECT_EQ(keyBackground(0), toQColor(clInactiveCaption));
    EXPECT_EQ(keyBackground(14), toQColor(clInactiveCaption));
    EXPECT_EQ(keyBackground(15), toQColor(clActiveCaption));
    EXPECT_EQ(keyBackground(37), toQColor(clActiveCaption));

    const QRect value = grid.visualRect(grid.model()->index(6, 1));
    const QColor drawnRed = readableOn(toQColor(clRed), toQColor(clWindow));
    int red = 0;
    for (int y = value.top(); y <= value.bottom(); ++y) {
        for (int x = value.left(); x < value.left() + 60; ++x)
            red += image.pixelColor(x, y) == drawnRed;
    }
    EXPECT_GT(red, 10) << "the caption is written in the row's colour, as readable on the base";
}

TEST_F(PlannerGridTest, EnterEditsOrAddsAndDeleteDeletesTheRow)
{
    addPlan(QStringLiteral("Meeting"), today(), QTime(10, 0));
    planner->WelcomeMonthCalendarClick();
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();

    struct Case
    {
        int row;
        Qt::Key key;
        const char* caption; // what the window shows on opening; null: no window
    };
    // Row 10 holds the 10:00 Meeting, so Return and Enter both open it. The empty row 3 opens the
    // form with an empty caption.
    const Case cases[] = {{10, Qt::Key_Return, "Meeting"}, {10, Qt::Key_Enter, "Meeting"}, {3, Qt::Key_Return, ""}};
    for (const Case& c : cases) {
        selectRow(c.row);
        QString shown = QStringLiteral("(none)");
        // Each window records its caption and is answered Cancel, so nothing changes between
        // cases.
        answer<TEditAppointmentForm>(false, [&shown](TEditAppointmentForm& form) { shown = form.edCaption()->text(); });
        QTest::keyClick(&grid, c.key);
        EXPECT_EQ(shown, QString::fromLatin1(c.caption)) << "row " << c.row << " key " << c.key;
    }
    EXPECT_EQ(prompts.modalWindows.size(), 3);

    selectRow(10);
    // The first Delete asks and is cancelled, so the entry stays.
    prompts.messageAnswers.push_back(platform::Prompts::Cancel);
    QTest::keyClick(&grid, Qt::Key_Delete);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages.back().caption, "Warning!");
    EXPECT_EQ(list.count(), 1);
    QTest::keyClick(&grid, Qt::Key_Delete); // answered OK
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(cell(10), "");
}

TEST_F(PlannerGridTest, EnterInTheNotCompletedListShowsTheItemsDay)
{
    const QDate old(2026, 3, 4);
    addPlan(QStringLiteral("old"), old, QTime(15, 30));
    planner->RefreshUncompleted();
    notCompleted.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&notCompleted));
    notCompleted.setFocus();
    notCompleted.setCurrentItem(notCompleted.topLevelItem(0));
    QTest::keyClick(&notCompleted, Qt::Key_Return);
    EXPECT_EQ(calendar.selectedDate(), old);
    // Row 21 is 15:30 on 4 March.
    EXPECT_EQ(cell(21), "old");
}

TEST_F(PlannerGridTest, TabLeavesTheGridAndTheCurrentRowsTimeShowsTheFocus)
{
    QWidget window;
    // The grid is placed between two line edits, so the test can watch Tab leave it in either
    // direction.
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(&grid);
    layout->addWidget(after);
    grid.setMinimumHeight(18 * RowCount + 10);
    QWidget::setTabOrder(before, &grid);
    QWidget::setTabOrder(&grid, after);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    selectRow(3);
    grid.setFocus(Qt::TabFocusReason);

    const auto keyColour = [&](int row) {
        const QImage image = grid.viewport()->grab().toImage();
        // x = 60 lies in the 70-pixel key column right of its text. y = row * 18 + 12 lies inside
        // that row's 18 pixels.
        return QColor(image.pixel(60, row * 18 + 12)); // right of the key text
    };
    const QColor highlight = platform::Colours::toQColor(platform::Colours::clHighlight);
    EXPECT_EQ(keyColour(3), highlight) << "the focused row's time";
    EXPECT_NE(keyColour(4), highlight);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.currentRow(), 4) << "the arrows move in the grid";
    EXPECT_EQ(keyColour(4), highlight);
    EXPECT_NE(keyColour(3), highlight);

    QTest::keyClick(&grid, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after) << "one Tab leaves the grid";
    // The key keeps no highlight once the grid has lost the focus.
    EXPECT_NE(keyColour(4), highlight) << "no focus mark without the focus";
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), &grid);
    QTest::keyClick(&grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
    // The grid is taken out before the window is destroyed, because Qt deletes a widget's children
    // with it.
    layout->removeWidget(&grid);
    grid.setParent(nullptr); // the fixture owns it
}
