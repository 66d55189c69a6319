#include "app/TOrganizerForm.h"

#include "addressbook/AddressBook.h"
#include "addressbook/BirthdayReminder.h"
#include "addressbook/ContactCommands.h"
#include "addressbook/TEditAddressForm.h"
#include "addressbook/TFindComputerForm.h"
#include "addressbook/TSelectDateForm.h"
#include "app/ActionManager.h"
#include "app/AutostartEntry.h"
#include "app/FileExchange.h"
#include "app/LoadingState.h"
#include "app/MainPages.h"
#include "app/MakerInfo.h"
#include "app/PictureTable.h"
#include "app/RecordSearch.h"
#include "app/SecondaryWindows.h"
#include "app/SyncRunner.h"
#include "app/SyncSetup.h"
#include "app/TAboutForm.h"
#include "app/TCustomizeDialog.h"
#include "app/TrayIcon.h"
#include "app/WindowLayoutSettings.h"
#include "model/DatabaseLoad.h"
#include "model/OrganizerDatabase.h"
#include "notes/NotesPage.h"
#include "notes/TRichEditForm.h"
#include "planner/DayPlanner.h"
#include "platform/Clock.h"
#include "platform/LinkOpener.h"
#include "platform/NetMessageSender.h"
#include "platform/Prompts.h"
#include "platform/RegionalFormats.h"
#include "platform/Settings.h"
#include "platform/TextEncoding.h"
#include "stickers/StickerBoard.h"
#include "stickers/StickerPage.h"
#include "sync/HttpDavClient.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <utility>

namespace {

constexpr int kTimerInterval = 300000; // five minutes
constexpr int kPlannerPage = 0;
constexpr int kStickersPage = 3;
constexpr int kLatestStartUpMs = 1000; // when no paint comes
const QString kStartWithSession = QStringLiteral("StartWithSession");

// Birthdays are shown and read in the user's short date form.
ShortDateFormat shortDates(const platform::RegionalFormats& formats, const platform::Clock& clock)
{
    return {[formats](platform::TDateTime value) { return formats.formatShortDate(value.date()); },
            [formats, &clock](const QString& text) -> std::optional<platform::TDateTime> {
                const std::optional<QDate> date = formats.parseShortDate(text, clock.today().year());
                if (!date)
                    return std::nullopt;
                return platform::TDateTime::fromDate(*date);
            }};
}

} // namespace

TOrganizerForm::TOrganizerForm(platform::Clock& clock, platform::Prompts& prompts,
                               const platform::DataFolder& dataFolder, std::unique_ptr<TrayIcon> tray, QWidget* parent)
    : QMainWindow(parent), m_clock(clock), m_prompts(prompts), m_dataFolder(dataFolder), m_errorBox(prompts),
      m_formats(platform::RegionalFormats::fromSystem()), m_settings(std::make_unique<platform::StoredSettings>()),
      m_alarmMemory(std::make_unique<platform::StoredSettings>(QStringLiteral("AlarmSchedule"))),
      m_database(std::make_unique<OrganizerDatabase>(dataFolder.path(), m_formats,
                                                     platform::TextEncoding::fromSettings(*m_settings), clock, prompts,
                                                     MakerInfo::homePage())),
      m_actionManager(new ActionManager(this)),
      m_commands([this](const QString& name) { return m_actionManager->action(name); }, m_errorBox, m_history,
                 [this] { waitForData(); }),
      m_ownCommands([this](const QString& name) { return m_actionManager->action(name); }, m_errorBox, m_history),
      m_tray(tray ? std::move(tray) : std::make_unique<TrayIcon>()), m_timer(new QTimer(this)),
      m_links(std::make_unique<platform::DesktopLinkOpener>())
{
    setObjectName(QStringLiteral("OrganizerForm"));
    setWindowTitle(QStringLiteral("Qov Organizer"));
    // Every command's change is stamped in the lists, not in each command.
    m_data.stampChangesWith(m_clock);
    setWindowIcon(PictureTable::programIcon());
    resize(562, 444);

    menuBar()->setObjectName(QStringLiteral("ActionMainMenuBar1"));
    m_actionManager->fillMenuBar(*menuBar());
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    setCentralWidget(panel);
    m_widgets = buildMainPages(*panel, *m_actionManager, m_clock, m_formats);
    m_layoutSettings = std::make_unique<WindowLayoutSettings>(*m_settings, *this, *m_widgets.NoteRichView,
                                                              *m_widgets.UncopletedPanel, *m_widgets.ClockPanel);
    createStatusBar();

    connect(m_widgets.BodyControl, &QTabWidget::currentChanged, this, &TOrganizerForm::BodyControlChange);
    m_widgets.Label1->installEventFilter(this);
    connect(m_tray.get(), &TrayIcon::doubleClicked, this, &TOrganizerForm::CoolTrayIcon1DblClick);
    bindOwnActions();
    bindHistory();

    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(kTimerInterval);
    connect(m_timer, &QTimer::timeout, this, &TOrganizerForm::Timer1Timer);
    m_timer->start();

    FormCreate();
    m_windows =
        std::make_unique<SecondaryWindows>(this, m_prompts, m_errorBox, shortDates(m_formats, m_clock), m_formats,
                                           m_clock.today(), m_dataFolder.file(QStringLiteral("org_logo.bmp")));
    m_windows->keepSizesIn(*m_settings);
    createAddressBook();
    createDayPlanner();
    createNotesPage();
    createStickerPage();
    createFileExchange();
    createSyncRunner();
    createRecordSearch();
    m_prompts.setParentWidget(this);
}

