#pragma once

#include "app/MainWidgets.h"
#include "model/RecordList.h"
#include "search/SearchBox.h"
#include "search/SearchIndex.h"

#include <QObject>
#include <functional>

class AddressBook;
class NotesPage;
class QMainWindow;
class StickerPage;
namespace planner {
class DayPlanner;
}
namespace platform {
class RegionalFormats;
}

// The window's search over every record: the field at the menu bar's right end, the results
// above the pages, and the opening of a found record in its page.
class RecordSearch : public QObject
{
    Q_OBJECT

public:
    struct Pages
    {
        planner::DayPlanner& dayPlanner;
        AddressBook& addressBook;
        NotesPage& notesPage;
        StickerPage& stickerPage;
    };
    // dataShown tells whether the lists hold the files' records yet.
    RecordSearch(QMainWindow& window, const MainWidgets& widgets, const OrganizerData& data, Pages pages,
                 const platform::RegionalFormats& formats, std::function<bool()> dataShown);

    // Ctrl+F and Edit > Find.
    void FindActionExecute() { m_box->focusField(); }
    // Brings the index up to the lists soon: many changes in a row are taken in once.
    void scheduleUpdate();

    const search::SearchBox::Widgets& widgets() const { return m_widgets; }
    search::SearchIndex& index() { return m_index; }
    search::SearchBox& box() { return *m_box; }

    void open(const search::Hit& hit);

private:
    bool update();
    void openAppointment(int index);

    MainWidgets m_pageWidgets;
    const OrganizerData& m_data;
    Pages m_pages;
    std::function<bool()> m_dataShown;
    search::SearchIndex m_index;
    search::SearchBox::Widgets m_widgets;
    search::SearchBox* m_box;
    bool m_updateScheduled = false;
};
