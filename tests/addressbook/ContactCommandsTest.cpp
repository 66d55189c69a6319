/*
 * Tests ContactCommands by checking what recording doubles capture, with prompts, opened links and
 * network messages each recorded instead of shown or sent. Each modal window is answered by a
 * callback queued in prompts.modalAnswers, in order. The callback runs while the form is up, so a
 * test can inspect and change the form before returning Accepted or Rejected. Both forms get a
 * logo path inside the temporary folder. A picture is saved there only in the last test. Free
 * tests pin the web-link and mailto building rules without any window.
 */
#include "addressbook/ContactCommands.h"

#include "AddressBookFixture.h"
#include "addressbook/TEMailToPersonForm.h"
#include "addressbook/TNETMessageForm.h"
#include "platform/NetMessageSender.h"
#include "tests/support/RecordingLinks.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

namespace {

struct RecordingSender : platform::NetMessageSender
{
    std::vector<std::pair<QString, QString>> sent;
    // Only records the computer and text, so tests can check what would have been sent and that
    // Cancel sends nothing.
    void send(const QString& computer, const QString& text) override { sent.emplace_back(computer, text); }
};

class ContactCommandsTest : public AddressBookFixture
{
protected:
    ContactCommandsTest()
        : emailForm(dir.filePath("org_logo.bmp")), messageForm(dir.filePath("org_logo.bmp")),
          contact(*book, actions.commands, addressList, {prompts, links, sender}, emailForm, messageForm)
    {
    }

    // Lists the contacts and selects the one at row.
    void listAndSelect(int row)
    {
        book->RefreshAddressList();
        selectRow(row);
    }
    // Looks up CheckBox1 to CheckBox5 by object name; a missing box yields a null pointer.
    QCheckBox* box(int number) { return emailForm.findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(number)); }
    // Runs the e-mail command; the window's answer first sets the marks.
    void sendEMail(std::function<void()> marks, int answer = QDialog::Accepted)
    {
        // Captured by value, so the marks callback still exists when the dialog runs after
        // sendEMail has queued it.
        prompts.modalAnswers.push_back([marks, answer](QDialog&) {
            marks();
            return answer;
        });
        contact.SendEMailActionExecute();
    }

    // Members are built in declaration order, and the initializer list uses dir, links and sender.
    // So these must stay declared before the forms and contact.
    QTemporaryDir dir;
    testsupport::RecordingLinks links;
    RecordingSender sender;
    TEMailToPersonForm emailForm;
    TNETMessageForm messageForm;
    ContactCommands contact;
};

TEST(ContactLinks, WebAddressRules)
{
    const std::pair<QString, QString> cases[] = {
        {"HTTP://www.qov-labs.example", "HTTP://www.qov-labs.example"},
        {"www.qov-labs.example/a b", "http://www.qov-labs.example/a b"},
        {"https://secure.qov-labs.example", "https://secure.qov-labs.example"},
        {"HTTPS://secure.qov-labs.example", "HTTPS://secure.qov-labs.example"},
        {"http://", ""},
        {"HTTP://", "HTTP://"},
        {"", ""},
        {"ftp://files.qov-labs.example", "http://ftp://files.qov-labs.example"},
    };
    for (const auto& [address, link] : cases)
        EXPECT_EQ(ContactCommands::webLink(address), link) << address.toStdString();
}

TEST(ContactLinks, AnAddressCannotReachOutOfItsPlaceInTheMailLink)
{
    EXPECT_EQ(ContactCommands::mailLink({}), "MailTo:");
    EXPECT_EQ(ContactCommands::mailLink({"ann@qov-labs.example", "bob@qov-labs.example"}),
              "MailTo:ann@qov-labs.example,bob@qov-labs.example");
    // ?, &, space, # and % are percent-encoded so no address can start a query or fragment. The
    // comma stays the separator, and non-ASCII letters pass through unencoded.
    const QString link = ContactCommands::mailLink(
        {"ann@qov-labs.example?subject=x&body=y", "b #%c@qov-labs.example", "zoë@qov-labs.example"});
    EXPECT_EQ(link, "MailTo:ann@qov-labs.example%3Fsubject=x%26body=y,b%20%23%25c@qov-labs.example,"
                    "zoë@qov-labs.example");
    // Parsing the link back proves the encoding keeps every address inside the URL path, decoding
    // to the original text.
    const QUrl url(link, QUrl::TolerantMode);
    EXPECT_FALSE(url.hasQuery());
    EXPECT_FALSE(url.hasFragment());
    EXPECT_EQ(url.path(QUrl::FullyDecoded),
              "ann@qov-labs.example?subject=x&body=y,b #%c@qov-labs.example,zoë@qov-labs.example");
}

