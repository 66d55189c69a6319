// The account window on the offscreen platform, with a small fake server behind the client
// factory. ctest runs it with the session bus address leading nowhere: no secret service, so the
// main window's account command keeps the password for the session only.
#include "app/SyncRunner.h"
#include "app/SyncSetup.h"
#include "app/TSyncForm.h"
#include "platform/Settings.h"
#include "tests/app/FormFixture.h"
#include "tests/sync/FakeDavServer.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>

namespace {

using davsync::CollectionKind;
using davsync::DavCollection;
using davsync::DavError;

// Answers the collection requests from its lists; the sync requests are not the window's.
class FakeDav : public davsync::DavClient
{
public:
    // One Server is shared by every FakeDav the factory makes, because each client holds a
    // reference to it. It must therefore outlive them all, and the test can read back everything
    // they did.
    struct Server
    {
        std::vector<DavCollection> calendars;
        std::vector<DavCollection> addressBooks;
        // When set, the collection requests throw this error instead of answering.
        std::optional<DavError> error;
        // Each makeCollection call that got past the error check, in call order.
        std::vector<std::pair<CollectionKind, QString>> made;
        QStringList logins; // "url|user|password" of each client made
    };

    explicit FakeDav(Server& server) : m_server(server) {}

    // The error check comes first, so a failing server lists nothing.
    std::vector<DavCollection> collections(CollectionKind kind) override
    {
        failIfTold();
        return kind == CollectionKind::Calendar ? m_server.calendars : m_server.addressBooks;
    }
    // The new path is the lower-cased display name under /ann/: "Team" becomes "/ann/team/". A
    // failing call throws before it is recorded in made.
    DavCollection makeCollection(CollectionKind kind, const QString& displayName) override
    {
        failIfTold();
        m_server.made.emplace_back(kind, displayName);
        return {QStringLiteral("/ann/%1/").arg(displayName.toLower()), displayName, kind};
    }
    // The sync requests only record a test failure and return a default value.
    davsync::DavChanges changesSince(const QString&, const QByteArray&) override
    {
        return unused<davsync::DavChanges>();
    }
    std::vector<davsync::DavResource> list(const QString&) override
    {
        return unused<std::vector<davsync::DavResource>>();
    }
    std::vector<davsync::DavResource> fetch(const QString&, const std::vector<QString>&) override
    {
        return unused<std::vector<davsync::DavResource>>();
    }
    std::optional<QByteArray> put(const QString&, const QByteArray&, const QByteArray&, const QByteArray&) override
    {
        return unused<std::optional<QByteArray>>();
    }
    bool remove(const QString&, const QByteArray&) override { return unused<bool>(); }
    davsync::DavTraffic traffic() const override { return {}; }

private:
    void failIfTold()
    {
        if (m_server.error)
            throw *m_server.error;
    }
    // ADD_FAILURE doesn't stop the test, so a default-constructed T is returned to keep the
    // override's return type.
    template <typename T> T unused()
    {
        ADD_FAILURE() << "the account window only looks up and makes collections";
        return T();
    }

