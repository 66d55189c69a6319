#pragma once

#include "app/MainWidgets.h"
#include "app/TrayIcon.h"
#include "controls/PageCommands.h"
#include "model/RecordList.h"
#include "platform/DataFolder.h"
#include "platform/ErrorBox.h"
#include "platform/RegionalFormats.h"

#include <QEvent>
#include <QMainWindow>
#include <QStringList>
#include <QUndoStack>
#include <functional>
#include <memory>

class ActionManager;
class AutostartEntry;
class AddressBook;
class BirthdayReminder;
class ContactCommands;
class DatabaseLoad;
class LoadingState;
class FileExchange;
class NotesPage;
class OrganizerDatabase;
class QAction;
class QTimer;
class RecordSearch;
class StickerPage;
class SyncRunner;
class SyncSetup;
class WindowLayoutSettings;

struct SecondaryWindows;
namespace planner {
class DayPlanner;
}

namespace platform {
class Clock;
class LinkOpener;
class NetMessageSender;
class Prompts;
class Settings;
} // namespace platform

// The main window: four pages, the commands with their menus, toolbars and popups, the tray
// icon, the five-minute timer, and the order in which the program comes up and goes down.
// Each page's controller is made here from widgets(), the commands, data(), the clock and the
// prompts; it serves and enables its own commands, and its start-up and closing work is
// called from the step functions below.
class TOrganizerForm : public QMainWindow
{
    Q_OBJECT

public:
    // tray may be null: the window makes the real one.
    TOrganizerForm(platform::Clock& clock, platform::Prompts& prompts, const platform::DataFolder& dataFolder,
                   std::unique_ptr<TrayIcon> tray = nullptr, QWidget* parent = nullptr);
    ~TOrganizerForm() override;

    QAction* action(const QString& objectName) const;
    const MainWidgets& widgets() const { return m_widgets; }
    ActionManager& actionManager() const { return *m_actionManager; }
    SecondaryWindows& windows() const { return *m_windows; }
    TrayIcon& trayIcon() const { return *m_tray; }
    OrganizerData& data() { return m_data; }
    // The run's changes to the data, for Edit > Undo and Redo.
    QUndoStack& history() { return m_history; }
    const platform::DataFolder& dataFolder() const { return m_dataFolder; }
    QTimer& timer() const { return *m_timer; }
    RecordSearch& recordSearch() const { return *m_search; }
    // The data folder's sync account (Tools > Synchronise...).
    SyncSetup& syncSetup() const { return *m_syncSetup; }

    // Waits for the database saves asked for and tells what they reported.
    void finishSaving();

    // For a window without the data folder's lock, before it is shown: it reads the files and
    // writes nothing to the folder, the closing steps included. The user is told why elsewhere.
    void setReadOnly(const QString& why);
    // The program is told to quit (a signal, the session's logout, a close under a modal
    // window): the modal windows are cancelled (the note editor keeps its text), and once their
    // commands have returned the closing steps run, asking nothing.
    void quit();

    // The start-up and closing steps in the order they ran, by name.
    const QStringList& stepLog() const { return m_stepLog; }
    // The start-up steps have run (or stopped on an error): the data is in the window. They
    // follow the first paint; the files are read off the window's thread in between.
    bool isStarted() const { return m_started; }
    // The files are being read: the commands that act on the data are disabled meanwhile.
    bool isLoading() const { return m_load != nullptr; }

    // Enables the action and runs handler on it through the error box.
    void bindAction(const QString& objectName, std::function<void()> handler);
    bool hasHandler(const QString& objectName) const
    {
        return m_commands.serves(objectName) || m_ownCommands.serves(objectName);
    }

    void FormCreate();
    void FormShow();
    void FormClose();
    void Timer1Timer();
    void BodyControlChange(int index);
    void CoolTrayIcon1DblClick();
    // Imports calendar and address-book files handed to the program (the desktop's "Open with"),
    // as "File > Import..." does, once the start-up steps have loaded the lists.
    void openFiles(const QStringList& paths);
    void openReminder(const platform::Reminder& reminder);
    void acExitExecute();
    void AboutActionExecute();
    void CustomizeActionBars1Execute();
    void StartWithSessionActionExecute();
    void Label1Click();
    void HomePageActionExecute();
    void EMailToUsClick();

Q_SIGNALS:
    // The closing steps have run; the application may end.
    void closed();
    // The start-up steps have run: the data is in the window.
    void started();
    // The user changed the sync account or its password.
    void syncAccountChanged();

protected:
    // The steps that hand over to a page, the database or the layout settings. Virtual so that a
    // test can make one of them fail and watch the steps around it. LoadDatabase starts reading
    // the files; the steps after it run once the data is in the window.
    virtual void LoadDatabase();
    virtual void SaveDatabase();
    virtual void ShowAllNotesActionExecute();
    virtual void LoadSettings();
    virtual void SaveSettings();
    virtual void WelcomeMonthCalendarClick();
    virtual void RefreshAddressList();
    virtual void RefreshUncompleted();
    virtual void LoadCategories();
    virtual void SaveCategories();
    void ReleaseStickerHandle();