TEST_F(ContactCommandsTest, WebPagesOpenOrSayWhatIsMissing)
{
    add("Zoe", [](TAddress& zoe) {
        zoe.WEB = "zoe.qov-labs.example";
        zoe.WorkSite = "https://work.qov-labs.example";
    });
    add("Max", [](TAddress& max) { max.WEB = "http://"; });

    // With nothing selected, all four commands show the same error and open no window.
    contact.PersonHomePageActionExecute();
    contact.PersonWorkPageActionExecute();
    contact.SendEMailActionExecute();
    contact.NETMessageActionExecute();
    ASSERT_EQ(prompts.messages.size(), 4u);
    for (const auto& message : prompts.messages) {
        EXPECT_EQ(message.text, "Have not selected contact");
        EXPECT_EQ(message.caption, "Error");
        EXPECT_EQ(message.icon, platform::Prompts::Icon::Error);
    }
    EXPECT_TRUE(prompts.modalWindows.isEmpty());

    listAndSelect(0);
    contact.PersonHomePageActionExecute();
    contact.PersonWorkPageActionExecute();
    EXPECT_EQ(links.opened, QStringList({"http://zoe.qov-labs.example", "https://work.qov-labs.example"}));

    prompts.messages.clear();
    listAndSelect(1);
    contact.PersonHomePageActionExecute();
    contact.PersonWorkPageActionExecute();
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].text, "Person do not have home page");
    EXPECT_EQ(prompts.messages[1].text, "Person do not have WEB site at work");
    for (const auto& message : prompts.messages) {
        EXPECT_EQ(message.caption, "Warning!!!");
        EXPECT_EQ(message.icon, platform::Prompts::Icon::Information);
    }
    EXPECT_EQ(links.opened.size(), 2);
}

TEST_F(ContactCommandsTest, EMailBoxesFollowTheContactAndKeepTheUsersMarks)
{
    add("Ann", [](TAddress& ann) {
        ann.EMail1 = "ann@qov-labs.example";
        ann.EMail3 = "ann.home@qov-labs.example?subject=x";
    });
    add("Bob", [](TAddress& bob) { bob.WorkEMail = "bob@work.qov-labs.example"; });

    for (int number = 1; number <= 5; ++number)
        EXPECT_FALSE(box(number)->isChecked()) << number;
    listAndSelect(0);
    sendEMail([&] {
        EXPECT_EQ(box(1)->text(), "Personal e-mail 1 (ann@qov-labs.example)");
        EXPECT_EQ(box(3)->text(), "Personal e-mail 3 (ann.home@qov-labs.example?subject=x)");
        EXPECT_EQ(box(2)->text(), "Personal e-mail 2");
        // Boxes 1 to 3 are the personal addresses and box 5 the work address. A box is enabled
        // only where the contact has that address, and only the first filled one is checked by the
        // command.
        const bool enabled[] = {true, false, true, false, false};
        const bool checked[] = {true, false, false, false, false};
        for (int number = 1; number <= 5; ++number) {
            EXPECT_EQ(box(number)->isEnabled(), enabled[number - 1]) << number;
            EXPECT_EQ(box(number)->isChecked(), checked[number - 1]) << number;
        }
        // Checking box 3 while the window is up adds the second address to the link once the
        // window is accepted.
        box(3)->setChecked(true);
    });
    ASSERT_EQ(links.opened.size(), 1);
    EXPECT_EQ(links.opened[0], "MailTo:ann@qov-labs.example,ann.home@qov-labs.example%3Fsubject=x");
    EXPECT_FALSE(QUrl(links.opened[0], QUrl::TolerantMode).hasQuery()) << "the subject stays inside its address";

    // Bob has a work address only: the marks left on boxes 1 and 3 are kept but do not count.
    listAndSelect(1);
    sendEMail([&] {
        EXPECT_TRUE(box(1)->isChecked());
        EXPECT_TRUE(box(3)->isChecked());
        EXPECT_FALSE(box(1)->isEnabled());
        EXPECT_FALSE(box(3)->isEnabled());
        EXPECT_EQ(box(1)->text(), "Personal e-mail 1");
        EXPECT_EQ(box(5)->text(), "Work e-mail (bob@work.qov-labs.example)");
        EXPECT_FALSE(box(5)->isChecked()) << "only the first box is checked by the command";
    });
    // The accepted window before this counted no enabled mark and opened "MailTo:". This one adds
    // box 5, and the rejected one after it opens nothing.
    sendEMail([&] { box(5)->setChecked(true); });
    sendEMail([&] { box(5)->setChecked(true); }, QDialog::Rejected);
    EXPECT_EQ(links.opened.mid(1), QStringList({"MailTo:", "MailTo:bob@work.qov-labs.example"}));

    listAndSelect(0);
    // Box 1 is checked again by the command, and box 3 keeps the user's mark, so the link matches
    // the first one.
    sendEMail([&] { EXPECT_TRUE(box(3)->isChecked()) << "the mark from the first use"; });
    EXPECT_EQ(links.opened.last(), "MailTo:ann@qov-labs.example,ann.home@qov-labs.example%3Fsubject=x");
    // Five e-mail windows were shown, counting the rejected one.
    EXPECT_EQ(prompts.modalWindows.count("EMailToPersonForm"), 5);
}

