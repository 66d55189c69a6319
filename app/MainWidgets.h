#pragma once

class QCalendarWidget;
class QLabel;
class QScrollArea;
class QSplitter;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class RichEdit;
class QToolBar;
class QTreeView;
class QTreeWidget;
class QWidget;
class StickerBoard;
class TStretchHandle;
namespace controls {
class TQovGraphicClock;
}

// The named controls of the main window's pages, handed to the page controllers.
struct MainWidgets
{
    QTabWidget* BodyControl = nullptr;

    // "Day planner"
    QWidget* ClockPanel = nullptr;
    QLabel* Label1 = nullptr;
    QCalendarWidget* WelcomeMonthCalendar = nullptr;
    controls::TQovGraphicClock* QovGraphicClock1 = nullptr;
    QSplitter* Splitter3 = nullptr;
    QWidget* ClientPanel = nullptr;
    QToolBar* DayPlannerToolBar = nullptr;
    QTableWidget* PlannerEditor = nullptr;
    QSplitter* Splitter4 = nullptr;
    QWidget* UncopletedPanel = nullptr;
    QTreeWidget* lwNotCompleted = nullptr;

    // "Address book"
    QToolBar* AddressToolBar = nullptr;
    QTreeView* lwAddresses = nullptr;
    QSplitter* Splitter2 = nullptr;
    QTabWidget* PersonPageControl = nullptr;
    QTabBar* AlphabetTabSet = nullptr;

    // "Notes"
    QToolBar* NoteToolBar = nullptr;
    QTreeWidget* twNotesCategory = nullptr;
    QTreeWidget* lwNotes = nullptr;
    QSplitter* Splitter1 = nullptr;
    RichEdit* NoteRichView = nullptr;

    // "Stickers"
    QToolBar* atbStickers = nullptr;
    QScrollArea* scbSticker = nullptr;
    StickerBoard* stickerBoard = nullptr;
    TStretchHandle* shSticker = nullptr;

    QLabel* StatusPanel1 = nullptr;    // first status panel, never written
    QLabel* StatusPanel2 = nullptr;    // the current hint
    QLabel* SyncStatusPanel = nullptr; // when the last sync ran and how it went
};
