/*
 * Builds the main window's tab widget with four pages and stores each named control in a
 * MainWidgets value returned to the caller. Small helpers name widgets, give pages margin-free
 * vertical layouts and set up row-selecting lists. attachPopup joins a view to a popup menu for
 * both the mouse and the keyboard. ClockPanelLayout places the clock panel's children by hand on
 * each resize, since that panel has no layout.
 */
#include "app/MainPages.h"

#include "addressbook/LetterTabBar.h"
#include "app/ActionManager.h"
#include "app/MakerInfo.h"
#include "controls/CalendarNames.h"
#include "controls/PaletteRoles.h"
#include "controls/TQovGraphicClock.h"
#include "richtext/RichEdit.h"
#include "stickers/StickerBoard.h"
#include "stickers/TStretchHandle.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Returns the same pointer with its type kept, so creating, naming and assigning a control fit in
// one expression.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QVBoxLayout* pageLayout(QWidget* page)
{
    // Zero margins and spacing put the page's children edge to edge.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// The list views show records as rows; the record's index rides in a hidden column.
template <typename View = QTreeWidget> View* listView(const char* name)
{
    // Works for QTreeView as well as QTreeWidget; uniform row heights spare the view from
    // measuring each row.
    auto* list = named(new View, name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    return list;
}

// Shift+F10 and the Menu key open a view's popup menu at its current item, as the right
// mouse button does under the pointer.
class PopupKeys : public QObject
{
public:
    PopupKeys(QAbstractItemView* view, QMenu* popup) : QObject(view), m_view(view), m_popup(popup)
    {
        view->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<const QKeyEvent*>(event);
        // The keypad flag is masked off so that a key reported with it still matches; any other
        // modifier makes the key not count.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool asked = (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) ||
                           (key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier);
        // Other key presses return false and so still reach the view.
        if (!asked)
            return false;
        const QRect item = m_view->visualRect(m_view->currentIndex());
        // With no current item the rect is invalid, and the menu opens at the viewport's top-left
        // corner.
        const QPoint at = item.isValid() ? item.bottomLeft() : QPoint(0, 0);
        // visualRect is in viewport coordinates, so the point is mapped from the viewport, as the
        // mouse path does.
        m_popup->popup(m_view->viewport()->mapToGlobal(at));
        return true;
    }

private:
    QAbstractItemView* m_view;
    QMenu* m_popup;
};

void attachPopup(QAbstractItemView* view, QMenu* popup)
{
    // Without the custom policy the view never emits customContextMenuRequested.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, popup,
                     [view, popup](const QPoint& pos) { popup->popup(view->viewport()->mapToGlobal(pos)); });
    // The filter is a child of the view and is destroyed with it.
    new PopupKeys(view, popup);
}

// The clock panel keeps the design's positions, and what sits on it follows the panel's width:
// the calendar takes the width, the day names shorten to what fits a column, and the link
// shows what fits of the address (all of it in its tooltip).
class ClockPanelLayout : public QObject
{
public:
    ClockPanelLayout(QWidget* panel, QLabel* link, QCalendarWidget* calendar)
        : QObject(panel), m_link(link), m_calendar(calendar), m_address(link->text())
    {
        // The full address was read from the label once, in the initializer, before follow
        // replaces the label's text with an elided one.
        link->setToolTip(m_address);
        panel->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every resize of the panel lays it out again, and the event still passes on.
        if (event->type() == QEvent::Resize)
            follow(static_cast<QWidget*>(watched)->width());
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr QPoint kLinkPos{32, 8};
    static constexpr QRect kCalendar{2, 24, 196, 170};

    void follow(int width)
    {
        // The calendar keeps a 2-pixel margin on each side but never narrows below its design
        // width: a panel 300 wide gives 296, and one 150 wide still gives 196.
        const int calendarWidth = std::max(kCalendar.width(), width - 2 * kCalendar.left());
        m_calendar->setGeometry(kCalendar.left(), kCalendar.top(), calendarWidth, kCalendar.height());
        // Seven columns share the width, so 296 leaves 42 pixels for each day name.
        m_calendar->setHorizontalHeaderFormat(shortNamesFit(calendarWidth / 7) ? QCalendarWidget::ShortDayNames
                                                                               : QCalendarWidget::SingleLetterDayNames);
        // The room runs from the link's left edge to 4 pixels short of the panel's right edge: a
        // panel 200 wide gives 164, and a very narrow one gives 0.
        const int room = std::max(0, width - kLinkPos.x() - 4);
        const QString shown = m_link->fontMetrics().elidedText(m_address, Qt::ElideRight, room);
        m_link->setText(shown);
        // The label takes its natural size, but no more width than the room.
        m_link->setGeometry(QRect(kLinkPos, m_link->sizeHint().boundedTo(QSize(room, QWIDGETSIZE_MAX))));
    }

    // Measured bold, with a margin each side, so a name never comes out cut.
    bool shortNamesFit(int column) const
    {
        QFont font = m_calendar->font();
        font.setBold(true);
        const QFontMetrics metrics(font);
        // QLocale numbers the days 1 to 7 from Monday; one name that is too wide switches all of
        // them to single letters.
        for (int day = 1; day <= 7; ++day) {
            if (metrics.horizontalAdvance(m_calendar->locale().dayName(day, QLocale::ShortFormat)) + 6 > column)
                return false;
        }
        return true;
    }

    QLabel* m_link;
    QCalendarWidget* m_calendar;
    QString m_address;
};

QWidget* buildPlannerPage(MainWidgets& w, const ActionManager& actions, const platform::Clock& clock,
                          const platform::RegionalFormats& formats)
{
    // The page holds one horizontal splitter: the clock panel on the left, and the toolbar,
    // planner and not-completed list on the right.
    auto* page = named(new QWidget, "TabSheet1");
    w.Splitter3 = named(new QSplitter(Qt::Horizontal), "Splitter3");
    pageLayout(page)->addWidget(w.Splitter3);

    // The clock panel keeps the design's fixed positions.
    w.ClockPanel = named(new QWidget, "ClockPanel");
    w.ClockPanel->setAutoFillBackground(true);
    // 200 leaves room for the calendar's left edge at 2 plus its design width of 196.
    w.ClockPanel->setMinimumWidth(200);
    w.Label1 = named(new QLabel(MakerInfo::homePage(), w.ClockPanel), "Label1");
    // Palette and font rather than a style sheet: a sheet puts the widget under a costly style.
    controls::keepReadable(*w.Label1, QPalette::Link, QPalette::Window);
    QFont linkFont = w.Label1->font();
    linkFont.setBold(true);
    w.Label1->setFont(linkFont);
    w.Label1->setCursor(Qt::PointingHandCursor);
    w.WelcomeMonthCalendar = named(new QCalendarWidget(w.ClockPanel), "WelcomeMonthCalendar");
    w.WelcomeMonthCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    controls::nameCalendarParts(*w.WelcomeMonthCalendar);
    // The layout object is a child of the panel and places the link and calendar on each resize;
    // the clock keeps its fixed geometry.
    new ClockPanelLayout(w.ClockPanel, w.Label1, w.WelcomeMonthCalendar);
    w.QovGraphicClock1 = named(new controls::TQovGraphicClock(clock, formats, w.ClockPanel), "QovGraphicClock1");
    w.QovGraphicClock1->setGeometry(8, 200, 161, 137);
    w.QovGraphicClock1->setClockFaceColor(platform::Colours::clWindow);
    QFont clockFont(QStringLiteral("MS Sans Serif"));
    clockFont.setPixelSize(11);
    w.QovGraphicClock1->setFont(clockFont);
    // The clock's top at 200, plus its height of 137, plus an 8-pixel margin, so the clock is
    // never cut off below.
    w.ClockPanel->setMinimumHeight(200 + 137 + 8);

    w.ClientPanel = named(new QWidget, "ClientPanel");
    QVBoxLayout* client = pageLayout(w.ClientPanel);
    w.DayPlannerToolBar = actions.toolBar(QStringLiteral("DayPlannerToolBar"));
    client->addWidget(w.DayPlannerToolBar);
    w.Splitter4 = named(new QSplitter(Qt::Vertical), "Splitter4");
    client->addWidget(w.Splitter4);
    w.PlannerEditor = named(new QTableWidget, "PlannerEditor");
    attachPopup(w.PlannerEditor, actions.popup(QStringLiteral("pabDayPlanner")));
    w.Splitter4->addWidget(w.PlannerEditor);

    w.UncopletedPanel = named(new QWidget, "UncopletedPanel");
    QVBoxLayout* uncompleted = pageLayout(w.UncopletedPanel);
    uncompleted->addWidget(new QLabel(QStringLiteral("Not completed appointment")));
    w.lwNotCompleted = listView("lwNotCompleted"); // its columns are the planner's
    w.lwNotCompleted->setAccessibleName(QStringLiteral("Not completed appointments"));
    uncompleted->addWidget(w.lwNotCompleted);
    w.Splitter4->addWidget(w.UncopletedPanel);
    // Only the planner editor has a stretch factor, so extra height goes to it while the
    // not-completed list keeps its share.
    w.Splitter4->setStretchFactor(0, 1);

    w.Splitter3->addWidget(w.ClockPanel);
    w.Splitter3->addWidget(w.ClientPanel);
    // Only the client panel grows with the window; the clock panel keeps its width.
    w.Splitter3->setStretchFactor(1, 1);
    return page;
}

QWidget* buildAddressPage(MainWidgets& w, const ActionManager& actions)
{
    auto* page = named(new QWidget, "TabSheet2");
    QVBoxLayout* layout = pageLayout(page);
    w.AddressToolBar = actions.toolBar(QStringLiteral("AddressToolBar"));
    layout->addWidget(w.AddressToolBar);
    w.Splitter2 = named(new QSplitter(Qt::Horizontal), "Splitter2");
    // The contacts list is a QTreeView, unlike the item-widget lists, so it shows rows only from a
    // model it is given.
    w.lwAddresses = listView<QTreeView>("lwAddresses");
    w.lwAddresses->setAccessibleName(QStringLiteral("Contacts"));
    attachPopup(w.lwAddresses, actions.popup(QStringLiteral("pabAddress")));
    w.PersonPageControl = named(new QTabWidget, "PersonPageControl");
    // All five tabs in sight: the page control is at least as wide as its tabs.
    w.PersonPageControl->tabBar()->setUsesScrollButtons(false);
    w.Splitter2->addWidget(w.lwAddresses);
    w.Splitter2->addWidget(w.PersonPageControl);
    // The contact list takes extra width, and the person tabs keep theirs.
    w.Splitter2->setStretchFactor(0, 1);
    // Stretch 1 gives the splitter all spare height, so the toolbar above and the letter tabs
    // below keep their natural heights.
    layout->addWidget(w.Splitter2, 1);
    w.AlphabetTabSet = named(new LetterTabBar, "AlphabetTabSet");
    // RoundedSouth draws the letter tabs pointing down, fitting their place below the splitter.
    w.AlphabetTabSet->setShape(QTabBar::RoundedSouth);
    w.AlphabetTabSet->setAccessibleName(QStringLiteral("First letter of the first name"));
    layout->addWidget(w.AlphabetTabSet);
    return page;
}

QWidget* buildNotesPage(MainWidgets& w, const ActionManager& actions)
{
    auto* page = named(new QWidget, "TabSheet3");
    QVBoxLayout* layout = pageLayout(page);
    w.NoteToolBar = actions.toolBar(QStringLiteral("NoteToolBar"));
    layout->addWidget(w.NoteToolBar);

    auto* categoriesAndNotes = named(new QSplitter(Qt::Horizontal), "NotesSplitter");
    w.twNotesCategory = named(new QTreeWidget, "twNotesCategory");
    w.twNotesCategory->setHeaderHidden(true);
    w.twNotesCategory->setAccessibleName(QStringLiteral("Note categories"));
    w.twNotesCategory->setMinimumWidth(120);
    attachPopup(w.twNotesCategory, actions.popup(QStringLiteral("pabNoteCategories")));
    categoriesAndNotes->addWidget(w.twNotesCategory);

    w.Splitter1 = named(new QSplitter(Qt::Vertical), "Splitter1");
    w.lwNotes = listView("lwNotes");
    w.lwNotes->setAccessibleName(QStringLiteral("Notes"));
    attachPopup(w.lwNotes, actions.popup(QStringLiteral("pabNotes")));
    w.NoteRichView = named(new RichEdit, "NoteRichView");
    w.NoteRichView->setReadOnly(true);
    w.NoteRichView->setAccessibleName(QStringLiteral("Note text"));
    w.Splitter1->addWidget(w.lwNotes);
    w.Splitter1->addWidget(w.NoteRichView);
    // The note list takes spare height ahead of the note text.
    w.Splitter1->setStretchFactor(0, 1);
    categoriesAndNotes->addWidget(w.Splitter1);
    categoriesAndNotes->setStretchFactor(1, 1);
    categoriesAndNotes->setSizes({201, 361}); // the tree's design width; the notes take the rest
    layout->addWidget(categoriesAndNotes, 1);
    return page;
}

QWidget* buildStickerPage(MainWidgets& w, const ActionManager& actions)
{
    auto* page = named(new QWidget, "tsSticker");
    QVBoxLayout* layout = pageLayout(page);
    w.atbStickers = actions.toolBar(QStringLiteral("atbStickers"));
    layout->addWidget(w.atbStickers);
    w.scbSticker = named(new QScrollArea, "scbSticker");
    w.scbSticker->setAccessibleName(QStringLiteral("Sticker board"));
    w.scbSticker->setBackgroundRole(QPalette::Base);
    // The board has no parent until setWidget hands it to the scroll area, which then owns it.
    w.stickerBoard = new StickerBoard;
    // The stretch handle is a child of the board, so it scrolls with the board, at board position
    // 200, 320.
    w.shSticker = named(new TStretchHandle(w.stickerBoard), "shSticker");
    w.shSticker->setGeometry(200, 320, 24, 24);
    w.shSticker->setGridX(1);
    w.shSticker->setGridY(1);
    w.scbSticker->setWidget(w.stickerBoard);
    // When resizable, the area fits the board to its viewport rather than keeping the board's own
    // size.
    w.scbSticker->setWidgetResizable(true);
    layout->addWidget(w.scbSticker, 1);
    return page;
}

} // namespace

// Pages are added in the order planner, address book, notes, stickers, so their tab indexes are 0
// to 3. The result's status panel fields are not set here and stay null.
MainWidgets buildMainPages(QWidget& panel, const ActionManager& actions, const platform::Clock& clock,
                           const platform::RegionalFormats& formats)
{
    MainWidgets w;
    w.BodyControl = named(new QTabWidget(&panel), "BodyControl");
    // The panel gets a new layout here, so it must not already have one.
    pageLayout(&panel)->addWidget(w.BodyControl);
    w.BodyControl->addTab(buildPlannerPage(w, actions, clock, formats), QStringLiteral("Day planner"));
    w.BodyControl->addTab(buildAddressPage(w, actions), QStringLiteral("Address book"));
    w.BodyControl->addTab(buildNotesPage(w, actions), QStringLiteral("Notes"));
    w.BodyControl->addTab(buildStickerPage(w, actions), QStringLiteral("Stickers"));
    return w;
}