    Server& m_server;
};

// The factory captures the server by reference and logs "url|user|password" before making each
// client. Tests can then see what the window logged in with, and how many clients it made.
DavClientFactory factoryFor(FakeDav::Server& server)
{
    return [&server](const QString& url, const QString& user, const QString& password) {
        server.logins << url + '|' + user + '|' + password;
        return std::make_unique<FakeDav>(server);
    };
}

// EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions that return void.
// A missing widget is reported by name and comes back as nullptr.
template <typename T> T* child(QWidget& form, const char* name)
{
    T* found = form.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Each entry as "text=data". The entry for no synchronisation has empty data, so it reads "(not
// synchronised)=".
QStringList itemsOf(QComboBox& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.itemText(i) + '=' + list.itemData(i).toString();
    return items;
}

class SyncFormTest : public ::testing::Test
{
protected:
    SyncFormTest()
    {
        // The second calendar has no display name, which tests show by its path instead.
        server.calendars = {{QStringLiteral("/ann/personal/"), QStringLiteral("Personal"), CollectionKind::Calendar},
                            {QStringLiteral("/ann/work/"), QString(), CollectionKind::Calendar}};
        server.addressBooks = {
            {QStringLiteral("/ann/contacts/"), QStringLiteral("Contacts"), CollectionKind::AddressBook}};
    }

    // The form is shown so that visibility checks and typed keys reach its widgets.
    std::unique_ptr<TSyncForm> open(const davsync::SyncAccount& account = {}, const QString& password = {},
                                    bool sessionOnly = false)
    {
        auto form = std::make_unique<TSyncForm>(account, password, sessionOnly, factoryFor(server), prompts);
        form->show();
        return form;
    }

    FakeDav::Server server;
    testsupport::ScriptedPrompts prompts;
};

// What the user types and picks, found on the server through the factory, comes back on OK.
TEST_F(SyncFormTest, TypedFoundAndPickedValuesComeBackOnOK)
{
    const auto form = open();
    QTest::keyClicks(child<QLineEdit>(*form, "ServerEdit"), QStringLiteral("https://dav.example/"));
    QTest::keyClicks(child<QLineEdit>(*form, "UserEdit"), QStringLiteral("ann"));
    QTest::keyClicks(child<QLineEdit>(*form, "PasswordEdit"), QStringLiteral("s3cret"));
    // Find makes one client from what was typed.
    QTest::mouseClick(child<QPushButton>(*form, "FindButton"), Qt::LeftButton);
    EXPECT_EQ(server.logins, QStringList{"https://dav.example/|ann|s3cret"});
    auto* calendars = child<QComboBox>(*form, "CalendarBox");
    auto* addressBooks = child<QComboBox>(*form, "AddressBookBox");
    // The first entry, with empty data, means not synchronised. The calendar without a display
    // name is listed by its path.
    EXPECT_EQ(itemsOf(*calendars),
              (QStringList{"(not synchronised)=", "Personal=/ann/personal/", "/ann/work/=/ann/work/"}));
    EXPECT_EQ(itemsOf(*addressBooks), (QStringList{"(not synchronised)=", "Contacts=/ann/contacts/"}));
    EXPECT_FALSE(child<QLabel>(*form, "ProblemLabel")->isVisible());

    // From entry 0, two steps down land on entry 2, "/ann/work/". One step down in the address
    // books lands on "/ann/contacts/".
    calendars->setFocus();
    QTest::keyClick(calendars, Qt::Key_Down);
    QTest::keyClick(calendars, Qt::Key_Down);
    addressBooks->setFocus();
    QTest::keyClick(addressBooks, Qt::Key_Down);
    auto* interval = child<QSpinBox>(*form, "IntervalBox");
    // Select the whole value so "30" replaces it instead of being added to it.
    interval->selectAll();
    QTest::keyClicks(interval, QStringLiteral("30"));
    QTest::mouseClick(child<QPushButton>(*form, "OKButton"), Qt::LeftButton);

    EXPECT_EQ(form->result(), QDialog::Accepted);
    davsync::SyncAccount expected;
    expected.serverUrl = QStringLiteral("https://dav.example/");
    expected.userName = QStringLiteral("ann");
    expected.calendarHref = QStringLiteral("/ann/work/");
    expected.addressBookHref = QStringLiteral("/ann/contacts/");
    expected.intervalMinutes = 30;
    EXPECT_EQ(form->account(), expected);
    EXPECT_EQ(form->password(), QStringLiteral("s3cret"));
    EXPECT_EQ(child<QLineEdit>(*form, "PasswordEdit")->echoMode(), QLineEdit::Password);
}

// A second look keeps what was chosen; what the server no longer lists stays until changed.
TEST_F(SyncFormTest, TheStoredAccountIsShownAndItsChoicesKept)
{
    davsync::SyncAccount account;
    account.serverUrl = QStringLiteral("https://dav.example/");
    account.userName = QStringLiteral("ann");
    account.calendarHref = QStringLiteral("/ann/personal/");
    // "/ann/gone/" isn't on the server, but Find must not clear the choice.
    account.addressBookHref = QStringLiteral("/ann/gone/");
    account.intervalMinutes = 0;
    const auto form = open(account, QStringLiteral("s3cret"));
    EXPECT_EQ(child<QLineEdit>(*form, "PasswordEdit")->text(), QStringLiteral("s3cret"));
    // An interval of 0 is shown with the spin box's special text, not as a number.
    EXPECT_EQ(child<QSpinBox>(*form, "IntervalBox")->text(), QStringLiteral("Only on demand"));
    EXPECT_EQ(form->account(), account) << "unchanged before the server is asked";
    QTest::mouseClick(child<QPushButton>(*form, "FindButton"), Qt::LeftButton);
    EXPECT_EQ(form->account(), account);
    EXPECT_EQ(child<QComboBox>(*form, "CalendarBox")->currentText(), QStringLiteral("Personal"));
}

TEST_F(SyncFormTest, TheServersErrorIsShownAsItsText)
{
    davsync::SyncAccount account;
    account.serverUrl = QStringLiteral("https://dav.example/");
    account.userName = QStringLiteral("ann");
    const auto form = open(account);
    const struct
    {
        const char* button;
        DavError error;
    } cases[] = {
        {"FindButton",
         DavError(DavError::Kind::Unauthorized, 401, "dav.example did not accept the user name or the password.")},
        {"FindButton", DavError(DavError::Kind::Untrusted, 0,
                                "dav.example shows a certificate the system does not "
                                "trust: nothing was sent.")},
        {"NewCalendarButton", DavError(DavError::Kind::Server, 507, "dav.example has no room for a new calendar.")},
    };
    // Every case runs on the same form. The queued name answer lets the NewCalendarButton case get
    // as far as makeCollection, where the error is thrown.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        server.error = c.error;
        prompts.inputAnswers.push_back(QStringLiteral("Team"));
        QTest::mouseClick(child<QPushButton>(*form, c.button), Qt::LeftButton);
        EXPECT_TRUE(child<QLabel>(*form, "ProblemLabel")->isVisible());
        EXPECT_EQ(child<QLabel>(*form, "ProblemLabel")->text(), c.error.text());
        // After a failure the list holds only the no-synchronisation entry.
        EXPECT_EQ(itemsOf(*child<QComboBox>(*form, "CalendarBox")), QStringList{"(not synchronised)="});
    }
    server.error.reset();
    QTest::mouseClick(child<QPushButton>(*form, "FindButton"), Qt::LeftButton);
    EXPECT_FALSE(child<QLabel>(*form, "ProblemLabel")->isVisible()) << "the next success clears it";
}

TEST_F(SyncFormTest, NewMakesTheCollectionAndChoosesIt)
{
    davsync::SyncAccount account;
    account.serverUrl = QStringLiteral("https://dav.example/");
    account.userName = QStringLiteral("ann");
    const auto form = open(account);
    // The second answer, nullopt, cancels the first address-book prompt. So the server gets only
    // two requests, but all three captions are recorded.
    prompts.inputAnswers = {QStringLiteral("Team"), std::nullopt, QStringLiteral("Friends")};
    QTest::mouseClick(child<QPushButton>(*form, "NewCalendarButton"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(*form, "NewAddressBookButton"), Qt::LeftButton); // cancelled
    QTest::mouseClick(child<QPushButton>(*form, "NewAddressBookButton"), Qt::LeftButton);
    const std::vector<std::pair<CollectionKind, QString>> made{{CollectionKind::Calendar, "Team"},
                                                               {CollectionKind::AddressBook, "Friends"}};
    EXPECT_EQ(server.made, made);
    EXPECT_EQ(prompts.inputCaptions, (QStringList{"New calendar", "New address book", "New address book"}));
    // Each new collection is chosen straight away, with the path makeCollection gave it.
    EXPECT_EQ(form->account().calendarHref, QStringLiteral("/ann/team/"));
    EXPECT_EQ(form->account().addressBookHref, QStringLiteral("/ann/friends/"));
    EXPECT_EQ(child<QComboBox>(*form, "CalendarBox")->currentText(), QStringLiteral("Team"));
}

// An account that can't be used keeps the window open with the reason; the server isn't asked.
TEST_F(SyncFormTest, AnUnusableAccountKeepsTheWindowOpenWithTheReason)
{
    const auto form = open();
    QTest::keyClicks(child<QLineEdit>(*form, "ServerEdit"), QStringLiteral("http://dav.example/"));
    QTest::keyClicks(child<QLineEdit>(*form, "UserEdit"), QStringLiteral("ann"));
    // Find and OK on the same form each show the reason. OK doesn't accept, and the window stays
    // open.
    for (const char* button : {"FindButton", "OKButton"}) {
        SCOPED_TRACE(button);
        QTest::mouseClick(child<QPushButton>(*form, button), Qt::LeftButton);
        EXPECT_TRUE(form->isVisible());
        EXPECT_NE(form->result(), QDialog::Accepted);
        EXPECT_TRUE(child<QLabel>(*form, "ProblemLabel")
                        ->text()
                        .startsWith(QLatin1String("The address \"http://dav.example/\" starts with http://")))
            << child<QLabel>(*form, "ProblemLabel")->text().toStdString();
    }
    // No login means the factory was never called.
    EXPECT_TRUE(server.logins.isEmpty());
}

TEST_F(SyncFormTest, EveryInputHasALabelAndEveryCommandAKey)
{
    // The note about session-only passwords exists only when the form is opened with sessionOnly
    // true.
    for (const bool sessionOnly : {false, true}) {
        SCOPED_TRACE(sessionOnly);
        const auto form = open({}, {}, sessionOnly);
        EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("SessionOnlyLabel")) != nullptr, sessionOnly);
        QStringList mnemonics;
        QList<QWidget*> labelled;
        for (QLabel* label : form->findChildren<QLabel*>()) {
            if (label->buddy()) {
                labelled << label->buddy();
                // A mnemonic is the first character after the first "&", lower-cased: "&Server"
                // gives "s". Labels count only if they have a buddy, and buttons only if their
                // text holds "&".
                mnemonics << label->text().section('&', 1).left(1).toLower();
            }
        }
        for (QPushButton* button : form->findChildren<QPushButton*>()) {
            SCOPED_TRACE(button->objectName().toStdString());
            EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus);
            if (button->text().contains('&'))
                mnemonics << button->text().section('&', 1).left(1).toLower();
        }
        for (const char* input :
             {"ServerEdit", "UserEdit", "PasswordEdit", "CalendarBox", "AddressBookBox", "IntervalBox"})
            EXPECT_TRUE(labelled.contains(child<QWidget>(*form, input))) << input;
        // Duplicate mnemonics make the list longer than the set built from it.
        EXPECT_EQ(mnemonics.size(), QSet<QString>(mnemonics.begin(), mnemonics.end()).size())
            << mnemonics.join(' ').toStdString();
    }
}

