#pragma once

#include "addressbook/ContactListModel.h"
#include "addressbook/ShortDateFormat.h"
#include "controls/OnFirstUse.h"
#include "model/RecordList.h"

#include <QIcon>
#include <QObject>
#include <functional>

class PageCommands;
class PersonPages;
class QAction;
class QTabBar;
class QTabWidget;
class QTreeView;
class QUndoCommand;
class QUndoStack;
class TEditAddressForm;
class TSelectDateForm;

namespace platform {
class ErrorBox;
class Prompts;
} // namespace platform

// The widgets of the "Address book" page, created by the main window.
struct AddressBookWidgets
{
    QTreeView* lwAddresses;
    QTabWidget* PersonPageControl; // empty; the five detail pages are built here
    QTabBar* AlphabetTabSet;       // empty; the 27 letter tabs are added here
    QIcon contactIcon;             // every contact item's image
};

// The "Address book" page: the filtered contact list, the detail pages of the contact the list
// reported last, and the add, edit and delete commands. It sets the enabled state of every
// contact command, those that ContactCommands serves included.
class AddressBook : public QObject
{
    Q_OBJECT
public:
    // Column of the hidden stored index: the record's position in AddressList.
    static constexpr int StoredIndexColumn = ContactListModel::StoredIndexColumn;

    AddressBook(const AddressBookWidgets& widgets, PageCommands& commands, TAddressList& addressList,
                platform::Prompts& prompts, OnFirstUse<TEditAddressForm> editForm,
                OnFirstUse<TSelectDateForm> selectDateForm, const ShortDateFormat& dates, QObject* parent = nullptr);

    // Whether a contact with this first name is listed under the tab with this text.
    static bool passesFilter(const QString& tabText, const QString& firstName);

    void RefreshAddressList();
    void AlphabetTabSetClick();
    // Shows the contact at this position in AddressList on the detail pages; -1 for none.
    void lwAddressesChange(int index);
    void EnableAddressCommands(bool enabled);
    void lwAddressesDblClick();

    void AddAddressActionExecute();
    void EditAddressActionExecute();
    void DeleteAddressActionExecute();
    // The window's fields over rec; may warn of a birthday it can't read (rec's stays).
    TAddress ReadAddressForm(TAddress rec);

    // Lists and selects the contact at this position in AddressList, under "All" when the
    // letter shown would not list it.
    void showContact(int index);

    // The position in AddressList of the selected contact; -1 when none is selected.
    int selectedIndex() const;
    // The same, after showing "Have not selected contact" when nothing is selected.
    int requireSelection();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The commands that need a selected contact, in the order their enabled state is set.
    struct ContactActions
    {
        QAction* EditAddressAction;
        QAction* DeleteAddressAction;
        QAction* PersonHomePageAction;
        QAction* PersonWorkPageAction;
        QAction* SendEMailAction;
        QAction* NETMessageAction;
    };

    static void disableWhenEmpty(QAction* action, const QString& field);
    void setUpList();
    void fitColumns();
    void setUpAlphabet();
    // Selects the listed item of the record at this position in AddressList, if it is listed.
    void selectListed(int index);
    // Pushes the step that makes adds its list changes to; an undo or redo of it lists the
    // contacts again.
    void change(const QString& text, const std::function<void(QUndoCommand& step)>& makes);

    AddressBookWidgets m_widgets;
    const platform::ErrorBox& m_errors;
    ContactActions m_actions;
    TAddressList& m_addressList;
    QUndoStack& m_history;
    platform::Prompts& m_prompts;
    OnFirstUse<TEditAddressForm> m_editForm;
    ShortDateFormat m_dates;
    PersonPages* m_pages;
    ContactListModel* m_contacts;
};