TOrganizerForm::~TOrganizerForm()
{
    m_prompts.setParentWidget(nullptr);
    abandonLoad();
}

QAction* TOrganizerForm::action(const QString& objectName) const
{
    return m_actionManager->action(objectName);
}

void TOrganizerForm::bindAction(const QString& objectName, std::function<void()> handler)
{
    m_commands.serve(objectName, std::move(handler));
}

void TOrganizerForm::bindOwnActions()
{
    m_ownCommands.serve(QStringLiteral("acExit"), [this] { acExitExecute(); });
    m_ownCommands.serve(QStringLiteral("HomePageAction"), [this] { HomePageActionExecute(); });
    m_ownCommands.serve(QStringLiteral("EMailToUsAction"), [this] { EMailToUsClick(); });
    m_ownCommands.serve(QStringLiteral("AboutAction"), [this] { AboutActionExecute(); });
    // The account lives in the settings and the secret store, not in the data: no need to wait.
    m_syncSetup = std::make_unique<SyncSetup>(m_dataFolder.path(), m_prompts);
    m_ownCommands.serve(QStringLiteral("SyncAction"), [this] {
        if (m_syncSetup->SyncActionExecute())
            Q_EMIT syncAccountChanged();
    });
    m_syncSetup->setClientFactory([](const QString& server, const QString& user, const QString& password) {
        return std::make_unique<davsync::HttpDavClient>(QUrl(server), user, password);
    });
    // The start-up puts the stored toolbar layout in place: a change waits for it.
    bindAction(QStringLiteral("CustomizeActionBars1"), [this] { CustomizeActionBars1Execute(); });
    bindAction(QStringLiteral("StartWithSessionAction"), [this] { StartWithSessionActionExecute(); });
    action(QStringLiteral("StartWithSessionAction"))->setChecked(m_settings->value(kStartWithSession) == "1");
}

