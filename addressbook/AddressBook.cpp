#include "addressbook/AddressBook.h"

#include "addressbook/PersonPages.h"
#include "addressbook/TEditAddressForm.h"
#include "controls/PageCommands.h"
#include "controls/RecordListView.h"
#include "model/DataChange.h"
#include "model/RecordChange.h"
#include "platform/ErrorBox.h"
#include "platform/Prompts.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QTabBar>
#include <QTreeView>
#include <algorithm>

using platform::Prompts;

AddressBook::AddressBook(const AddressBookWidgets& widgets, PageCommands& commands, TAddressList& addressList,
                         Prompts& prompts, OnFirstUse<TEditAddressForm> editForm,
                         OnFirstUse<TSelectDateForm> selectDateForm, const ShortDateFormat& dates, QObject* parent)
    : QObject(parent), m_widgets(widgets),
      m_errors(commands.errors()), m_actions{commands.serve(QStringLiteral("EditAddressAction"),
                                                            [this] { EditAddressActionExecute(); }),
                                             commands.serve(QStringLiteral("DeleteAddressAction"),
                                                            [this] { DeleteAddressActionExecute(); }),
                                             commands.action(QStringLiteral("PersonHomePageAction")),
                                             commands.action(QStringLiteral("PersonWorkPageAction")),
                                             commands.action(QStringLiteral("SendEMailAction")),
                                             commands.action(QStringLiteral("NETMessageAction"))},
      m_addressList(addressList), m_history(commands.history()), m_prompts(prompts), m_editForm(std::move(editForm)),
      m_dates(dates), m_pages(new PersonPages(*widgets.PersonPageControl, dates)),
      m_contacts(new ContactListModel(addressList, widgets.contactIcon, this))
{
    commands.serve(QStringLiteral("AddAddressAction"), [this] { AddAddressActionExecute(); });
    m_editForm.whenFirstUsed([selectDateForm](TEditAddressForm& form) { form.setSelectDateForm(selectDateForm); });
    setUpList();
    setUpAlphabet();
}

void AddressBook::setUpList()
{
    QTreeView* list = m_widgets.lwAddresses;
    list->setModel(m_contacts);
    RecordListView::setUp(list, StoredIndexColumn, RecordListView::Grid::Cells);

    QHeaderView* header = list->header();
    header->setSectionsClickable(false);
    header->setStretchLastSection(false);
    for (int column = 0; column < StoredIndexColumn; ++column)
        header->setSectionResizeMode(column, QHeaderView::Interactive);
    fitColumns();

    // The pages follow the row the user selects, never the current row the view sets by
    // itself when the keyboard comes back to a refilled list.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, list] {
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        if (!selected.isEmpty())
            m_errors.run([&] { lwAddressesChange(m_contacts->recordAt(selected.front().row())); });
    });
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
}

void AddressBook::setUpAlphabet()
{
    QTabBar* tabs = m_widgets.AlphabetTabSet;
    tabs->setObjectName(QStringLiteral("AlphabetTabSet"));
    tabs->addTab(QStringLiteral("All"));
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        tabs->addTab(QStringLiteral(" %1 ").arg(QLatin1Char(letter)));
    tabs->setCurrentIndex(0);
    connect(tabs, &QTabBar::currentChanged, this, [this] { m_errors.run([this] { AlphabetTabSetClick(); }); });
}

