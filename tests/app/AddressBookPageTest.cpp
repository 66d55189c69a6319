#include "tests/app/FormFixture.h"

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

TEST_F(FormFixture, EveryContactPageTabShowsWithoutScrollingInA1280PixelWindow)
{
    form->show();
    form->setWindowState(Qt::WindowNoState);
    form->resize(1280, 800);
    form->widgets().BodyControl->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();

    QTabBar* tabs = form->widgets().PersonPageControl->tabBar();
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabText(4), "Photo");
    EXPECT_LE(tabs->tabRect(4).right(), tabs->width()) << "the last tab lies inside the bar";
    for (const QToolButton* arrow : tabs->findChildren<QToolButton*>())
        EXPECT_FALSE(arrow->isVisible()) << "no scroll arrows";
}
