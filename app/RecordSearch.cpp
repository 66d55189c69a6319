/*
 * Ties the search field and its results to the organizer's records. It builds the search widgets
 * into the menu bar and above the pages, and keeps the index in step with the lists. Updates run
 * through a zero-delay timer and are refused until dataShown reports the records are in. Opening a
 * result first maps the hit back to the record's current position. If that fails, the search is
 * run again; otherwise the page is shown, the record selected and focus moved to it.
 */
#include "app/RecordSearch.h"

#include "addressbook/AddressBook.h"
#include "notes/NotesPage.h"
#include "planner/DayPlanner.h"
#include "platform/RegionalFormats.h"
#include "richtext/RtfReader.h"
#include "stickers/StickerBoard.h"
#include "stickers/StickerPage.h"
#include "stickers/TSticker.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The pages in BodyControl's order.
constexpr int kPlannerPage = 0;
constexpr int kAddressPage = 1;
constexpr int kNotesPage = 2;
constexpr int kStickersPage = 3;

// This gives the record's current position from the hit's handle, when the handle holds a value of
// type Handle. It returns -1 when the hit holds another kind of handle; otherwise it returns
// whatever find gives, and open treats a negative result as gone.
template <typename Handle, typename List> int currentPosition(const search::Hit& hit, const List& list)
{
    const Handle* handle = std::get_if<Handle>(&hit.handle);
    return handle ? list.find(*handle) : -1;
}

} // namespace

RecordSearch::RecordSearch(QMainWindow& window, const MainWidgets& widgets, const OrganizerData& data, Pages pages,
                           const platform::RegionalFormats& formats, std::function<bool()> dataShown)
    : QObject(&window), m_pageWidgets(widgets), m_data(data), m_pages(pages), m_dataShown(std::move(dataShown)),
      m_index(&RtfReader::plainText)
{
    QWidget* panel = window.centralWidget();
    m_widgets = search::SearchBox::build(window.menuBar(), panel);
    window.menuBar()->setCornerWidget(m_widgets.edSearch, Qt::TopRightCorner);
    // Above the pages, so the page a result opens stays in sight below it.
    if (auto* layout = qobject_cast<QBoxLayout*>(panel->layout()))
        layout->insertWidget(0, m_widgets.SearchPanel);
    // The box calls update to refresh the index, and its false result while the records aren't
    // shown yet leaves the index as it was.
    m_box = new search::SearchBox(
        m_widgets, m_index, [this] { return update(); },
        [formats](const QDate& day) { return formats.formatShortDate(day); }, this);
    connect(m_box, &search::SearchBox::openAsked, this, &RecordSearch::open);
}

bool RecordSearch::update()
{
    // The flag is cleared first, so a change made after this point schedules a fresh update.
    m_updateScheduled = false;
    if (!m_dataShown())
        return false;
    m_index.update(m_data, m_pageWidgets.stickerBoard->stickerRecords());
    return true;
}

void RecordSearch::scheduleUpdate()
{
    // exchange returns the previous value, so any call before the timer fires returns here. Ten
    // edits in one pass of the event loop cause one update.
    if (std::exchange(m_updateScheduled, true))
        return;
    QTimer::singleShot(0, this, [this] { update(); });
}

void RecordSearch::open(const search::Hit& hit)
{
    int index = -1;
    switch (hit.kind) {
    case search::Kind::Appointment:
        index = currentPosition<TDayPlanList::Handle>(hit, m_data.DayPlanList);
        break;
    case search::Kind::Contact:
        index = currentPosition<TAddressList::Handle>(hit, m_data.AddressList);
        break;
    case search::Kind::Note:
        index = currentPosition<TNoteList::Handle>(hit, m_data.NoteList);
        break;
    case search::Kind::Sticker:
        // Stickers are found by their position on the board. A position at or past the current
        // count leaves index at -1, so the search is re-run.
        if (hit.index < int(m_pageWidgets.stickerBoard->stickers().size()))
            index = hit.index;
        break;
    }
    // The record changed or went since it was found: the results are brought up to date instead.
    if (index < 0) {
        m_box->runSearch();
        return;
    }
    switch (hit.kind) {
    case search::Kind::Appointment:
        openAppointment(index);
        break;
    case search::Kind::Contact:
        m_pageWidgets.BodyControl->setCurrentIndex(kAddressPage);
        m_pages.addressBook.showContact(index);
        m_pageWidgets.lwAddresses->setFocus(Qt::OtherFocusReason);
        break;
    case search::Kind::Note:
        m_pageWidgets.BodyControl->setCurrentIndex(kNotesPage);
        m_pages.notesPage.selectNote(index);
        m_pageWidgets.lwNotes->setFocus(Qt::OtherFocusReason);
        break;
    case search::Kind::Sticker: {
        m_pageWidgets.BodyControl->setCurrentIndex(kStickersPage);
        // index is at least 0 here, so the cast to size_t is exact.
        TSticker* sticker = m_pageWidgets.stickerBoard->stickers()[std::size_t(index)];
        m_pageWidgets.scbSticker->ensureWidgetVisible(sticker, 0, 0);
        // It is in sight now, though the board shows what came into sight only after the scroll;
        // the focus entering it selects it on the board.
        sticker->show();
        sticker->CaptionEdit()->setFocus(Qt::OtherFocusReason);
        break;
    }
    }
}

void RecordSearch::openAppointment(int index)
{
    const TDayPlan& plan = m_data.DayPlanList.at(index);
    m_pageWidgets.BodyControl->setCurrentIndex(kPlannerPage);
    m_pages.dayPlanner.showDay(plan.StartDate.date());
    const planner::PlannerGrid& grid = m_pages.dayPlanner.grid();
    // The row that shows it; a later appointment of the same half hour hides it behind its own row.
    int row = std::clamp(planner::rowOf(plan.StartTime.time()), 0, planner::RowCount - 1);
    // This prefers the row where the grid actually shows this appointment, when there is one.
    for (int r = 0; r < planner::RowCount; ++r) {
        if (grid.appointmentAt(r) == index) {
            row = r;
            break;
        }
    }
    m_pageWidgets.PlannerEditor->setCurrentCell(row, 1);
    m_pageWidgets.PlannerEditor->setFocus(Qt::OtherFocusReason);
}
