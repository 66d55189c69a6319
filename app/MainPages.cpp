#include "app/MainPages.h"

#include "app/ActionManager.h"
#include "app/MakerInfo.h"
#include "controls/TQovGraphicClock.h"
#include "richtext/RichEdit.h"
#include "stickers/StickerBoard.h"
#include "stickers/TStretchHandle.h"

#include <QCalendarWidget>
#include <QHeaderView>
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

namespace {

template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QVBoxLayout* pageLayout(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// The list views show records as rows; the record's index rides in a hidden column.
QTreeWidget* listView(const char* name)
{
    auto* list = named(new QTreeWidget, name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    return list;
}

void attachPopup(QAbstractScrollArea* view, QMenu* popup)
{
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, popup,
                     [view, popup](const QPoint& pos) { popup->popup(view->viewport()->mapToGlobal(pos)); });
}

QWidget* buildPlannerPage(MainWidgets& w, const ActionManager& actions, const platform::Clock& clock)
{
    auto* page = named(new QWidget, "TabSheet1");
    w.Splitter3 = named(new QSplitter(Qt::Horizontal), "Splitter3");
    pageLayout(page)->addWidget(w.Splitter3);

    // The clock panel keeps the design's fixed positions.
    w.ClockPanel = named(new QWidget, "ClockPanel");
    w.ClockPanel->setAutoFillBackground(true);
    w.ClockPanel->setMinimumWidth(200);
    w.Label1 = named(new QLabel(MakerInfo::homePage(), w.ClockPanel), "Label1");
    // Palette and font rather than a style sheet: a sheet puts the widget under a costly style.
    QPalette linkColours = w.Label1->palette();
    linkColours.setColor(QPalette::WindowText, Qt::blue);
    w.Label1->setPalette(linkColours);
    QFont linkFont = w.Label1->font();
    linkFont.setBold(true);
    w.Label1->setFont(linkFont);
    w.Label1->setCursor(Qt::PointingHandCursor);
    w.Label1->move(32, 8);
    w.Label1->adjustSize();
    w.WelcomeMonthCalendar = named(new QCalendarWidget(w.ClockPanel), "WelcomeMonthCalendar");
    w.WelcomeMonthCalendar->setGeometry(2, 24, 196, 170);
    w.WelcomeMonthCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    w.QovGraphicClock1 = named(new controls::TQovGraphicClock(clock, w.ClockPanel), "QovGraphicClock1");
    w.QovGraphicClock1->setGeometry(8, 200, 161, 137);
    w.QovGraphicClock1->setClockFaceColor(platform::Colours::clWhite);
    QFont clockFont(QStringLiteral("MS Sans Serif"));
    clockFont.setPixelSize(11);
    w.QovGraphicClock1->setFont(clockFont);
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
    w.lwNotCompleted = listView("lwNotCompleted");
    w.lwNotCompleted->setHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("Start Time"), QStringLiteral("End Time"), QStringLiteral("Caption")});
    uncompleted->addWidget(w.lwNotCompleted);
    w.Splitter4->addWidget(w.UncopletedPanel);
    w.Splitter4->setStretchFactor(0, 1);

    w.Splitter3->addWidget(w.ClockPanel);
    w.Splitter3->addWidget(w.ClientPanel);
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
    w.lwAddresses = listView("lwAddresses");
    attachPopup(w.lwAddresses, actions.popup(QStringLiteral("pabAddress")));
    w.PersonPageControl = named(new QTabWidget, "PersonPageControl");
    w.Splitter2->addWidget(w.lwAddresses);
    w.Splitter2->addWidget(w.PersonPageControl);
    w.Splitter2->setStretchFactor(0, 1);
    layout->addWidget(w.Splitter2, 1);
    w.AlphabetTabSet = named(new QTabBar, "AlphabetTabSet");
    w.AlphabetTabSet->setShape(QTabBar::RoundedSouth);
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
    w.twNotesCategory->setMinimumWidth(120);
    attachPopup(w.twNotesCategory, actions.popup(QStringLiteral("pabNoteCategories")));
    categoriesAndNotes->addWidget(w.twNotesCategory);

    w.Splitter1 = named(new QSplitter(Qt::Vertical), "Splitter1");
    w.lwNotes = listView("lwNotes");
    attachPopup(w.lwNotes, actions.popup(QStringLiteral("pabNotes")));
    w.NoteRichView = named(new RichEdit, "NoteRichView");
    w.NoteRichView->setReadOnly(true);
    w.Splitter1->addWidget(w.lwNotes);
    w.Splitter1->addWidget(w.NoteRichView);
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
    w.scbSticker->setBackgroundRole(QPalette::Base);
    w.stickerBoard = new StickerBoard;
    w.shSticker = named(new TStretchHandle(w.stickerBoard), "shSticker");
    w.shSticker->setGeometry(200, 320, 24, 24);
    w.shSticker->setGridX(1);
    w.shSticker->setGridY(1);
    w.scbSticker->setWidget(w.stickerBoard);
    w.scbSticker->setWidgetResizable(true);
    layout->addWidget(w.scbSticker, 1);
    return page;
}

} // namespace

MainWidgets buildMainPages(QWidget& panel, const ActionManager& actions, const platform::Clock& clock)
{
    MainWidgets w;
    w.BodyControl = named(new QTabWidget(&panel), "BodyControl");
    pageLayout(&panel)->addWidget(w.BodyControl);
    w.BodyControl->addTab(buildPlannerPage(w, actions, clock), QStringLiteral("Day planner"));
    w.BodyControl->addTab(buildAddressPage(w, actions), QStringLiteral("Address book"));
    w.BodyControl->addTab(buildNotesPage(w, actions), QStringLiteral("Notes"));
    w.BodyControl->addTab(buildStickerPage(w, actions), QStringLiteral("Stickers"));
    return w;
}