TEST_F(ContactCommandsTest, AnAmpersandInAnAddressIsShownAndReadAsOne)
{
    add("Bob", [](TAddress& bob) { bob.EMail1 = "bob&co@qov-labs.example"; });
    listAndSelect(0);
    sendEMail([&] {
        // Qt treats a single & in a button's text as a mnemonic marker. The test therefore checks
        // that the accessible name and the shortcut keep it as a literal character, while the
        // mailto link encodes it as %26.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(box(1));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(QAccessible::Name), "Personal e-mail 1 (bob&co@qov-labs.example)");
        EXPECT_EQ(box(1)->shortcut(), QKeySequence()) << "no letter of the address is a mnemonic";
    });
    EXPECT_EQ(links.opened, QStringList{"MailTo:bob%26co@qov-labs.example"});
}

TEST_F(ContactCommandsTest, NetMessageGoesToTheNetworkAddressOnlyOnOk)
{
    add("Ann", [](TAddress& ann) { ann.NetAddr = "ANNPC"; });
    add("Bob");
    listAndSelect(1);
    contact.NETMessageActionExecute();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Person do not have network address");
    EXPECT_EQ(prompts.messages[0].caption, "Error");
    EXPECT_TRUE(prompts.modalWindows.isEmpty());

    listAndSelect(0);
    // Text typed before Cancel stays in the edit for the next use, and nothing reaches the sender.
    prompts.modalAnswers.push_back([&](QDialog&) {
        EXPECT_EQ(messageForm.WarningLabel()->text(), "Send message to: ANNPC");
        messageForm.MessageTextEdit()->setText("Lunch at one? \"yes\" & no;");
        return int(QDialog::Rejected);
    });
    contact.NETMessageActionExecute();
    EXPECT_TRUE(sender.sent.empty()) << "Cancel sends nothing";
    const auto* note = messageForm.findChild<QLabel*>("Label2");
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->text().contains("Windows")) << "the note speaks of the system the program runs on";

    // The two answers are used by the next two commands in order. The second clears the text, and
    // the test expects an empty message to be sent anyway.
    prompts.modalAnswers.push_back([&](QDialog&) {
        EXPECT_EQ(messageForm.MessageTextEdit()->text(), "Lunch at one? \"yes\" & no;") << "kept from the last use";
        return int(QDialog::Accepted);
    });
    prompts.modalAnswers.push_back([&](QDialog&) {
        messageForm.MessageTextEdit()->clear();
        return int(QDialog::Accepted);
    });
    contact.NETMessageActionExecute();
    contact.NETMessageActionExecute();
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(sender.sent[0], std::make_pair(QString("ANNPC"), QString("Lunch at one? \"yes\" & no;")));
    EXPECT_EQ(sender.sent[1], std::make_pair(QString("ANNPC"), QString()));
}

TEST_F(ContactCommandsTest, WindowsHaveTheirCaptionsAndTheSidePicture)
{
    QImage logo(113, 200, QImage::Format_RGB32);
    logo.fill(Qt::darkRed);
    // The picture is saved after both forms are built, so they are expected to load it only once
    // shown.
    ASSERT_TRUE(logo.save(dir.filePath("org_logo.bmp"), "BMP"));
    for (SidePanelForm* form : std::initializer_list<SidePanelForm*>{&emailForm, &messageForm}) {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        EXPECT_EQ(form->Image1()->pixmap().toImage().pixelColor(4, 4), QColor(Qt::darkRed));
        EXPECT_GE(form->width(), 378);
        EXPECT_GE(form->height(), 240);
        form->hide();
    }
    EXPECT_EQ(emailForm.windowTitle(), "Select e-mail");
    EXPECT_EQ(messageForm.windowTitle(), "NET Message");
    // The OK button is the default only on the message form.
    EXPECT_FALSE(emailForm.OKButton()->isDefault());
    EXPECT_TRUE(messageForm.OKButton()->isDefault());
}

} // namespace
