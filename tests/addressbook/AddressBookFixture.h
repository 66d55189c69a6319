#pragma once

#include "QtPrinters.h"
#include "addressbook/AddressBook.h"
#include "addressbook/TEditAddressForm.h"
#include "addressbook/TSelectDateForm.h"
#include "tests/support/PageActions.h"
#include "tests/support/ScriptedPrompts.h"

#include <QAction>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// The United States short date, pinned: M/d/yyyy.
ShortDateFormat usShortDate();

// The address book page with its own widgets, actions and windows, as the main window builds it.
class AddressBookFixture : public ::testing::Test
{
protected:
    AddressBookFixture();

    TAddress& add(const QString& firstName, const QString& lastName = QString());
    void selectTab(const QString& text);
    // Makes the list report the row as its current (and selected) item.
    void selectRow(int row);
    QStringList listedFirstNames() const;
    QString shown(const char* label) const;
    QAction* action(const char* name);
    // The handler a scripted modal showing of the edit window runs.
    static QLineEdit* input(QDialog& form, const char* name);

    testsupport::ScriptedPrompts prompts;
    TAddressList addressList;
    QWidget window;
    QTreeWidget* list;
    QTabWidget* pages;
    QTabBar* tabs;
    platform::ErrorBox errors{prompts};
    testsupport::PageActions actions{errors};
    TSelectDateForm selectDateForm;
    TEditAddressForm editForm;
    std::unique_ptr<AddressBook> book;
};
