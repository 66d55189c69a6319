/*
 * Drives the address book page of the main form through the fixture's prompts. Each entry queued
 * in modalAnswers fills in and closes the next modal dialog, modalWindows records the dialogs
 * opened, and messages records the messages shown. Contacts are added through the Add command, and
 * the tests then check the list, the commands enabled for the shown contact, the links they open,
 * the find-computer button and the tab layout.
 */
#include "addressbook/TEditAddressForm.h"
#include "addressbook/TFindComputerForm.h"
#include "app/SecondaryWindows.h"
#include "tests/app/FormFixture.h"
#include "tests/app/LinkRecorder.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

TEST_F(FormFixture, AddressBookPageIsBuiltAndItsCommandsAreBound)
{
    showStarted(*form);
    // 27 alphabet tabs and 5 person pages, with the first page shown.
    EXPECT_EQ(form->widgets().AlphabetTabSet->count(), 27);
    EXPECT_EQ(form->widgets().PersonPageControl->count(), 5);
    EXPECT_EQ(form->widgets().PersonPageControl->currentIndex(), 0);

    // The queued answer runs when the edit dialog opens: it sets only the first name and accepts,
    // so the contact is stored and listed.
    prompts.modalAnswers.push_back([](QDialog& window) {
        window.findChild<QLineEdit*>("edFirstName")->setText("Zoe");
        return int(QDialog::Accepted);
    });
    form->action("AddAddressAction")->trigger();
    EXPECT_EQ(prompts.modalWindows, QStringList{"EditAddressForm"});
    ASSERT_EQ(form->data().AddressList.count(), 1);
    EXPECT_EQ(form->data().AddressList.at(0).FirstName, "Zoe");
    ASSERT_EQ(testsupport::rowCount(form->widgets().lwAddresses), 1);
    EXPECT_EQ(testsupport::cellText(form->widgets().lwAddresses, 0, 0), "Zoe");

    // No row is selected, so Delete shows a message instead of deleting.
    form->action("DeleteAddressAction")->trigger();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Have not selected contact");
}

TEST_F(FormFixture, ContactCommandsFollowTheShownContactAndOpenItsPages)
{
    showStarted(*form);
    // All four start enabled with no contact. Once Zoe is selected, they follow her fields: she
    // has a web page and e-mail but no work site or network address, so those two are disabled.
    for (const char* name : {"PersonHomePageAction", "PersonWorkPageAction", "SendEMailAction", "NETMessageAction"})
        EXPECT_TRUE(form->action(name)->isEnabled()) << name << " starts enabled";
    prompts.modalAnswers.push_back([](QDialog& window) {
        window.findChild<QLineEdit*>("edFirstName")->setText("Zoe");
        window.findChild<QLineEdit*>("edWEBaddress")->setText("https://zoe.example");
        window.findChild<QLineEdit*>("edEMail1")->setText("zoe@zoe.example");
        return int(QDialog::Accepted);
    });
    form->action("AddAddressAction")->trigger();
    ASSERT_EQ(testsupport::rowCount(form->widgets().lwAddresses), 1);
    testsupport::selectRow(form->widgets().lwAddresses, 0);

    EXPECT_TRUE(form->action("PersonHomePageAction")->isEnabled());
    EXPECT_TRUE(form->action("SendEMailAction")->isEnabled());
    EXPECT_FALSE(form->action("PersonWorkPageAction")->isEnabled());
    EXPECT_FALSE(form->action("NETMessageAction")->isEnabled());

    LinkRecorder links;
    form->action("PersonHomePageAction")->trigger();
    // Send E-Mail opens EMailToPersonForm modally before any link opens, so its answer must be
    // queued before the trigger.
    prompts.modalAnswers.push_back([](QDialog&) { return int(QDialog::Accepted); });
    form->action("SendEMailAction")->trigger();
    // The links arrive in trigger order; the e-mail address gets a mailto: prefix.
    EXPECT_EQ(links.opened, QStringList({"https://zoe.example", "mailto:zoe@zoe.example"}));
    EXPECT_EQ(prompts.modalWindows.last(), "EMailToPersonForm");
}

TEST_F(FormFixture, TheDotsBesideTheNetworkAddressTakeTheChosenComputer)
{
    TEditAddressForm& edit = *form->windows().EditAddressForm();
    auto* address = edit.findChild<QLineEdit*>("edNetworkAddress");
    address->setText("OLDPC");
    // Queues an answer that replaces the computer tree with one item of the given text, makes it
    // current and returns result, then clicks the dots button. An empty text leaves the tree as it
    // is.
    const auto choose = [&](const QString& text, int result) {
        prompts.modalAnswers.push_back([text, result](QDialog& window) {
            auto* tree = window.findChild<QTreeWidget*>("TreeTreeRes");
            if (!text.isEmpty()) {
                tree->clear();
                tree->setCurrentItem(new QTreeWidgetItem(tree, {text}));
            }
            return result;
        });
        edit.findChild<QToolButton*>("FindCompButton")->click();
    };
    choose("PEER", QDialog::Rejected);
    EXPECT_EQ(address->text(), "OLDPC");
    choose("PEER", QDialog::Accepted);
    EXPECT_EQ(address->text(), "PEER");
    // Clearing the tree beforehand means nothing is chosen, so OK must leave the address
    // unchanged.
    form->windows().FindComputerForm()->findChild<QTreeWidget*>("TreeTreeRes")->clear();
    choose(QString(), QDialog::Accepted);
    EXPECT_EQ(address->text(), "PEER") << "OK with nothing chosen";
    EXPECT_EQ(prompts.modalWindows, QStringList({"FindComputerForm", "FindComputerForm", "FindComputerForm"}));
}

} // namespace

TEST_F(FormFixture, EveryContactPageTabShowsWithoutScrollingInA1280PixelWindow)
{
    showStarted(*form);
    // Leaving any maximised state lets the resize to 1280×800 take effect.
    form->setWindowState(Qt::WindowNoState);
    form->resize(1280, 800);
    form->widgets().BodyControl->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // processEvents lets the new size and the page change reach the tab bar's layout before it is
    // measured.
    QCoreApplication::processEvents();

    QTabBar* tabs = form->widgets().PersonPageControl->tabBar();
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabText(4), "Photo");
    EXPECT_LE(tabs->tabRect(4).right(), tabs->width()) << "the last tab lies inside the bar";
    for (const QToolButton* arrow : tabs->findChildren<QToolButton*>())
        EXPECT_FALSE(arrow->isVisible()) << "no scroll arrows";
}