TEST_F(SyncFormTest, WithoutAClientTheChosenCollectionsAreKept)
{
    davsync::SyncAccount account;
    account.serverUrl = QStringLiteral("https://dav.example/");
    account.userName = QStringLiteral("ann");
    account.calendarHref = QStringLiteral("/ann/personal/");
    // No factory: the server buttons are disabled, and the account comes back as it was given.
    TSyncForm form(account, {}, false, nullptr, prompts);
    for (const char* button : {"FindButton", "NewCalendarButton", "NewAddressBookButton"})
        EXPECT_FALSE(child<QPushButton>(form, button)->isEnabled()) << button;
    EXPECT_EQ(form.account(), account);
}

// Tools > Synchronise...: the account goes to the settings, the password (no secret service
// here) only to memory; the window shows both the next time.
TEST_F(FormFixture, TheSyncCommandKeepsTheAccountAndThePasswordForTheSession)
{
    // A server of this test's own, with one calendar, given to the main window's sync setup.
    FakeDav::Server server;
    server.calendars = {{QStringLiteral("/ann/personal/"), QStringLiteral("Personal"), CollectionKind::Calendar}};
    form->syncSetup().setClientFactory(factoryFor(server));
    QSignalSpy changed(form.get(), &TOrganizerForm::syncAccountChanged);
    bool sessionNote = false;
    // The first window opened: it records whether the session-only note is there, fills in the
    // fields, finds collections and chooses entry 1, "Personal" (entry 0 means not synchronised).
    prompts.modalAnswers.push_back([&](QDialog& dialog) {
        sessionNote = dialog.findChild<QLabel*>(QStringLiteral("SessionOnlyLabel")) != nullptr;
        child<QLineEdit>(dialog, "ServerEdit")->setText(QStringLiteral("http://127.0.0.1:5232/"));
        child<QLineEdit>(dialog, "UserEdit")->setText(QStringLiteral("ann"));
        child<QLineEdit>(dialog, "PasswordEdit")->setText(QStringLiteral("ann's s3cret"));
        QTest::mouseClick(child<QPushButton>(dialog, "FindButton"), Qt::LeftButton);
        child<QComboBox>(dialog, "CalendarBox")->setCurrentIndex(1);
        dialog.accept();
        return dialog.result();
    });
    QString shownPassword;
    // The second window only reads the password it shows, then is cancelled.
    prompts.modalAnswers.push_back([&](QDialog& dialog) {
        shownPassword = child<QLineEdit>(dialog, "PasswordEdit")->text();
        return int(QDialog::Rejected);
    });
    form->action(QStringLiteral("SyncAction"))->trigger();
    EXPECT_EQ(prompts.modalWindows, QStringList{"SyncForm"});
    EXPECT_TRUE(sessionNote);
    EXPECT_EQ(changed.count(), 1);
    const auto stored = davsync::SyncAccount::load(
        platform::StoredSettings(davsync::SyncAccount::settingsGroup(form->dataFolder().path())));
    EXPECT_EQ(stored.serverUrl, QStringLiteral("http://127.0.0.1:5232/"));
    EXPECT_EQ(stored.calendarHref, QStringLiteral("/ann/personal/"));
    // With no secret service the password comes from memory, under the key of the saved account.
    EXPECT_EQ(form->syncSetup().password(stored), QStringLiteral("ann's s3cret"));

    form->action(QStringLiteral("SyncAction"))->trigger();
    EXPECT_EQ(shownPassword, QStringLiteral("ann's s3cret"));
    EXPECT_EQ(changed.count(), 1) << "a cancelled window changes nothing";

    // Another user: the first one's password is forgotten.
    prompts.modalAnswers.push_back([&](QDialog& dialog) {
        child<QLineEdit>(dialog, "UserEdit")->setText(QStringLiteral("bob"));
        child<QLineEdit>(dialog, "PasswordEdit")->setText(QStringLiteral("bob's"));
        dialog.accept();
        return dialog.result();
    });
    form->action(QStringLiteral("SyncAction"))->trigger();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(form->syncSetup().password(stored), QString());
    EXPECT_EQ(form->syncSetup().password(form->syncSetup().account()), QStringLiteral("bob's"));
    // A QSettings built with the organisation and application names gives the path of the file the
    // program writes. That file is searched as raw bytes.
    QFile settingsFile(QSettings(QStringLiteral("Qov"), QStringLiteral("Qov Organizer")).fileName());
    ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly));
    // Finding the port shows this is the file that holds the account.
    EXPECT_TRUE(settingsFile.readAll().contains("5232"));
    // Closed and opened again so the second readAll starts from the beginning.
    settingsFile.close();
    ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settingsFile.readAll().contains("s3cret"));
}

} // namespace