// As the history's own undo and redo actions would, on the command table's actions: named after
// the step they take back or take again, disabled with nothing to take.
void TOrganizerForm::bindHistory()
{
    QAction* undo = action(QStringLiteral("UndoAction"));
    QAction* redo = action(QStringLiteral("RedoAction"));
    bindAction(undo->objectName(), [this] { m_history.undo(); });
    bindAction(redo->objectName(), [this] { m_history.redo(); });
    undo->setShortcuts(QKeySequence::Undo);
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence key :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
        if (!redoKeys.contains(key))
            redoKeys << key;
    }
    redo->setShortcuts(redoKeys);
    const auto follow = [this](QAction* command, const QString& prefix, void (QUndoStack::*canChanged)(bool),
                               void (QUndoStack::*textChanged)(const QString&), bool can, const QString& text) {
        const auto name = [command, prefix](const QString& step) {
            command->setText(step.isEmpty() ? prefix : prefix + QLatin1Char(' ') + step);
        };
        connect(&m_history, canChanged, command, &QAction::setEnabled);
        connect(&m_history, textChanged, command, name);
        command->setEnabled(can);
        name(text);
    };
    follow(undo, undo->text(), &QUndoStack::canUndoChanged, &QUndoStack::undoTextChanged, m_history.canUndo(),
           m_history.undoText());
    follow(redo, redo->text(), &QUndoStack::canRedoChanged, &QUndoStack::redoTextChanged, m_history.canRedo(),
           m_history.redoText());
}

AutostartEntry TOrganizerForm::autostartEntry() const
{
    return AutostartEntry(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                          QCoreApplication::applicationFilePath(), m_dataFolder.path());
}

// The setting says what the user chose; the autostart entry is what the desktop session reads.
void TOrganizerForm::StartWithSessionActionExecute()
{
    QAction* toggle = action(QStringLiteral("StartWithSessionAction"));
    const bool on = toggle->isChecked();
    const AutostartEntry entry = autostartEntry();
    try {
        on ? entry.write() : entry.remove();
        m_settings->setValue(kStartWithSession, on ? QStringLiteral("1") : QStringLiteral("0"));
        m_settings->save();
    } catch (const platform::OrganizerError&) {
        // The menu goes on showing what is in place.
        toggle->setChecked(entry.exists());
        throw;
    }
}

void TOrganizerForm::createAddressBook()
{
    m_addressBook = std::make_unique<AddressBook>(
        AddressBookWidgets{m_widgets.lwAddresses, m_widgets.PersonPageControl, m_widgets.AlphabetTabSet,
                           PictureTable::picture(PictureTable::kContactItem)},
        m_commands, m_data.AddressList, m_prompts, m_windows->onFirstUse(&SecondaryWindows::EditAddressForm),
        m_windows->onFirstUse(&SecondaryWindows::SelectDateForm), shortDates(m_formats, m_clock));
    m_birthdays = std::make_unique<BirthdayReminder>(
        m_data.AddressList, m_clock, std::make_unique<platform::StoredSettings>(QStringLiteral("BirthdayReminder")),
        [this](const platform::Reminder& reminder) { m_tray->remind(reminder); });

    m_messages = std::make_unique<platform::SmbclientMessageSender>(m_prompts);
    m_contactCommands = std::make_unique<ContactCommands>(*m_addressBook, m_commands, m_data.AddressList,
                                                          ContactCommands::Services{m_prompts, *m_links, *m_messages},
                                                          m_windows->onFirstUse(&SecondaryWindows::EMailToPersonForm),
                                                          m_windows->onFirstUse(&SecondaryWindows::NETMessageForm));
}

void TOrganizerForm::createDayPlanner()
{
    m_dayPlanner = std::make_unique<planner::DayPlanner>(
        planner::DayPlannerWidgets{m_widgets.PlannerEditor, m_widgets.WelcomeMonthCalendar, m_widgets.lwNotCompleted},
        m_commands, m_data.DayPlanList,
        planner::DayPlannerServices{
            m_clock, m_formats, m_prompts, m_windows->onFirstUse(&SecondaryWindows::EditAppointmentForm),
            m_windows->onFirstUse(&SecondaryWindows::SelectDateTimeForm),
            PictureTable::picture(PictureTable::kUncompletedItem), [this] { SaveDatabase(); },
            [this](const platform::Reminder& reminder) { m_tray->remind(reminder); }, *m_settings, *m_alarmMemory});
    connect(m_tray.get(), &TrayIcon::openAsked, this, &TOrganizerForm::openReminder);
    connect(m_tray.get(), &TrayIcon::snoozeAsked, this, [this](const platform::Reminder& reminder) {
        m_errorBox.run([this, &reminder] {
            if (reminder.kind == platform::Reminder::Kind::Alarms)
                m_dayPlanner->alarms().snooze(reminder);
            else
                m_dayPlanner->notCompleted().snoozeReminder();
        });
    });
}

