#include "planner/NotCompletedList.h"

#include "planner/Uncompleted.h"

#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

namespace planner {

namespace {
// The item keeps its day as a date, so reading it back never depends on a two-digit year.
constexpr int DayRole = Qt::UserRole;

// An entry holds the values it was built from (the list shows them until the next rebuild) and
// makes its texts when they are first read, which for a long list is only for the rows shown.
class NotCompletedItem : public QTreeWidgetItem
{
public:
    // day: the appointment's, or its series' day the entry stands for.
    NotCompletedItem(const TDayPlan& plan, const QDate& day, const QIcon& icon,
                     const platform::RegionalFormats& formats)
        : m_icon(icon), m_formats(formats)
    {
        m_plan.StartDate = TDateTime::fromDate(day);
        m_plan.StartTime = plan.StartTime;
        m_plan.EndTime = plan.EndTime;
        m_plan.Caption = plan.Caption;
    }

    QVariant data(int column, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            if (m_texts.isEmpty())
                m_texts = uncompletedColumns(m_plan, m_plan.StartDate.date(), m_formats);
            return m_texts.value(column);
        }
        if (column == 0 && role == Qt::DecorationRole)
            return m_icon;
        if (column == 0 && role == DayRole)
            return m_plan.StartDate.date();
        return QTreeWidgetItem::data(column, role);
    }

private:
    TDayPlan m_plan;
    QIcon m_icon;
    const platform::RegionalFormats& m_formats;
    mutable QStringList m_texts;
};
} // namespace

NotCompletedList::NotCompletedList(QTreeWidget* lwNotCompleted, const TDayPlanList& list, const platform::Clock& clock,
                                   const platform::RegionalFormats& formats, const QIcon& itemIcon,
                                   ShowBalloon showBalloon, ShowDay showDay)
    : m_lwNotCompleted(lwNotCompleted), m_list(list), m_clock(clock), m_formats(formats), m_itemIcon(itemIcon),
      m_showBalloon(std::move(showBalloon)), m_showDay(std::move(showDay)), m_snoozeEnd(new QTimer(this))
{
    m_snoozeEnd->setObjectName(QStringLiteral("SnoozeEnd"));
    m_snoozeEnd->setSingleShot(true);
    connect(m_snoozeEnd, &QTimer::timeout, this, &NotCompletedList::remindWhenSnoozeEnds);
    configure();
}

void NotCompletedList::configure()
{
    QTreeWidget* view = m_lwNotCompleted;
    view->setColumnCount(4);
    view->setHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("Start Time"), QStringLiteral("End Time"), QStringLiteral("Caption")});
    for (int column = 0; column < 3; ++column)
        view->setColumnWidth(column, 100);
    view->header()->setStretchLastSection(true);
    view->header()->setSectionsClickable(false);
    view->setRootIsDecorated(false);
    view->setSortingEnabled(false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAllColumnsShowFocus(true);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    view->viewport()->setCursor(Qt::PointingHandCursor);
}

void NotCompletedList::RefreshUncompleted()
{
    m_lwNotCompleted->setUpdatesEnabled(false);
    m_lwNotCompleted->clear();
    QList<QTreeWidgetItem*> items;
    for (const UncompletedEntry& entry : uncompletedAppointments(m_list, m_clock.today(), m_series))
        items.append(new NotCompletedItem(m_list.at(entry.index), entry.day, m_itemIcon, m_formats));
    m_lwNotCompleted->addTopLevelItems(items);
    m_lwNotCompleted->setUpdatesEnabled(true);

    if (items.isEmpty() || (m_snoozedUntil.isValid() && m_clock.now() < m_snoozedUntil))
        return;
    m_snoozedUntil = QDateTime();
    // "Open" shows the day of the first entry, the one the user would double-click.
    const QDate firstDay = items.first()->data(0, DayRole).toDate();
    m_showBalloon({platform::Reminder::Kind::Appointments, QStringLiteral("Qov Organizer"),
                   QStringLiteral("You have uncompleted appointment"), firstDay});
}

void NotCompletedList::snoozeReminder()
{
    m_snoozedUntil = m_clock.now().addSecs(SnoozeMinutes * 60);
    m_snoozeEnd->start(SnoozeMinutes * 60 * 1000);
}

// The timer only wakes the check: the clock decides (a machine that slept, or a clock that was
// set back, is not trusted to keep the timer's pace).
void NotCompletedList::remindWhenSnoozeEnds()
{
    const qint64 left = m_clock.now().msecsTo(m_snoozedUntil);
    if (m_snoozedUntil.isValid() && left > 0) {
        m_snoozeEnd->start(int(std::min<qint64>(left, SnoozeMinutes * 60 * 1000)));
        return;
    }
    RefreshUncompleted();
}

void NotCompletedList::NotCompletedDBGridDblClick()
{
    const QList<QTreeWidgetItem*> selected = m_lwNotCompleted->selectedItems();
    if (selected.isEmpty())
        return;
    m_showDay(selected.first()->data(0, DayRole).toDate());
}

} // namespace planner
