/*
 * Drives sync runs from two timers, the account's interval and a single-shot delay after local
 * changes, and from the menu command. All of them call run, which checks the account, data and
 * password, then starts one thread that syncs shared copies of the appointment and contact lists.
 * The thread posts its outcome back to apply on this object's thread. apply joins the thread, puts
 * the outcome into the data, keeps the new state, saves and updates the status label. A run asked
 * for meanwhile is started afterwards.
 */
#include "app/SyncRunner.h"

#include "app/SyncSetup.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "sync/SyncSession.h"

#include <QLabel>
#include <QLocale>
#include <QThread>

const QString SyncRunner::Caption = QStringLiteral("Synchronise");
const QString SyncRunner::NotSetUp =
    QStringLiteral("Choose a server, a user name and a calendar or an address book with Tools > Synchronise... first.");

SyncRunner::SyncRunner(Services services, QObject* parent) : QObject(parent), m_services(std::move(services))
{
    // Each localChange restarts this timer, so the sync comes 30 s after the last change.
    m_soon.setSingleShot(true);
    m_soon.setInterval(SoonAfterChangeMs);
    connect(&m_soon, &QTimer::timeout, this, [this] { run(); });
    connect(&m_every, &QTimer::timeout, this, [this] { run(); });
}

SyncRunner::~SyncRunner()
{
    if (m_thread)
        m_thread->wait();
}

void SyncRunner::accountChanged()
{
    const int minutes = m_services.setup.account().intervalMinutes;
    // An interval of 15 minutes gives 900000 ms; 0 or less stops the periodic runs.
    if (minutes > 0)
        m_every.start(minutes * 60 * 1000);
    else
        m_every.stop();
    // Any reason run gives for not starting is dropped here.
    run();
}

void SyncRunner::SyncNowActionExecute()
{
    if (const QString why = run(); !why.isEmpty())
        m_services.prompts.messageBox(why, Caption, platform::Prompts::Icon::Information);
}

void SyncRunner::localChange()
{
    // Changes made while a sync's outcome is being applied don't schedule another sync.
    if (!m_applying && m_services.setup.account().isSetUp())
        m_soon.start();
}

QString SyncRunner::run()
{
    // While a thread is running, the request is only noted and is started again from apply.
    if (m_thread) {
        m_again = true;
        return {};
    }
    const davsync::SyncAccount account = m_services.setup.account();
    if (!account.isSetUp() || (account.calendarHref.isEmpty() && account.addressBookHref.isEmpty()) ||
        !m_services.setup.clientFactory())
        return NotSetUp;
    if (const QString problem = account.problem(); !problem.isEmpty())
        return problem;
    if (!m_services.dataIsIn())
        return QStringLiteral("The data is not read yet, or this window only reads it: nothing was synchronised.");
    const QString password = m_services.setup.password(account);
    if (password.isEmpty())
        return QStringLiteral("The password of %1 is not known in this session: enter it with Tools > "
                              "Synchronise...")
            .arg(account.userName);
    // This run covers the pending changes, so the delayed run is cancelled.
    m_soon.stop();
    m_services.status.setText(QStringLiteral("Synchronising..."));
    // Only shared, unchanging records and copies cross to the thread.
    m_thread.reset(QThread::create([this, account, password, factory = m_services.setup.clientFactory(),
                                    appointments = m_services.data.DayPlanList.sharedCopy(),
                                    contacts = m_services.data.AddressList.sharedCopy(), state = m_services.state(),
                                    today = m_services.clock.today(), legacy = m_services.legacy]() mutable {
        // Made here, so that the client belongs to this thread.
        const std::unique_ptr<davsync::DavClient> client = factory(account.serverUrl, account.userName, password);
        davsync::SyncOutcome outcome = davsync::synchroniseOnce(*client, account, std::move(appointments),
                                                                std::move(contacts), state, today, legacy);
        // The call is queued, so apply runs on this object's thread, not on the sync thread.
        QMetaObject::invokeMethod(
            this, [this, outcome = std::move(outcome)]() mutable { apply(std::move(outcome)); }, Qt::QueuedConnection);
    }));
    m_thread->start();
    return {};
}

void SyncRunner::apply(davsync::SyncOutcome outcome)
{
    // The lambda has already posted, but the thread may still be finishing, so it is joined before
    // it is freed.
    m_thread->wait();
    m_thread.reset();
    const QString time = QLocale().toString(m_services.clock.now().time(), QLocale::ShortFormat);
    QString status;
    if (outcome.failed()) {
        status = QStringLiteral("Sync at %1 failed: %2").arg(time, outcome.error);
    } else {
        const bool changedHere = !outcome.appointments.isEmpty() || !outcome.contacts.isEmpty();
        // The flag is held up to and through save, so the changes this outcome makes don't call
        // for a new sync.
        m_applying = true;
        outcome.applyTo(m_services.data);
        m_services.keepState(outcome.state.toBytes());
        if (changedHere)
            m_services.recordsChanged();
        // Save runs even when no records changed, so the new sync state is written.
        m_services.save();
        m_applying = false;
        status = QStringLiteral("Last sync %1. %2").arg(time, outcome.summary);
        if (const QString conflicts = outcome.conflictMessage(); !conflicts.isEmpty())
            m_services.prompts.messageBox(conflicts, Caption, platform::Prompts::Icon::Information);
    }
    m_services.status.setText(status);
    m_services.status.setToolTip(status);
    Q_EMIT finished(status);
    // The flag is cleared, and a run asked for during this one starts now.
    if (std::exchange(m_again, false))
        run();
}