void TOrganizerForm::createStickerPage()
{
    m_stickerPage = std::make_unique<StickerPage>(
        StickerPageWidgets{m_widgets.scbSticker, m_widgets.stickerBoard, m_widgets.shSticker}, m_commands, m_prompts,
        m_history);
}

void TOrganizerForm::createNotesPage()
{
    m_notesPage = std::make_unique<NotesPage>(
        NotesPageWidgets{m_widgets.twNotesCategory, m_widgets.lwNotes, m_widgets.NoteRichView}, m_commands,
        m_data.NoteList, m_windows->onFirstUse(&SecondaryWindows::RichEditForm),
        CategoryTree::Services{m_prompts, m_clock, platform::TextEncoding::fromSettings(*m_settings),
                               m_dataFolder.path(), PictureTable::picture(CategoryTree::Image),
                               PictureTable::picture(CategoryTree::SelectedImage)});
}

void TOrganizerForm::createFileExchange()
{
    auto* exchange = m_fileExchange = new FileExchange(
        *this, m_data,
        {m_clock, m_prompts, m_errorBox, m_history,
         [this] {
             RefreshAddressList();
             RefreshUncompleted();
             WelcomeMonthCalendarClick();
             m_dayPlanner->alarms().reschedule();
         },
         [this] { SaveDatabase(); }, [this] { m_database->keepBeforeImport(); }, [this] { waitForData(); }});
    bindAction(QStringLiteral("ImportAction"), [exchange] { exchange->ImportActionExecute(); });
    bindAction(QStringLiteral("ExportAction"), [exchange] { exchange->ExportActionExecute(); });
}

void TOrganizerForm::createRecordSearch()
{
    m_search = new RecordSearch(*this, m_widgets, m_data, {*m_dayPlanner, *m_addressBook, *m_notesPage, *m_stickerPage},
                                m_formats, [this] { return m_started; });
    // Finding never waits for the files: it says what it has not read yet.
    m_ownCommands.serve(QStringLiteral("FindAction"), [this] { m_search->FindActionExecute(); });
    // The note bodies are read into the index once the data is in, and again after every change:
    // a command, or an edit the lists show.
    connect(this, &TOrganizerForm::started, m_search, &RecordSearch::scheduleUpdate);
    for (QAction* command : m_actionManager->actions())
        connect(command, &QAction::triggered, m_search, &RecordSearch::scheduleUpdate);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_widgets.PlannerEditor),
          static_cast<QAbstractItemView*>(m_widgets.lwAddresses), static_cast<QAbstractItemView*>(m_widgets.lwNotes)}) {
        connect(view->model(), &QAbstractItemModel::modelReset, m_search, &RecordSearch::scheduleUpdate);
        connect(view->model(), &QAbstractItemModel::dataChanged, m_search, &RecordSearch::scheduleUpdate);
        connect(view->model(), &QAbstractItemModel::rowsInserted, m_search, &RecordSearch::scheduleUpdate);
    }
}

void TOrganizerForm::createStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    m_widgets.StatusPanel1 = new QLabel(bar);
    m_widgets.StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    m_widgets.StatusPanel1->setFixedWidth(100);
    m_widgets.StatusPanel2 = new QLabel(bar);
    m_widgets.StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    m_widgets.StatusPanel2->setMinimumWidth(50);
    bar->addWidget(m_widgets.StatusPanel1);
    bar->addWidget(m_widgets.StatusPanel2, 1);
    m_widgets.SyncStatusPanel = new QLabel(bar);
    m_widgets.SyncStatusPanel->setObjectName(QStringLiteral("SyncStatusPanel"));
    bar->addPermanentWidget(m_widgets.SyncStatusPanel);
}

