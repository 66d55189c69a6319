#pragma once

#include "QtPrinters.h"
#include "addressbook/AddressBook.h"
#include "addressbook/TEditAddressForm.h"
#include "addressbook/TSelectDateForm.h"
#include "tests/support/PageActions.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/ViewRows.h"

#include <QAction>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The United States short date, pinned: M/d/yyyy.
ShortDateFormat usShortDate();

// The address book page with its own widgets, actions and windows, as the main window builds it.
class AddressBookFixture : public ::testing::Test
{
protected:
    AddressBookFixture();

    // Appends a contact, with fill run on it before it goes into the list.
    void add(const QString& firstName, const QString& lastName = QString(),
             const std::function<void(TAddress&)>& fill = {});
    void add(const QString& firstName, const std::function<void(TAddress&)>& fill) { add(firstName, QString(), fill); }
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
    QTreeView* list;
    QTabWidget* pages;
    QTabBar* tabs;
    platform::ErrorBox errors{prompts};
    testsupport::PageActions actions{errors};
    TSelectDateForm selectDateForm;
    TEditAddressForm editForm;
    std::unique_ptr<AddressBook> book;
};
