/*
 * Paints a day plan straight onto a printer with QPainter: a bold italic title, a rule under it,
 * then one text line per row with a rule under each. A new page starts when the next row would not
 * fit.
 */
#include "planner/DayPlanPrint.h"

#include "platform/ErrorBox.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace planner {

namespace {

constexpr int Margin = 200;
constexpr int TitleTop = 70;
constexpr int TitleGap = 20;
constexpr int RowGap = 10;

QFont printFont(int points, bool bold, bool italic)
{
    QFont font(QStringLiteral("Times New Roman"), points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Text is placed by its top-left corner.
void writeAt(QPainter& painter, int x, int y, const QString& text)
{
    // QPainter::drawText takes the baseline, so adding the ascent makes y the top edge of the
    // text.
    painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

// The printed height of "A": the font's line height, as a text line takes it.
int heightOfA(const QPainter& painter)
{
    return painter.fontMetrics().height();
}

} // namespace

void printDayPlan(QPrinter& printer, const QString& title, const std::vector<PrintedRow>& rows)
{
    QPainter painter;
    // A printer that cannot start is reported as an OrganizerError, and nothing is printed.
    if (!painter.begin(&printer))
        throw platform::OrganizerError(QStringLiteral("The printer could not start printing."));
    const int right = printer.width() - Margin;
    const auto rule = [&](int y) { painter.drawLine(Margin, y, right, y); };

    painter.setFont(printFont(16, true, true));
    writeAt(painter, Margin, TitleTop, title);
    // Rows start one title line plus TitleGap below the title, and TitleGap again below its rule.
    int y = TitleTop + heightOfA(painter) + TitleGap;
    rule(y);
    y += TitleGap;

    painter.setFont(printFont(10, false, false));
    const int rowHeight = heightOfA(painter) + RowGap;
    for (const auto& [key, value] : rows) {
        // Only the row's text height is checked. For example, a 50-unit line gives a rowHeight of
        // 60, but each row moves y on by 70, counting the gap below the rule.
        if (y + rowHeight > printer.height()) {
            printer.newPage();
            // Continued pages start at TitleTop with no title.
            y = TitleTop;
        }
        writeAt(painter, Margin, y, key + QStringLiteral(" \t ") + value);
        y += rowHeight;
        rule(y);
        y += RowGap;
    }
    painter.end();
}

} // namespace planner