void TOrganizerForm::createSyncRunner()
{
    m_syncRunner = std::make_unique<SyncRunner>(
        SyncRunner::Services{*m_syncSetup, m_data, m_clock, m_prompts,
                             platform::TextEncoding::fromSettings(*m_settings), *m_widgets.SyncStatusPanel,
                             [this] { return m_dataLoaded && !m_readOnly; }, [this] { return m_database->syncState(); },
                             [this](QByteArray state) { m_database->setSyncState(std::move(state)); },
                             [this] {
                                 // The history's steps name records by position, which the sync's changes move.
                                 m_history.clear();
                                 RefreshAddressList();
                                 RefreshUncompleted();
                                 WelcomeMonthCalendarClick();
                                 m_dayPlanner->alarms().reschedule();
                             },
                             [this] { SaveDatabase(); }},
        this);
    m_ownCommands.serve(QStringLiteral("SyncNowAction"), [this] { m_syncRunner->SyncNowActionExecute(); });
    connect(this, &TOrganizerForm::syncAccountChanged, m_syncRunner.get(), &SyncRunner::accountChanged);
    connect(&m_history, &QUndoStack::indexChanged, m_syncRunner.get(), &SyncRunner::localChange);
    // The first sync once the data is in; the account's interval from then on.
    connect(this, &TOrganizerForm::started, m_syncRunner.get(), &SyncRunner::accountChanged);
}

void TOrganizerForm::FormCreate()
{
    m_widgets.BodyControl->setCurrentIndex(0);
}

void TOrganizerForm::FormShow()
{
    if (std::exchange(m_startBegun, true))
        return;
    static const Step steps[] = {
        {"CreateLists", &TOrganizerForm::CreateLists},
        {"LoadDatabase", &TOrganizerForm::LoadDatabase},
    };
    // One error stops the start-up where it happened.
    if (!m_errorBox.run([this] { runSteps(std::begin(steps), std::end(steps)); }))
        markStarted();
    else if (!m_load)
        showData();
}

// The steps that show the data, one per turn of the event loop: together they hold the window's
// thread for longer than a frame. The unnamed ones are not start-up steps of their own.
const TOrganizerForm::Step TOrganizerForm::HandOver[] = {
    {nullptr, &TOrganizerForm::takeData},
    {"SelectGeneralPage", &TOrganizerForm::SelectGeneralPage},
    {"InstallHintHandler", &TOrganizerForm::InstallHintHandler},
    {"SetCustomizationFile", &TOrganizerForm::SetCustomizationFile},
    {"LoadSettings", &TOrganizerForm::LoadSettings},
    {"WelcomeMonthCalendarClick", &TOrganizerForm::ShowToday},
    {"RefreshAddressList", &TOrganizerForm::RefreshAddressList},
    {"RefreshUncompleted", &TOrganizerForm::RefreshUncompleted},
    {"LoadCategories", &TOrganizerForm::LoadCategories},
    {nullptr, &TOrganizerForm::checkBirthdays},
};

void TOrganizerForm::showData()
{
    // The reading's report comes after a command took the data over already, or after a close.
    if (m_started || m_closed || m_handOverNext >= 0)
        return;
    m_handOverNext = 0;
    continueHandOver();
}

void TOrganizerForm::continueHandOver()
{
    if (runHandOverStep())
        QMetaObject::invokeMethod(this, &TOrganizerForm::continueHandOver, Qt::QueuedConnection);
}

bool TOrganizerForm::runHandOverStep()
{
    // A step that waits in a window of its own lets the loop run; the rest waits for it.
    if (m_handOverNext < 0 || m_inHandOverStep)
        return false;
    if (m_closed) {
        m_handOverNext = -1;
        return false;
    }
    const Step& step = HandOver[m_handOverNext++];
    m_inHandOverStep = true;
    // One error ends the hand-over where it happened; the window still starts.
    const bool done = m_errorBox.run([this, &step] { runSteps(&step, &step + 1); });
    m_inHandOverStep = false;
    if (done && m_handOverNext < int(std::size(HandOver)))
        return true;
    m_handOverNext = -1;
    // A window without the folder's lock leaves the alarms to the one that has it.
    if (!m_readOnly && !m_closed)
        m_errorBox.run([this] { m_dayPlanner->startAlarms(); });
    if (!m_closed)
        markStarted();
    return false;
}