    // The first showing places the window; the start-up steps run right after its first paint,
    // so the window is on screen at once and what the steps tell the user stands over it.
    void setVisible(bool visible) override;

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Step
    {
        const char* name; // in the step log; none for a part of a step
        void (TOrganizerForm::*run)();
    };
    static const Step HandOver[];

    void CreateLists();
    void SelectGeneralPage();
    void InstallHintHandler();
    void SetCustomizationFile();
    void ShowToday();
    void LeaveStickersPage();
    void ReleaseLists();
    void SaveCustomization();

    // Input that comes before the first paint starts the start-up at once. A command or a drop
    // waits for the data, so that nothing acts on the lists before the files are read into them;
    // a close abandons the reading and saves nothing over the files it never read.
    void scheduleStartUp();
    void runPendingStartUp();
    void waitForData();
    void abandonLoad();
    // Takes the records over from the reading and runs the start-up steps after the load, one
    // step per turn of the event loop.
    void showData();
    void continueHandOver();
    // Runs the next step of the hand-over; whether one is left.
    bool runHandOverStep();
    void takeData();
    void checkBirthdays();
    void runSteps(const Step* begin, const Step* end);
    void markStarted();
    static bool isUserInput(QEvent::Type type);

    void createStatusBar();
    void bindOwnActions();
    void bindHistory();
    void createAddressBook();
    void createDayPlanner();
    void createStickerPage();
    void createNotesPage();
    void createFileExchange();
    void createSyncRunner();
    void createRecordSearch();
    AutostartEntry autostartEntry() const;
    // Closes the window once no modal window is open below the event loop.
    void closeWhenUnwound();

    platform::Clock& m_clock;
    platform::Prompts& m_prompts;
    platform::DataFolder m_dataFolder;
    platform::ErrorBox m_errorBox;
    // Read from the system once; every page shows dates and times in these.
    const platform::RegionalFormats m_formats;
    std::unique_ptr<platform::Settings> m_settings;
    // The alarms' own group: when they last looked.
    std::unique_ptr<platform::Settings> m_alarmMemory;
    OrganizerData m_data;
    std::unique_ptr<OrganizerDatabase> m_database;
    ActionManager* m_actionManager;
    // Every page pushes its changes here; the steps outlive the pages that pushed them, and none
    // is undone once the pages are gone.
    QUndoStack m_history;
    // The commands that act on the data wait for it; the window's own (exit, about, the links)
    // need none.
    PageCommands m_commands;
    PageCommands m_ownCommands;
    MainWidgets m_widgets;
    std::unique_ptr<WindowLayoutSettings> m_layoutSettings;
    std::unique_ptr<TrayIcon> m_tray;
    QTimer* m_timer;
    std::unique_ptr<SecondaryWindows> m_windows;
    std::unique_ptr<AddressBook> m_addressBook;
    std::unique_ptr<platform::LinkOpener> m_links;
    std::unique_ptr<platform::NetMessageSender> m_messages;
    std::unique_ptr<ContactCommands> m_contactCommands;
    std::unique_ptr<BirthdayReminder> m_birthdays;
    std::unique_ptr<planner::DayPlanner> m_dayPlanner;
    std::unique_ptr<StickerPage> m_stickerPage;
    std::unique_ptr<NotesPage> m_notesPage;
    std::unique_ptr<SyncSetup> m_syncSetup;
    // Goes before what it uses: a sync under way is waited for, and no signal reaches it after.
    std::unique_ptr<SyncRunner> m_syncRunner;
    std::unique_ptr<DatabaseLoad> m_load;
    std::unique_ptr<LoadingState> m_loadingState;
    FileExchange* m_fileExchange = nullptr;
    RecordSearch* m_search = nullptr;
    QStringList m_stepLog;
    QString m_customizationFile;
    bool m_startBegun = false;
    bool m_started = false;
    // The lists hold what the files held: before that, nothing may save them over the files.
    bool m_dataLoaded = false;
    bool m_startPending = false;
    // The next step of the hand-over; -1 when none is under way.
    int m_handOverNext = -1;
    bool m_inHandOverStep = false;
    bool m_startScheduled = false;
    bool m_closed = false;
    bool m_quitting = false;
    // After the closing save nothing may save: the lists are about to be released.
    bool m_closingSaveDone = false;
    bool m_hintInstalled = false;
    bool m_readOnly = false;
};