bool AddressBook::eventFilter(QObject* watched, QEvent* event)
{
    // A double click anywhere on the list edits, even on its empty part. The view does not see
    // it: after the edit its rows are rebuilt, and it would select whatever now lies under the mouse.
    if (watched == m_widgets.lwAddresses->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        m_errors.run([this] { lwAddressesDblClick(); });
        return true;
    }
    // Enter does what the double click does, Delete deletes the selected contact.
    if (watched == m_widgets.lwAddresses && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & ~Qt::KeypadModifier);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && plain) {
            m_errors.run([this] { lwAddressesDblClick(); });
            return true;
        }
        if (key->key() == Qt::Key_Delete && plain) {
            m_errors.run([this] { DeleteAddressActionExecute(); });
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool AddressBook::passesFilter(const QString& tabText, const QString& firstName)
{
    const QString letter = tabText.trimmed();
    if (letter == QLatin1String("All"))
        return true;
    // The first character, whole even when it lies outside the basic plane.
    const qsizetype length = !firstName.isEmpty() && firstName.front().isHighSurrogate() ? 2 : 1;
    return QLocale().toUpper(firstName.left(length)).trimmed() == letter;
}

void AddressBook::RefreshAddressList()
{
    const int tab = m_widgets.AlphabetTabSet->currentIndex();
    const QString tabText = tab <= 0 ? QStringLiteral("All") : m_widgets.AlphabetTabSet->tabText(tab);
    // A refill is no row change for the detail pages: the selection goes without a signal.
    m_contacts->refill([&tabText](const TAddress& rec) { return passesFilter(tabText, rec.FirstName); });
    fitColumns();
}

// Every column as wide as its widest value (a phone number or an address is never cut), and at
// least its designed width in the list's font, whatever the font's size. Measuring every row of a
// large list holds the window for long; in running text the width follows the number of
// characters closely, so the longest values of each column are the ones measured.
void AddressBook::fitColumns()
{
    constexpr int measuredPerColumn = 16;
    QTreeView* list = m_widgets.lwAddresses;
    QHeaderView* header = list->header();
    // The designed widths, in average characters of the designed font.
    constexpr int designed[StoredIndexColumn] = {27, 27, 20, 20, 18, 18};
    const int character = list->fontMetrics().averageCharWidth();
    for (int column = 0; column < StoredIndexColumn; ++column) {
        int width = std::max(designed[column] * character, header->sectionSizeHint(column));
        for (const int row : m_contacts->longestRows(column, measuredPerColumn))
            width = std::max(width, list->sizeHintForIndex(m_contacts->index(row, column)).width());
        header->resizeSection(column, width);
    }
}

void AddressBook::AlphabetTabSetClick()
{
    RefreshAddressList();
}

void AddressBook::lwAddressesChange(int index)
{
    if (index < 0) {
        EnableAddressCommands(false);
        return;
    }
    const TAddress& rec = m_addressList.at(index);
    EnableAddressCommands(true);
    disableWhenEmpty(m_actions.NETMessageAction, rec.NetAddr);
    disableWhenEmpty(m_actions.PersonHomePageAction, rec.WEB);
    disableWhenEmpty(m_actions.PersonWorkPageAction, rec.WorkSite);
    m_pages->show(rec);
}

void AddressBook::EnableAddressCommands(bool enabled)
{
    for (QAction* action : {m_actions.EditAddressAction, m_actions.DeleteAddressAction, m_actions.PersonHomePageAction,
                            m_actions.PersonWorkPageAction, m_actions.SendEMailAction, m_actions.NETMessageAction})
        action->setEnabled(enabled);
}

void AddressBook::disableWhenEmpty(QAction* action, const QString& field)
{
    if (field.isEmpty())
        action->setEnabled(false);
}

void AddressBook::lwAddressesDblClick()
{
    EditAddressActionExecute();
}

int AddressBook::selectedIndex() const
{
    const QModelIndexList selected = m_widgets.lwAddresses->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : m_contacts->recordAt(selected.front().row());
}

int AddressBook::requireSelection()
{
    const int index = selectedIndex();
    if (index < 0)
        m_prompts.messageBox(QStringLiteral("Have not selected contact"), QStringLiteral("Error"),
                             Prompts::Icon::Error);
    return index;
}

void AddressBook::AddAddressActionExecute()
{
    m_editForm->clear();
    if (m_prompts.showModal(*m_editForm) != QDialog::Accepted)
        return;
    change(QStringLiteral("Add person"), [&](QUndoCommand& step) {
        RecordChange<TAddress>::append(step, m_addressList, ReadAddressForm(TAddress()));
    });
    RefreshAddressList();
}

void AddressBook::EditAddressActionExecute()
{
    const int index = requireSelection();
    if (index < 0)
        return;
    // The record is found again after each wait: the window and the warning run other work.
    const TAddressList::Handle shown = m_addressList.handle(index);
    m_editForm->fill(m_addressList.at(index));
    if (m_prompts.showModal(*m_editForm) != QDialog::Accepted)
        return;
    int edited = -1;
    if (const int before = m_addressList.find(shown); before >= 0) {
        TAddress read = ReadAddressForm(m_addressList.at(before));
        if (const int at = m_addressList.find(shown); at >= 0) {
            change(QStringLiteral("Edit person"), [&](QUndoCommand& step) {
                RecordChange<TAddress>::replace(step, m_addressList, at, std::move(read));
            });
            edited = at;
        }
    }
    RefreshAddressList();
    // The edited contact stays the one the pages show and the commands act on.
    selectListed(edited);
}

void AddressBook::change(const QString& text, const std::function<void(QUndoCommand&)>& makes)
{
    pushStep(
        m_history, text, [this] { RefreshAddressList(); }, makes);
}

void AddressBook::showContact(int index)
{
    QTabBar* tabs = m_widgets.AlphabetTabSet;
    const int tab = tabs->currentIndex();
    if (tab > 0 && !passesFilter(tabs->tabText(tab), m_addressList.at(index).FirstName))
        tabs->setCurrentIndex(0); // the list is rebuilt under "All"
    selectListed(index);
}

void AddressBook::selectListed(int index)
{
    if (const int row = m_contacts->rowOf(index); row >= 0)
        m_widgets.lwAddresses->setCurrentIndex(m_contacts->index(row, 0));
}

void AddressBook::DeleteAddressActionExecute()
{
    const int index = requireSelection();
    if (index < 0)
        return;
    const TAddressList::Handle shown = m_addressList.handle(index);
    const QString text =
        QStringLiteral("Are you really want to delete the selected address: ") + m_addressList.at(index).FirstName;
    if (m_prompts.messageBox(text, QStringLiteral("Confirm!!!"), Prompts::Icon::Information,
                             Prompts::Ok | Prompts::Cancel) != Prompts::Ok)
        return;
    if (const int at = m_addressList.find(shown); at >= 0) {
        change(QStringLiteral("Delete person"),
               [&](QUndoCommand& step) { RecordChange<TAddress>::remove(step, m_addressList, at); });
    }
    RefreshAddressList();
}

TAddress AddressBook::ReadAddressForm(TAddress rec)
{
    m_editForm->readTextFields(rec);
    // An emptied input clears the birthday, as an empty one is shown for none.
    const QString birthday = m_editForm->birthdayText().trimmed();
    if (birthday.isEmpty()) {
        rec.Birthday = {};
    } else if (const std::optional<platform::TDateTime> date = m_dates.parse(birthday)) {
        rec.Birthday = *date;
    } else {
        m_prompts.messageBox(QStringLiteral("Birthday date have wrong format"), QStringLiteral("Warning!!!"),
                             Prompts::Icon::Information);
    }
    rec.Notes = m_editForm->notesLines();
    rec.Remind = m_editForm->remind();
    rec.Photo = m_editForm->photo();
    return rec;
}
