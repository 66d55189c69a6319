#pragma once

#include "model/RecordList.h"
#include "platform/Clock.h"
#include "platform/RegionalFormats.h"

#include <QIcon>
#include <QObject>
#include <functional>

class QTreeWidget;

namespace planner {

// The open appointments of earlier days, with a reminder whenever the list is rebuilt and
// not empty.
class NotCompletedList : public QObject
{
    Q_OBJECT
public:
    using ShowBalloon = std::function<void(const QString& title, const QString& text)>;
    using ShowDay = std::function<void(const QDate& day)>;

    NotCompletedList(QTreeWidget* lwNotCompleted, const TDayPlanList& list, const platform::Clock& clock,
                     const platform::RegionalFormats& formats, const QIcon& itemIcon, ShowBalloon showBalloon,
                     ShowDay showDay);

    void RefreshUncompleted();
    // Shows the day of the selected entry in the planner grid.
    void NotCompletedDBGridDblClick();

private:
    void configure();

    QTreeWidget* m_lwNotCompleted;
    const TDayPlanList& m_list;
    const platform::Clock& m_clock;
    const platform::RegionalFormats& m_formats;
    QIcon m_itemIcon;
    ShowBalloon m_showBalloon;
    ShowDay m_showDay;
};

} // namespace planner
