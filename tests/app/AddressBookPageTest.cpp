#include "tests/app/FormFixture.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

TEST_F(FormFixture, AddressBookPageIsBuiltAndItsCommandsAreBound)
{
    form->show();
    EXPECT_EQ(form->widgets().AlphabetTabSet->count(), 27);
    EXPECT_EQ(form->widgets().PersonPageControl->count(), 5);
    EXPECT_EQ(form->widgets().PersonPageControl->currentIndex(), 0);

    prompts.modalAnswers.push_back([](QDialog& window) {
        window.findChild<QLineEdit*>("edFirstName")->setText("Zoe");
        return int(QDialog::Accepted);
    });
    form->action("AddAddressAction")->trigger();
    EXPECT_EQ(prompts.modalWindows, QStringList{"EditAddressForm"});
    ASSERT_EQ(form->data().AddressList.count(), 1);
    EXPECT_EQ(form->data().AddressList.at(0).FirstName, "Zoe");
    ASSERT_EQ(form->widgets().lwAddresses->topLevelItemCount(), 1);
    EXPECT_EQ(form->widgets().lwAddresses->topLevelItem(0)->text(0), "Zoe");

    form->action("DeleteAddressAction")->trigger();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Have not selected contact");
}

TEST_F(FormFixture, ShowingAContactLeavesCommandsWithoutHandlerDisabled)
{
    form->show();
    prompts.modalAnswers.push_back([](QDialog& window) {
        window.findChild<QLineEdit*>("edFirstName")->setText("Zoe");
        window.findChild<QLineEdit*>("edWEBaddress")->setText("https://zoe.example");
        return int(QDialog::Accepted);
    });
    form->action("AddAddressAction")->trigger();
    ASSERT_EQ(form->widgets().lwAddresses->topLevelItemCount(), 1);

    form->widgets().lwAddresses->setCurrentItem(form->widgets().lwAddresses->topLevelItem(0));

    EXPECT_TRUE(form->action("EditAddressAction")->isEnabled());
    for (const char* name : {"PersonHomePageAction", "PersonWorkPageAction", "SendEMailAction", "NETMessageAction"})
        EXPECT_FALSE(form->action(name)->isEnabled()) << name;
}

} // namespace