void TOrganizerForm::takeData()
{
    const std::unique_ptr<DatabaseLoad> load = std::move(m_load);
    m_loadingState.reset();
    if (!load)
        return;
    // What the load has to tell (a damaged file, saving turned off) comes here, over the window.
    m_database->finishLoad(load->take(), m_data, *m_widgets.stickerBoard);
    m_dataLoaded = true;
    ShowAllNotesActionExecute();
}

void TOrganizerForm::checkBirthdays()
{
    // The planner grid, not the page tabs, takes the keys first.
    m_widgets.PlannerEditor->setFocus(Qt::OtherFocusReason);
    m_birthdays->check();
}

void TOrganizerForm::runSteps(const Step* begin, const Step* end)
{
    for (const Step* step = begin; step != end; ++step) {
        if (step->name)
            m_stepLog << QLatin1String(step->name);
        (this->*step->run)();
    }
}

void TOrganizerForm::markStarted()
{
    m_started = true;
    Q_EMIT started();
}

void TOrganizerForm::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    static const Step steps[] = {
        {"SaveDatabase", &TOrganizerForm::SaveDatabase},     {"SaveSettings", &TOrganizerForm::SaveSettings},
        {"SaveCategories", &TOrganizerForm::SaveCategories}, {"LeaveStickersPage", &TOrganizerForm::LeaveStickersPage},
        {"ReleaseLists", &TOrganizerForm::ReleaseLists},
    };
    // A failed step is reported and the later ones still run.
    for (const Step& step : steps) {
        m_stepLog << QLatin1String(step.name);
        m_errorBox.run([this, &step] { (this->*step.run)(); });
    }
    m_timer->stop();
    m_errorBox.run([this] { SaveCustomization(); });
    Q_EMIT closed();
}

void TOrganizerForm::CreateLists()
{
    m_data.clear();
}

void TOrganizerForm::SelectGeneralPage()
{
    m_widgets.PersonPageControl->setCurrentIndex(0);
}

void TOrganizerForm::InstallHintHandler()
{
    m_hintInstalled = true;
}

// Only the data folder's file counts; the working folder is never read.
void TOrganizerForm::SetCustomizationFile()
{
    m_customizationFile = m_dataFolder.file(QStringLiteral("organizer.dat"));
    if (!QFile::exists(m_customizationFile))
        return;
    const auto layout =
        ToolBarLayout::load(m_customizationFile, m_actionManager->toolBarNames(), m_actionManager->commandNames());
    if (layout) {
        m_actionManager->applyToolBarLayout(*layout);
        return;
    }
    // A damaged file leaves the designed toolbars; a copy keeps it from being lost at exit.
    const QString copy = m_customizationFile + QStringLiteral(".damaged");
    QFile::remove(copy);
    QFile::copy(m_customizationFile, copy);
}

void TOrganizerForm::SaveCustomization()
{
    if (m_customizationFile.isEmpty() || m_readOnly)
        return;
    try {
        m_actionManager->toolBarLayout().save(m_customizationFile);
    } catch (const platform::FileWriteError& error) {
        throw platform::OrganizerError(
            QStringLiteral("Can't save the toolbar layout to \"%1\": %2").arg(m_customizationFile, error.cause()));
    }
}

void TOrganizerForm::CustomizeActionBars1Execute()
{
    TCustomizeDialog dialog(*m_actionManager, m_actionManager->toolBarLayout(), this);
    if (m_prompts.showModal(dialog) == QDialog::Accepted)
        m_actionManager->applyToolBarLayout(dialog.layout());
}

void TOrganizerForm::ShowToday()
{
    m_widgets.WelcomeMonthCalendar->setSelectedDate(m_clock.today());
    WelcomeMonthCalendarClick();
}