namespace {

// The window's sync, through the client the account window's factory makes: the first one runs
// once the account is set, records come and go both ways, and the status bar says how it went.
TEST_F(FormFixture, TheWindowSynchronisesOnceTheAccountIsSetAndOnDemand)
{
    showStarted(*form);
    // One event is stored in the fake server's calendar, so the first run has one record to
    // receive.
    synctest::FakeDavServer server;
    server.store(synctest::FakeDavServer::Calendar + QStringLiteral("dentist.ics"),
                 "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:dentist\r\n"
                 "DTSTAMP:20261201T090000Z\r\nLAST-MODIFIED:20261201T090000Z\r\nDTSTART:20261216T090000\r\n"
                 "DTEND:20261216T100000\r\nSUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // Each call makes a new client. The runner takes ownership of it, but the state stays in the
    // one shared server for the test to inspect.
    form->syncSetup().setClientFactory([&server](const QString&, const QString&, const QString&) {
        // The runner owns what it is given: a client that passes every request on to the one server.
        struct Forward : davsync::DavClient
        {
            synctest::FakeDavServer& to;
            explicit Forward(synctest::FakeDavServer& server) : to(server) {}
            std::vector<DavCollection> collections(CollectionKind kind) override { return to.collections(kind); }
            DavCollection makeCollection(CollectionKind kind, const QString& name) override
            {
                return to.makeCollection(kind, name);
            }
            davsync::DavChanges changesSince(const QString& c, const QByteArray& t) override
            {
                return to.changesSince(c, t);
            }
            std::vector<davsync::DavResource> list(const QString& c) override { return to.list(c); }
            std::vector<davsync::DavResource> fetch(const QString& c, const std::vector<QString>& h) override
            {
                return to.fetch(c, h);
            }
            std::optional<QByteArray> put(const QString& h, const QByteArray& b, const QByteArray& t,
                                          const QByteArray& m) override
            {
                return to.put(h, b, t, m);
            }
            bool remove(const QString& h, const QByteArray& m) override { return to.remove(h, m); }
            davsync::DavTraffic traffic() const override { return to.traffic(); }
        };
        return std::make_unique<Forward>(server);
    });
    prompts.modalAnswers.push_back([&](QDialog& dialog) {
        child<QLineEdit>(dialog, "ServerEdit")->setText(QStringLiteral("http://127.0.0.1:5232/"));
        child<QLineEdit>(dialog, "UserEdit")->setText(QStringLiteral("ann"));
        child<QLineEdit>(dialog, "PasswordEdit")->setText(QStringLiteral("s3cret"));
        QTest::mouseClick(child<QPushButton>(dialog, "FindButton"), Qt::LeftButton);
        child<QComboBox>(dialog, "CalendarBox")->setCurrentIndex(1);
        dialog.accept();
        return dialog.result();
    });
    auto* status = form->findChild<QLabel*>(QStringLiteral("SyncStatusPanel"));
    ASSERT_NE(status, nullptr);
    SyncRunner* runner = form->findChild<SyncRunner*>();
    ASSERT_NE(runner, nullptr);
    // The spy waits for each run to end. wait() runs the event loop until finished arrives or
    // 20000 ms pass.
    QSignalSpy finished(runner, &SyncRunner::finished);
    form->action(QStringLiteral("SyncAction"))->trigger();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(status->text().endsWith(QLatin1String("Synchronised: 1 received."))) << status->text().toStdString();
    ASSERT_EQ(form->data().DayPlanList.count(), 1);
    EXPECT_EQ(form->data().DayPlanList.at(0).Caption, QStringLiteral("Dentist"));

    // A change here goes on demand.
    TDayPlan lunch = form->data().DayPlanList.at(0);
    lunch.UID.clear();
    lunch.Caption = QStringLiteral("Lunch");
    form->data().DayPlanList.append(lunch);
    form->action(QStringLiteral("SyncNowAction"))->trigger();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(status->text().endsWith(QLatin1String("Synchronised: 1 sent."))) << status->text().toStdString();
    EXPECT_EQ(server.members(synctest::FakeDavServer::Calendar).size(), 2u);

    // A server that fails: said in the status bar, nothing changed here.
    server.failAt = int(server.requests.size()) + 1;
    form->action(QStringLiteral("SyncNowAction"))->trigger();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(status->text().contains(QLatin1String("failed"))) << status->text().toStdString();
    // The failed run leaves the local list as it was.
    EXPECT_EQ(form->data().DayPlanList.count(), 2);
}

} // namespace
