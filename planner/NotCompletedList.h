#pragma once

#include "model/RecordList.h"
#include "planner/SeriesCache.h"
#include "platform/Clock.h"
#include "platform/RegionalFormats.h"
#include "platform/Reminder.h"

#include <QDateTime>
#include <QIcon>
#include <QObject>
#include <functional>

class QTimer;
class QTreeWidget;

namespace planner {

// The open appointments of earlier days, with a reminder whenever the list is rebuilt and
// not empty, unless the user put the reminder off.
class NotCompletedList : public QObject
{
    Q_OBJECT
public:
    using ShowBalloon = platform::ShowReminder;
    using ShowDay = std::function<void(const QDate& day)>;

    NotCompletedList(QTreeWidget* lwNotCompleted, const TDayPlanList& list, const platform::Clock& clock,
                     const platform::RegionalFormats& formats, const QIcon& itemIcon, ShowBalloon showBalloon,
                     ShowDay showDay);

    void RefreshUncompleted();
    // Shows the day of the selected entry in the planner grid.
    void NotCompletedDBGridDblClick();
    // The reminder holds for SnoozeMinutes by the clock; then the list is rebuilt and reminds again.
    void snoozeReminder();
    static constexpr int SnoozeMinutes = 10;

private:
    void configure();
    void remindWhenSnoozeEnds();

    QTreeWidget* m_lwNotCompleted;
    const TDayPlanList& m_list;
    SeriesCache m_series;
    const platform::Clock& m_clock;
    const platform::RegionalFormats& m_formats;
    QIcon m_itemIcon;
    ShowBalloon m_showBalloon;
    ShowDay m_showDay;
    QDateTime m_snoozedUntil;
    QTimer* m_snoozeEnd;
};

} // namespace planner
