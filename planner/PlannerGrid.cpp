#include "planner/PlannerGrid.h"

#include "platform/Colours.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>

namespace planner {

namespace {

constexpr int KeyColumnWidth = 70;
constexpr int RowHeight = 18;
// Rows up to "12:00 PM" have the inactive-caption key colour, later ones the active-caption one.
constexpr int LastMorningRow = 14;

// Hands every cell to the grid's own drawing.
class PlannerCellDelegate : public QStyledItemDelegate
{
public:
    PlannerCellDelegate(const PlannerGrid& grid, QObject* parent) : QStyledItemDelegate(parent), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        painter->setFont(option.font);
        m_grid.PlannerEditorDrawCell(*painter, index.column(), index.row(), option.rect,
                                     option.state.testFlag(QStyle::State_Selected));
        painter->restore();
    }

private:
    const PlannerGrid& m_grid;
};

} // namespace

PlannerGrid::PlannerGrid(QTableWidget* PlannerEditor, QCalendarWidget* WelcomeMonthCalendar, const TDayPlanList& list,
                         const platform::Clock& clock)
    : m_PlannerEditor(PlannerEditor), m_WelcomeMonthCalendar(WelcomeMonthCalendar), m_list(list), m_clock(clock)
{
    configure();
}

void PlannerGrid::configure()
{
    QTableWidget* grid = m_PlannerEditor;
    grid->setAccessibleName(QStringLiteral("Day plan"));
    // Hidden before the grid has sections: a shown header would measure them in a font the grid
    // never draws.
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setColumnCount(2);
    grid->setRowCount(RowCount);
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->setColumnWidth(0, KeyColumnWidth);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(RowHeight);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid as it leaves any field; the arrows move within it.
    grid->setTabKeyNavigation(false);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setShowGrid(true);
    grid->setWordWrap(false);
    grid->setFrameShape(QFrame::NoFrame);
    QFont font = grid->font();
    font.setPointSize(8);
    font.setBold(true);
    grid->setFont(font);
    grid->setItemDelegate(new PlannerCellDelegate(*this, grid));

    for (int row = 0; row < RowCount; ++row) {
        auto* key = new QTableWidgetItem(rowKey(row));
        key->setFlags(Qt::ItemIsEnabled);
        grid->setItem(row, 0, key);
        auto* value = new QTableWidgetItem;
        value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        value->setData(Qt::AccessibleTextRole, rowKey(row));
        grid->setItem(row, 1, value);
    }
    // The key column is fixed: the current cell is always the row's value cell.
    connect(grid, &QTableWidget::currentCellChanged, this, [grid](int row, int column) {
        if (row >= 0 && column == 0)
            grid->setCurrentCell(row, 1);
        grid->viewport()->update(); // the focus mark moves with the row
    });
    grid->installEventFilter(this);
    grid->setCurrentCell(0, 1);
}

void PlannerGrid::showSelectedDay()
{
    m_maps = fillRows(m_list, selectedDate(), m_series);
    for (int row = 0; row < RowCount; ++row) {
        const int index = appointmentAt(row);
        const QString caption = index < 0 ? QString() : rowCaption(m_list.at(index));
        QTableWidgetItem* value = m_PlannerEditor->item(row, 1);
        value->setText(caption);
        // A screen reader hears the row's time with its caption, as the eye sees them side by side.
        value->setData(Qt::AccessibleTextRole, caption.isEmpty() ? keyText(row) : keyText(row) + u' ' + caption);
    }
    // Hatching and colours belong to the date and are decided while drawing: a row whose text
    // stayed the same must still be drawn anew.
    m_PlannerEditor->viewport()->update();
}

void PlannerGrid::setRowColor(int row, TColor colour)
{
    m_maps.RowColor[std::size_t(row)] = colour;
    m_PlannerEditor->viewport()->update();
}

int PlannerGrid::currentRow() const
{
    return std::clamp(m_PlannerEditor->currentRow(), 0, RowCount - 1);
}

QString PlannerGrid::keyText(int row) const
{
    return m_PlannerEditor->item(row, 0)->text();
}

QString PlannerGrid::valueText(int row) const
{
    return m_PlannerEditor->item(row, 1)->text();
}

QDate PlannerGrid::selectedDate() const
{
    return m_WelcomeMonthCalendar->selectedDate();
}

bool PlannerGrid::isPastRow(int row) const
{
    const QDate date = selectedDate();
    const QDate today = m_clock.today();
    if (date != today)
        return date < today;
    return m_clock.timeOfDay() > rowStart(row);
}

bool PlannerGrid::hasFocusMark(int row) const
{
    return m_PlannerEditor->hasFocus() && row == m_PlannerEditor->currentRow();
}

bool PlannerGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        m_PlannerEditor->viewport()->update();
    return QObject::eventFilter(watched, event);
}

void PlannerGrid::PlannerEditorDrawCell(QPainter& painter, int column, int row, const QRect& rect, bool selected) const
{
    using namespace platform::Colours;
    painter.fillRect(rect, toQColor(clWindow));
    const QColor shade = toQColor(isPastRow(row) ? clBtnFace : clWindow);
    painter.fillRect(QRect(rect.left() + 1, rect.top() + 1, rect.width() - 3, rect.height() - 3),
                     QBrush(shade, Qt::DiagCrossPattern));

    // The record's colour is kept as chosen; it is drawn as near to it as reads well on the cell.
    QColor text = toQColor(m_maps.RowColor[std::size_t(row)]);
    QColor background = toQColor(clWindow);
    if (column == 0 && hasFocusMark(row)) {
        background = toQColor(clHighlight);
        painter.fillRect(rect, background);
        text = toQColor(clHighlightText);
    } else if (column == 0) {
        background = toQColor(row <= LastMorningRow ? clInactiveCaption : clActiveCaption);
        painter.fillRect(rect, background);
        text = toQColor(clCaptionText);
    } else if (selected) {
        background = toQColor(clHighlight);
        painter.fillRect(rect, background);
        text = toQColor(clHighlightText);
    }
    painter.setPen(readableOn(text, background));
    painter.drawText(rect.adjusted(1, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     column == 0 ? keyText(row) : valueText(row));
}

} // namespace planner
