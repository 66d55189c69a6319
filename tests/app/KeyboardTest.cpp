/*
 * Tests keyboard use of the main window after start-up: which widget gets the focus, the keys that
 * open each view's popup menu, and the Delete key in the contact list, which asks for
 * confirmation. Prompts come from the fixture's ScriptedPrompts, so the answers to dialogs and
 * messages are queued up front.
 */
#include "app/ActionManager.h"
#include "tests/app/FormFixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

TEST_F(FormFixture, TheGridHasTheKeysAfterTheStart)
{
    showStarted(*form);
    // The focus widget is only meaningful once the window is active, so the test waits for that
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), form->widgets().PlannerEditor);
}

TEST_F(FormFixture, ShiftF10AndTheMenuKeyOpenTheViewsPopupMenus)
{
    showStarted(*form);
    const MainWidgets& w = form->widgets();
    const std::pair<QWidget*, const char*> views[] = {{w.PlannerEditor, "pabDayPlanner"},
                                                      {w.lwAddresses, "pabAddress"},
                                                      {w.lwNotes, "pabNotes"},
                                                      {w.twNotesCategory, "pabNoteCategories"}};
    for (const auto& [view, name] : views) {
        QMenu* popup = form->actionManager().popup(name);
        ASSERT_NE(popup, nullptr) << name;
        // Both Shift+F10 and the Menu key are tried on each view, and the popup is hidden after
        // each so that the next key has to show it again.
        for (const auto& [key, modifiers] :
             {std::pair{Qt::Key_F10, Qt::ShiftModifier}, {Qt::Key_Menu, Qt::NoModifier}}) {
            SCOPED_TRACE(std::string(name) + (key == Qt::Key_F10 ? " Shift+F10" : " Menu"));
            QTest::keyClick(view, key, modifiers);
            EXPECT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, 2000));
            popup->hide();
        }
    }
}

TEST_F(FormFixture, DeleteInTheContactListDeletesTheSelectedContactAfterAsking)
{
    showStarted(*form);
    // The queued answer fills in the first name and accepts, so the add command creates one
    // contact named Zoe.
    prompts.modalAnswers.push_back([](QDialog& window) {
        window.findChild<QLineEdit*>("edFirstName")->setText("Zoe");
        return int(QDialog::Accepted);
    });
    form->action("AddAddressAction")->trigger();
    QTreeView* list = form->widgets().lwAddresses;
    testsupport::selectFirst(list);

    // The first Delete is answered with Cancel; the question names the selected contact.
    prompts.messageAnswers.push_back(platform::Prompts::Cancel);
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Are you really want to delete the selected address: Zoe");
    EXPECT_EQ(form->data().AddressList.count(), 1) << "Cancel keeps the contact";

    // No answer is queued for this second Delete, and the scripted prompts' default lets the
    // deletion go ahead.
    testsupport::selectRow(list, 0);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(form->data().AddressList.count(), 0);
}

} // namespace