void TOrganizerForm::LeaveStickersPage()
{
    if (m_widgets.BodyControl->currentIndex() == kStickersPage)
        m_widgets.BodyControl->setCurrentIndex(0);
}

void TOrganizerForm::ReleaseLists()
{
    // The history's steps name places in the lists.
    m_history.clear();
    m_data.clear();
}

void TOrganizerForm::LoadDatabase()
{
    m_load = m_database->startLoad(*this, [this] { showData(); });
    QList<QAction*> dataCommands;
    for (QAction* command : m_actionManager->actions()) {
        if (m_commands.serves(command->objectName()))
            dataCommands << command;
    }
    m_loadingState = std::make_unique<LoadingState>(*statusBar(), *m_widgets.StatusPanel1, *m_load, dataCommands);
}

// The files are written off the window's thread; the close waits for them.
void TOrganizerForm::SaveDatabase()
{
    // Lists the files were never read into would replace them with nothing.
    if (m_closingSaveDone || !m_dataLoaded)
        return;
    m_closingSaveDone = m_closed;
    m_database->queueSave(m_data, *m_widgets.stickerBoard);
    if (m_closed)
        finishSaving();
}

void TOrganizerForm::finishSaving()
{
    m_database->finishSaving();
}

void TOrganizerForm::setReadOnly(const QString& why)
{
    m_readOnly = true;
    setWindowTitle(QStringLiteral("Qov Organizer (read-only)"));
    m_database->keepReadOnly(why);
    m_notesPage->keepFolderUnwritten();
}

void TOrganizerForm::ShowAllNotesActionExecute()
{
    m_notesPage->ShowAllNotesActionExecute();
}

void TOrganizerForm::LoadSettings()
{
    m_layoutSettings->LoadSettings();
}

void TOrganizerForm::SaveSettings()
{
    m_layoutSettings->SaveSettings();
}
void TOrganizerForm::WelcomeMonthCalendarClick()
{
    m_dayPlanner->WelcomeMonthCalendarClick();
}

void TOrganizerForm::RefreshUncompleted()
{
    m_dayPlanner->RefreshUncompleted();
}

void TOrganizerForm::LoadCategories()
{
    m_notesPage->LoadCategories();
}

void TOrganizerForm::SaveCategories()
{
    if (m_readOnly)
        return;
    m_notesPage->SaveCategories();
}

void TOrganizerForm::RefreshAddressList()
{
    m_addressBook->RefreshAddressList();
}

void TOrganizerForm::ReleaseStickerHandle()
{
    if (m_stickerPage)
        m_stickerPage->ReleaseStickerHandle();
}

void TOrganizerForm::Timer1Timer()
{
    // Before the start-up and after the closing steps there is no data worth saving.
    if (!m_started || m_closed)
        return;
    m_errorBox.run([this] {
        RefreshUncompleted();
        m_birthdays->check();
        SaveDatabase();
    });
    // The alarms' own timer may have slept with the machine: the tick wakes it too.
    if (!m_readOnly)
        m_errorBox.run([this] { m_dayPlanner->alarms().reschedule(); });
}

void TOrganizerForm::BodyControlChange(int)
{
    m_errorBox.run([this] { ReleaseStickerHandle(); });
}

void TOrganizerForm::CoolTrayIcon1DblClick()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TOrganizerForm::openFiles(const QStringList& paths)
{
    if (m_closed || paths.isEmpty())
        return;
    if (!m_started) {
        connect(
            this, &TOrganizerForm::started, this, [this, paths] { openFiles(paths); }, Qt::SingleShotConnection);
        return;
    }
    m_errorBox.run([&] { m_fileExchange->importFiles(paths); });
}

// "Open" on a reminder: the window comes forward, an appointment reminder with its day shown
// (and an alarm's appointment as the current row).
void TOrganizerForm::openReminder(const platform::Reminder& reminder)
{
    CoolTrayIcon1DblClick();
    if (!reminder.day.isValid() || !m_started || m_closed)
        return;
    m_errorBox.run([this, &reminder] {
        m_widgets.BodyControl->setCurrentIndex(kPlannerPage);
        m_dayPlanner->showAppointment(reminder.day, reminder.time);
    });
}

void TOrganizerForm::acExitExecute()
{
    close();
}

void TOrganizerForm::AboutActionExecute()
{
    m_prompts.showModal(*m_windows->AboutForm());
}

// The link above the calendar is the "Home page" command.
void TOrganizerForm::Label1Click()
{
    HomePageActionExecute();
}

void TOrganizerForm::HomePageActionExecute()
{
    m_links->open(MakerInfo::homePage());
}

void TOrganizerForm::EMailToUsClick()
{
    m_links->open(QStringLiteral("MailTo:") + MakerInfo::mailAddress());
}

bool TOrganizerForm::event(QEvent* event)
{
    if (event->type() == QEvent::Paint && m_startPending)
        scheduleStartUp();
    if (event->type() == QEvent::StatusTip) {
        if (m_hintInstalled)
            m_widgets.StatusPanel2->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TOrganizerForm::eventFilter(QObject* watched, QEvent* event)
{
    if (m_startPending && isUserInput(event->type()))
        runPendingStartUp();
    if (watched == m_widgets.Label1 && event->type() == QEvent::MouseButtonRelease)
        m_errorBox.run([this] { Label1Click(); });
    return QMainWindow::eventFilter(watched, event);
}

void TOrganizerForm::setVisible(bool visible)
{
    const bool first = visible && !m_startBegun && !m_startPending;
    if (first)
        m_layoutSettings->placeWindow();
    QMainWindow::setVisible(visible);
    if (!first)
        return;
    m_startPending = true;
    qApp->installEventFilter(this);
    // A window that starts minimised is not painted; one the window manager keeps from the
    // screen may not be for a while: the data comes all the same.
    if (isMinimized())
        scheduleStartUp();
    else
        QTimer::singleShot(kLatestStartUpMs, this, &TOrganizerForm::scheduleStartUp);
}

void TOrganizerForm::scheduleStartUp()
{
    if (!m_startPending || std::exchange(m_startScheduled, true))
        return;
    // Queued behind the paint that is being drawn, so the frame reaches the screen first.
    QMetaObject::invokeMethod(this, &TOrganizerForm::runPendingStartUp, Qt::QueuedConnection);
}

void TOrganizerForm::runPendingStartUp()
{
    if (!std::exchange(m_startPending, false))
        return;
    qApp->removeEventFilter(this);
    FormShow();
}

void TOrganizerForm::waitForData()
{
    runPendingStartUp();
    // Taking the records over waits for the reading to end; the rest of the hand-over runs now.
    if (m_load)
        showData();
    while (runHandOverStep()) {
    }
}

void TOrganizerForm::abandonLoad()
{
    if (std::exchange(m_startPending, false))
        qApp->removeEventFilter(this);
    m_loadingState.reset();
    m_load.reset(); // stops the reading and waits for its thread
}

bool TOrganizerForm::isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

void TOrganizerForm::quit()
{
    if (m_closed || std::exchange(m_quitting, true))
        return;
    m_prompts.quit();
    closeWhenUnwound();
}

void TOrganizerForm::closeWhenUnwound()
{
    // A cancelled window's event loop returns to the command that opened it, which finishes
    // first: the closing steps must not release the lists under it.
    if (m_prompts.openWindows() > 0)
        QTimer::singleShot(0, this, &TOrganizerForm::closeWhenUnwound);
    else
        close();
}

void TOrganizerForm::closeEvent(QCloseEvent* event)
{
    if (m_prompts.openWindows() > 0) {
        event->ignore();
        quit();
        return;
    }
    // The lists never got the files' records: the closing steps save none of them.
    abandonLoad();
    FormClose();
    event->accept();
}

void TOrganizerForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Minimised, the window lives in the tray alone; without a tray it stays on the taskbar.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_tray->isAvailable())
        QTimer::singleShot(0, this, &QWidget::hide);
}
