/*
 * Tests the address book page. The first test checks the tab-letter filter as a plain function;
 * the rest cover the list's columns, widths and rows, the detail pages, which commands are
 * enabled, and the add, edit and delete flows. Those flows run through scripted modal windows and
 * message answers. Each scripted answer is queued on prompts before the call that opens its
 * window, and prompts records each window and message that appeared. The tests can thus check both
 * the data and what the user was asked.
 */
#include "AddressBookFixture.h"
#include "addressbook/PictureBox.h"
#include "controls/ElidedLabel.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>

using platform::Prompts;
using platform::TDateTime;
using testsupport::cellText;
using testsupport::rowCount;
using testsupport::selectedTexts;

namespace {

// Only the first character counts, upper-cased and compared with the letter between the tab's
// spaces, while "All" passes everything. A leading space or bracket, an empty name, accented
// letters, ß and a letter outside the basic plane all match no letter tab.
TEST(AddressFilter, ComparesTheUpperCasedFirstCharacterWithTheTabLetter)
{
    const struct
    {
        const char* tab;
        QString firstName;
        bool listed;
    } cases[] = {
        {" B ", "bob", true},
        {" B ", "Bob", true},
        {" B ", " Bob", false},
        {" B ", "", false},
        {" A ", "Bob", false},
        {" E ", QStringLiteral("Émile"), false},
        {" E ", QStringLiteral("émile"), false},
        {" B ", "(Bob)", false},
        {"All", " Bob", true},
        {"All", "", true},
        {"All", QStringLiteral("Émile"), true},
        {"All", "7up", true},
        {" Z ", "z", true},
        {" S ", QStringLiteral("ß"), false},
        {" A ", QStringLiteral("\U0001D400"), false}, // a letter outside the basic plane
    };
    // Each failure names the tab and the first name, so the failing case can be found.
    for (const auto& c : cases)
        EXPECT_EQ(AddressBook::passesFilter(QLatin1String(c.tab), c.firstName), c.listed)
            << c.tab << " " << c.firstName.toStdString();
}

class AddressBookTest : public AddressBookFixture
{
};

TEST_F(AddressBookTest, ListHasItsColumnsTabsAndStartState)
{
    QStringList headers;
    // Six visible headings come first; the hidden StoredIndexColumn comes after them.
    for (int i = 0; i < 6; ++i)
        headers << list->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"First name", "Last name", "E-mail", "WEB address", "Home phone", "Mibile Phone"}));
    EXPECT_TRUE(list->isColumnHidden(AddressBook::StoredIndexColumn));
    EXPECT_FALSE(list->header()->sectionsClickable());
    EXPECT_EQ(list->header()->sectionResizeMode(3), QHeaderView::Interactive);
    // 27 tabs: "All", then one for each letter A to Z with a space on each side.
    ASSERT_EQ(tabs->count(), 27);
    EXPECT_EQ(tabs->tabText(0), "All");
    EXPECT_EQ(tabs->tabText(1), " A ");
    EXPECT_EQ(tabs->tabText(26), " Z ");
    EXPECT_EQ(tabs->currentIndex(), 0);
    QStringList pageCaptions;
    for (int i = 0; i < pages->count(); ++i)
        pageCaptions << pages->tabText(i);
    EXPECT_EQ(pageCaptions, (QStringList{"General", "WEB", "Work", "Notes", "Photo"}));
    window.show(); // the detail rows are made when the pages are first shown
    // Before any contact is shown, the label holds a single space rather than being empty.
    EXPECT_EQ(shown("lbFirstName"), " ");
    book->RefreshAddressList();
    EXPECT_EQ(rowCount(list), 0);
    // At the start, before any row change is reported, every action under the list's parent is
    // expected to be enabled.
    for (QAction* a : list->parentWidget()->findChildren<QAction*>())
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(AddressBookTest, ColumnsFitTheirValuesAndTheLettersFitAtEveryScale)
{
    add("Anna", "Smith", [](TAddress& a) {
        a.EMail1 = QStringLiteral("anna.smith@example-company.com");
        a.WEB = QStringLiteral("https://www.example-company.com/people/anna");
        a.HomePhone = QStringLiteral("(602) 555-8712");
        a.MobilePhone = QStringLiteral("+1 (602) 555-8713");
    });
    window.resize(700, 400);
    list->setGeometry(0, 0, 700, 300);
    // The strip as a plain tab bar lays it out at the usual size.
    QTabBar padded;
    for (int i = 0; i < tabs->count(); ++i)
        padded.addTab(tabs->tabText(i));
    // The plain bar's width is the baseline for the letter strip.
    const int usualStrip = padded.sizeHint().width();
    const QFont usual = list->font();
    // The limit is usualStrip times scale divided by 1.5: with a baseline of 300 it is 200 at
    // scale 1.0, 300 at 1.5 and 400 at 2.0.
    for (const double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        QFont font = usual;
        font.setPointSizeF(usual.pointSizeF() * scale);
        list->setFont(font);
        tabs->setFont(font);
        book->RefreshAddressList();
        const QFontMetrics metrics(font);
        // Every visible column must be at least as wide as both its cell text and its heading in
        // the scaled font.
        for (int column = 0; column < AddressBook::StoredIndexColumn; ++column) {
            const int needed =
                std::max(metrics.horizontalAdvance(cellText(list, 0, column)),
                         metrics.horizontalAdvance(list->model()->headerData(column, Qt::Horizontal).toString()));
            EXPECT_GE(list->header()->sectionSize(column), needed) << "column " << column;
        }
        // Larger letters need no more room than the padded ones at the usual size.
        EXPECT_LE(tabs->sizeHint().width(), usualStrip * scale / 1.5);
    }
}

// A large list: every contact is listed, and each column is as wide as its longest value, which
// stands far from the rows in sight and in a different row for each column.
TEST_F(AddressBookTest, EveryContactIsListedAndEachColumnFitsItsLongestValueWhereverItStands)
{
    // The long values sit at rows 1499, 1200, 700, 3, 900 and 1000, one per column in column
    // order, so longest[column].row is the row that holds that column's longest value.
    const int count = 1500;
    const struct
    {
        int row;
        std::function<void(TAddress&)> lengthen;
    } longest[] = {
        {1499, [](TAddress& a) { a.FirstName = QStringLiteral("Maximiliana-Konstantina Alexandrovna"); }},
        {1200, [](TAddress& a) { a.LastName = QStringLiteral("Featherstonehaugh-Cholmondeley-Marjoribanks"); }},
        {700, [](TAddress& a) { a.EMail1 = QStringLiteral("a.very.long.mailbox.name@subdomain.example-company.org"); }},
        {3, [](TAddress& a) { a.WEB = QStringLiteral("https://www.example-company.org/people/contacts/long-page"); }},
        {900, [](TAddress& a) { a.HomePhone = QStringLiteral("+44 (0) 20 7946 0958 extension 12345 or 12346"); }},
        {1000,
         [](TAddress& a) { a.MobilePhone = QStringLiteral("+1 (602) 555-8713 weekdays, +1 (602) 555-8714 else"); }},
    };
    for (int i = 0; i < count; ++i) {
        // Each contact is named N<i> and L<i>; the lambda lengthens a field only for the rows
        // listed above.
        add(QStringLiteral("N%1").arg(i), QStringLiteral("L%1").arg(i), [&](TAddress& a) {
            for (const auto& l : longest) {
                if (l.row == i)
                    l.lengthen(a);
            }
        });
    }
    list->setGeometry(0, 0, 700, 300);
    book->RefreshAddressList();

    ASSERT_EQ(rowCount(list), count);
    // The last row's hidden cell holds position 1499, so the rows are in list order and none were
    // dropped.
    EXPECT_EQ(cellText(list, count - 1, AddressBook::StoredIndexColumn), QString::number(count - 1));
    const QFontMetrics metrics(list->font());
    for (int column = 0; column < AddressBook::StoredIndexColumn; ++column) {
        const QString value = cellText(list, longest[column].row, column);
        EXPECT_GE(list->header()->sectionSize(column), metrics.horizontalAdvance(value)) << value.toStdString();
    }
}

// The contact list may change before the rows are refilled (an undo lists them again only after
// it changed the list): a row of a contact that is gone shows and selects nothing.
TEST_F(AddressBookTest, RowsOfContactsGoneBeforeTheRefillShowAndSelectNothing)
{
    add("Anna");
    add("Bob");
    book->RefreshAddressList();
    // Removed after the fill, so row 1 is still in the view but points past the end of the list.
    addressList.removeAt(1);
    EXPECT_EQ(cellText(list, 1, 0), "");
    EXPECT_EQ(cellText(list, 1, AddressBook::StoredIndexColumn), "");
    selectRow(1);
    // -1 means no contact.
    EXPECT_EQ(book->selectedIndex(), -1);
    book->RefreshAddressList();
    EXPECT_EQ(listedFirstNames(), QStringList{"Anna"});
}

TEST_F(AddressBookTest, LongValuesOnTheDetailPagesEndInAnEllipsisWithTheWholeAsTooltip)
{
    const QString longAddress = QStringLiteral("Apartment 4711, Long Street Name That Goes On And On 1234, Building C");
    add("Anna", [&](TAddress& a) { a.Address = longAddress; });
    book->RefreshAddressList();
    // Pages 260 wide are too narrow for the long address.
    pages->setGeometry(0, 0, 260, 300);
    window.resize(300, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    selectRow(0);
    // Lets the selection change and the layout reach the labels before they are read.
    QCoreApplication::processEvents();
    auto* address = pages->findChild<controls::ElidedLabel*>("lbAddress");
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->text(), longAddress);
    EXPECT_TRUE(address->isElided());
    EXPECT_EQ(address->toolTip(), longAddress);
    // The elided label must still end within the pages.
    EXPECT_LE(address->geometry().right(), pages->width());
    auto* name = pages->findChild<controls::ElidedLabel*>("lbFirstName");
    // A value that fits is shown whole and has no tooltip.
    EXPECT_FALSE(name->isElided());
    EXPECT_EQ(name->toolTip(), "");
}

TEST_F(AddressBookTest, TabsFilterTheListInAddressListOrder)
{
    // The names mix case, a leading space, an empty name and an accent; the filtered list keeps
    // the list's order.
    add("bob");
    add(" Bob");
    add("Anna");
    add("");
    add("Bob");
    add(QStringLiteral("Émile"));
    book->RefreshAddressList();
    EXPECT_EQ(listedFirstNames(), (QStringList{"bob", " Bob", "Anna", "", "Bob", QStringLiteral("Émile")}));
    selectTab(" B ");
    // " B " keeps the lower- and upper-case names but not the one with a leading space.
    EXPECT_EQ(listedFirstNames(), (QStringList{"bob", "Bob"}));
    // The hidden column carries each record's position in the list.
    EXPECT_EQ(cellText(list, 1, AddressBook::StoredIndexColumn), "4");
    selectTab(" E ");
    // The accented name is not listed under " E ".
    EXPECT_TRUE(listedFirstNames().isEmpty());
    selectTab("All");
    EXPECT_EQ(rowCount(list), 6);
}

TEST_F(AddressBookTest, ItemsCarryTheListedFields)
{
    add("Anna", "Smith", [](TAddress& rec) {
        rec.EMail1 = "anna@example.org";
        rec.WEB = "example.org";
        rec.HomePhone = "111";
        rec.MobilePhone = "222";
    });
    book->RefreshAddressList();
    QStringList texts;
    // The loop goes up to and including the hidden column, whose text "0" is the record's
    // position.
    for (int i = 0; i <= AddressBook::StoredIndexColumn; ++i)
        texts << cellText(list, 0, i);
    EXPECT_EQ(texts, (QStringList{"Anna", "Smith", "anna@example.org", "example.org", "111", "222", "0"}));
}

TEST_F(AddressBookTest, DetailPagesShowTheReportedContact)
{
    add("Anna", "Smith", [](TAddress& full) {
        full.NickName = "An";
        full.Birthday = TDateTime::fromDate(QDate(1980, 8, 21));
        full.City = "Town";
        full.Zip = "12345";
        full.EMail4 = "four@example.org";
        full.WEB = "example.org";
        full.NetAddr = "ANNA-PC";
        full.Company = "Firm";
        full.WorkSite = "firm.example";
        full.WorkEMail = "anna@firm.example";
        full.Notes = QStringList{"line 1", "line 2"};
        full.Photo = QImage(4, 3, QImage::Format_RGB32);
    });
    add("Bob");
    book->RefreshAddressList();

    selectRow(0);
    // The birthday shows in the pinned M/d/yyyy form.
    const std::pair<const char*, QString> expected[] = {
        {"lbFirstName", "Anna"},
        {"lbLastName", "Smith"},
        {"lbNickName", "An"},
        {"lbBirthday", "8/21/1980"},
        {"lbCity", "Town"},
        {"lbZip", "12345"},
        {"lbEMail4", "four@example.org"},
        {"lbWEB", "example.org"},
        {"lbNetAddr", "ANNA-PC"},
        {"lbCompany", "Firm"},
        {"lbWorkSite", "firm.example"},
        {"lbWorkEMail", "anna@firm.example"},
    };
    for (const auto& [label, text] : expected)
        EXPECT_EQ(shown(label), text) << label;
    EXPECT_EQ(pages->findChild<QPlainTextEdit*>("mmNotes")->toPlainText(), "line 1\nline 2");
    EXPECT_EQ(pages->findChild<PictureBox*>("imPhoto")->picture().size(), QSize(4, 3));

    // The second contact has none of the optional fields, so each label must be cleared rather
    // than keep the first contact's text.
    selectRow(1);
    EXPECT_EQ(shown("lbFirstName"), "Bob");
    EXPECT_EQ(shown("lbBirthday"), "");
    EXPECT_EQ(shown("lbWEB"), "");
    EXPECT_EQ(shown("lbWorkSite"), "");
    EXPECT_EQ(shown("lbNetAddr"), "");
    EXPECT_TRUE(pages->findChild<QPlainTextEdit*>("mmNotes")->toPlainText().isEmpty());
    EXPECT_TRUE(pages->findChild<PictureBox*>("imPhoto")->picture().isNull());
}

TEST_F(AddressBookTest, CommandsFollowTheShownContact)
{
    add("NoLinks");
    add("Linked", [](TAddress& linked) {
        linked.WEB = "example.org";
        linked.WorkSite = "firm.example";
        linked.NetAddr = "PC";
    });
    add("WebOnly", [](TAddress& webOnly) { webOnly.WEB = "example.org"; });
    book->RefreshAddressList();

    // The names are in the same order as each case's enabled flags.
    const char* names[] = {"EditAddressAction",    "DeleteAddressAction", "PersonHomePageAction",
                           "PersonWorkPageAction", "SendEMailAction",     "NETMessageAction"};
    // A contact without links can still be edited, deleted and mailed. The home page needs WEB,
    // the work page WorkSite and the net message NetAddr. Row -1 is reported directly and turns
    // all six off, while Add stays on in every case.
    const struct
    {
        int row;
        bool enabled[6];
    } cases[] = {
        {0, {true, true, false, false, true, false}},
        {1, {true, true, true, true, true, true}},
        {2, {true, true, true, false, true, false}},
        {-1, {false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        if (c.row < 0)
            book->lwAddressesChange(-1);
        else
            selectRow(c.row);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(action(names[i])->isEnabled(), c.enabled[i]) << "row " << c.row << " " << names[i];
        EXPECT_TRUE(action("AddAddressAction")->isEnabled());
    }
}

TEST_F(AddressBookTest, AddAppendsTheContactFromTheWindow)
{
    add("Anna");
    book->RefreshAddressList();
    // The handler runs when the edit window opens modally; it fills the window and answers OK.
    prompts.modalAnswers.push_back([](QDialog& form) {
        input(form, "edFirstName")->setText("Zoe");
        // The spaces around the last name are kept as typed.
        input(form, "edLastName")->setText(" Doe ");
        input(form, "edWorkProffession")->setText("Pilot");
        input(form, "edNetworkAddress")->setText("ZOE-PC");
        // A leap day in the pinned format is accepted.
        input(form, "edBirthday")->setText("2/29/2000");
        form.findChild<QCheckBox*>("cbRemindMe")->setChecked(true);
        form.findChild<QPlainTextEdit*>("mmNotes")->setPlainText("a\nb");
        return int(QDialog::Accepted);
    });
    book->AddAddressActionExecute();
    EXPECT_EQ(prompts.modalWindows, QStringList{"EditAddressForm"});
    ASSERT_EQ(addressList.count(), 2);
    const TAddress& rec = addressList.at(1);
    EXPECT_EQ(rec.FirstName, "Zoe");
    EXPECT_EQ(rec.LastName, " Doe ");
    EXPECT_EQ(rec.Profession, "Pilot");
    EXPECT_EQ(rec.NetAddr, "ZOE-PC");
    EXPECT_EQ(rec.Birthday, TDateTime::fromDate(QDate(2000, 2, 29)));
    EXPECT_TRUE(rec.Remind);
    EXPECT_EQ(rec.Notes, (QStringList{"a", "b"}));
    // With no picture chosen, Photo has no value rather than an empty image.
    EXPECT_FALSE(rec.Photo.has_value());
    EXPECT_EQ(listedFirstNames(), (QStringList{"Anna", "Zoe"}));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(AddressBookTest, AddStartsEmptyAndCancelChangesNothing)
{
    add("Anna", [](TAddress& anna) {
        anna.Photo = QImage(2, 2, QImage::Format_RGB32);
        anna.Notes = QStringList{"note"};
    });
    book->RefreshAddressList();
    selectRow(0);
    // An unchanged edit comes first, so the add window must open empty even though the last window
    // showed a photo and notes.
    prompts.modalAnswers.push_back([](QDialog&) { return int(QDialog::Accepted); }); // edit: OK unchanged
    book->EditAddressActionExecute();
    selectRow(0);
    bool emptyWindow = false;
    prompts.modalAnswers.push_back([&](QDialog& form) {
        emptyWindow = input(form, "edFirstName")->text().isEmpty() &&
                      form.findChild<PictureBox*>("imPhoto")->picture().isNull() &&
                      form.findChild<QPlainTextEdit*>("mmNotes")->toPlainText().isEmpty();
        return int(QDialog::Rejected);
    });
    book->AddAddressActionExecute();
    EXPECT_TRUE(emptyWindow);
    // Cancel appends nothing.
    EXPECT_EQ(addressList.count(), 1);
    // Not rebuilt: the selection is still there.
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(addressList.at(0).Photo.has_value());
}

TEST_F(AddressBookTest, EditAndDeleteWithoutSelectionSayWhy)
{
    add("Anna");
    book->RefreshAddressList();
    // No row is selected, so both commands show the error and open no window.
    book->EditAddressActionExecute();
    book->DeleteAddressActionExecute();
    ASSERT_EQ(prompts.messages.size(), 2u);
    for (const auto& message : prompts.messages) {
        EXPECT_EQ(message.text, "Have not selected contact");
        EXPECT_EQ(message.caption, "Error");
        EXPECT_EQ(message.icon, Prompts::Icon::Error);
    }
    EXPECT_TRUE(prompts.modalWindows.isEmpty());
    EXPECT_EQ(addressList.count(), 1);
}

TEST_F(AddressBookTest, EditFillsTheWindowAndTakesItBackOnOk)
{
    add("Anna", "Smith", [](TAddress& anna) {
        anna.Birthday = TDateTime::fromDate(QDate(1980, 8, 21));
        anna.Remind = true;
    });
    book->RefreshAddressList();
    selectRow(0);
    QStringList seen;
    prompts.modalAnswers.push_back([&](QDialog& form) {
        // The window opens with the contact's first name and its birthday in the pinned format.
        seen << input(form, "edFirstName")->text() << input(form, "edBirthday")->text();
        input(form, "edLastName")->setText("Jones");
        return int(QDialog::Rejected);
    });
    book->EditAddressActionExecute();
    EXPECT_EQ(seen, (QStringList{"Anna", "8/21/1980"}));
    // On Rejected the typed last name is thrown away.
    EXPECT_EQ(addressList.at(0).LastName, "Smith");

    selectRow(0);
    prompts.modalAnswers.push_back([](QDialog& form) {
        input(form, "edLastName")->setText("Jones");
        return int(QDialog::Accepted);
    });
    book->EditAddressActionExecute();
    EXPECT_EQ(addressList.at(0).LastName, "Jones");
    // Fields the window left untouched, such as Remind, survive OK.
    EXPECT_TRUE(addressList.at(0).Remind);
    EXPECT_EQ(cellText(list, 0, 1), "Jones");
}

TEST_F(AddressBookTest, FirstNameChangeMovesTheContactOutOfTheFilteredList)
{
    add("Anna");
    add("Alice");
    // Choosing the tab fills the list, so no refresh is needed before selecting.
    selectTab(" A ");
    selectRow(0);
    prompts.modalAnswers.push_back([](QDialog& form) {
        input(form, "edFirstName")->setText("Bob");
        return int(QDialog::Accepted);
    });
    book->EditAddressActionExecute();
    EXPECT_EQ(listedFirstNames(), QStringList{"Alice"});
    // The remaining row keeps hidden position 1, its place in the full list.
    EXPECT_EQ(cellText(list, 0, AddressBook::StoredIndexColumn), "1");
}

TEST_F(AddressBookTest, BirthdayInputWrongEmptiedOrPicked)
{
    const TDateTime old = TDateTime::fromDate(QDate(1980, 8, 21));
    add("Anna", [&](TAddress& anna) { anna.Birthday = old; });
    book->RefreshAddressList();

    selectRow(0);
    prompts.modalAnswers.push_back([](QDialog& form) {
        // Month 31 matches the pattern but is no valid date. The warning appears, the birthday
        // stays as it was, and the other fields, such as the city, are still saved.
        input(form, "edBirthday")->setText("31/31/1980");
        input(form, "edCity")->setText("Town");
        return int(QDialog::Accepted);
    });
    book->EditAddressActionExecute();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Birthday date have wrong format");
    EXPECT_EQ(prompts.messages[0].caption, "Warning!!!");
    EXPECT_EQ(prompts.messages[0].icon, Prompts::Icon::Information);
    EXPECT_EQ(addressList.at(0).Birthday, old);
    EXPECT_EQ(addressList.at(0).City, "Town");

    // The picker sets the input on OK and leaves it on Cancel.
    selectRow(0);
    QStringList afterPicks;
    // The three handlers are used in the order their windows open: first the edit window, then the
    // picker once for each click inside it.
    prompts.modalAnswers.push_back([&](QDialog& form) {
        auto* button = form.findChild<QAbstractButton*>("SelectDateButton");
        button->click();
        afterPicks << input(form, "edBirthday")->text();
        button->click();
        afterPicks << input(form, "edBirthday")->text();
        return int(QDialog::Accepted);
    });
    prompts.modalAnswers.push_back([](QDialog& picker) {
        picker.findChild<QCalendarWidget*>("MonthCalendar1")->setSelectedDate(QDate(1990, 1, 2));
        return int(QDialog::Accepted);
    });
    prompts.modalAnswers.push_back([](QDialog& picker) {
        picker.findChild<QCalendarWidget*>("MonthCalendar1")->setSelectedDate(QDate(2001, 1, 1));
        return int(QDialog::Rejected);
    });
    book->EditAddressActionExecute();
    // The first pick, answered OK, sets the input; the second, answered Cancel, leaves it.
    EXPECT_EQ(afterPicks, (QStringList{"1/2/1990", "1/2/1990"}));
    EXPECT_EQ(prompts.modalWindows,
              (QStringList{"EditAddressForm", "EditAddressForm", "SelectDateForm", "SelectDateForm"}));
    EXPECT_EQ(addressList.at(0).Birthday, TDateTime::fromDate(QDate(1990, 1, 2)));

    selectRow(0);
    prompts.modalAnswers.push_back([](QDialog& form) {
        // A cleared input saves a zero birthday.
        input(form, "edBirthday")->clear();
        return int(QDialog::Accepted);
    });
    book->EditAddressActionExecute();
    EXPECT_TRUE(addressList.at(0).Birthday.isZero());
}

TEST_F(AddressBookTest, DeleteAsksWithTheFirstNameAndKeepsThePages)
{
    add("Anna");
    // An empty first name, so the question for this contact ends right after the colon.
    add("");
    book->RefreshAddressList();
    selectRow(1);
    // Cancel keeps the contact.
    prompts.messageAnswers.push_back(Prompts::Cancel);
    book->DeleteAddressActionExecute();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Are you really want to delete the selected address: ");
    EXPECT_EQ(prompts.messages[0].caption, "Confirm!!!");
    EXPECT_EQ(prompts.messages[0].icon, Prompts::Icon::Information);
    EXPECT_EQ(prompts.messages[0].buttons, Prompts::Ok | Prompts::Cancel);
    EXPECT_EQ(addressList.count(), 2);

    selectRow(0);
    prompts.messageAnswers.push_back(Prompts::Ok);
    book->DeleteAddressActionExecute();
    EXPECT_EQ(prompts.messages[1].text, "Are you really want to delete the selected address: Anna");
    ASSERT_EQ(addressList.count(), 1);
    EXPECT_EQ(addressList.at(0).FirstName, "");
    // After row 0 is deleted, the remaining contact is at position 0.
    EXPECT_EQ(cellText(list, 0, AddressBook::StoredIndexColumn), "0");
    // The pages still show the deleted contact and Edit stays enabled, since no new row change was
    // reported.
    EXPECT_EQ(shown("lbFirstName"), "Anna");
    EXPECT_TRUE(action("EditAddressAction")->isEnabled());
    // The commands answer for the selection, which the rebuild removed.
    book->EditAddressActionExecute();
    EXPECT_EQ(prompts.messages.back().text, "Have not selected contact");
}

TEST_F(AddressBookTest, EditWindowOpensOnItsFirstPage)
{
    auto* pageControl = editForm.findChild<QTabWidget*>("EditAddressPageControl");
    ASSERT_NE(pageControl, nullptr);
    QStringList captions;
    for (int i = 0; i < pageControl->count(); ++i)
        captions << pageControl->tabText(i);
    EXPECT_EQ(captions, (QStringList{"General", "Address", "Internet", "Work", "Notes", "Photo"}));
    EXPECT_EQ(editForm.windowTitle(), "Edit address");
    EXPECT_EQ(selectDateForm.windowTitle(), "Select Date");
    // The last page is left current; showing the window must go back to the first.
    pageControl->setCurrentIndex(5);
    editForm.show();
    EXPECT_EQ(pageControl->currentIndex(), 0);
    editForm.hide();
}

TEST_F(AddressBookTest, RebuiltListHasNothingSelectedAndThePagesKeepTheLastReportedContact)
{
    // A second focus target, so the focus can leave the list and come back.
    auto* elsewhere = new QLineEdit(&window);
    list->setGeometry(0, 30, 500, 300);
    window.resize(800, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const auto editTo = [this](const char* firstName, const char* lastName) {
        prompts.modalAnswers.push_back([firstName, lastName](QDialog& form) {
            input(form, "edFirstName")->setText(QLatin1String(firstName));
            input(form, "edLastName")->setText(QLatin1String(lastName));
            return int(QDialog::Accepted);
        });
    };
    // Each change rebuilds or refilters the list. After each one nothing is selected, and the
    // pages keep the contact last shown.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"edit out of the filter", [&] { editTo("Zed", ""), book->EditAddressActionExecute(); }},
        {"delete", [&] { prompts.messageAnswers.push_back(Prompts::Ok), book->DeleteAddressActionExecute(); }},
        {"filter change", [&] { selectTab("All"); }},
        {"double-click edit out of the filter",
         [&] {
             editTo("Zed", "");
             // A double-click on row 1 opens the edit window like the Edit command, and the queued
             // editTo answers it.
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                                list->visualRect(list->model()->index(1, 0)).center());
         }},
    };
    for (const auto& [name, change] : changes) {
        // Each change starts from the same four contacts.
        while (addressList.count() > 0)
            addressList.removeAt(0);
        for (const char* firstName : {"Anna", "Alice", "Bob", "Amy"})
            add(QLatin1String(firstName));
        // Under " A " the three A names are listed, so row 1 is the second of them.
        selectTab(" A ");
        book->RefreshAddressList();
        selectRow(1);
        ASSERT_EQ(shown("lbFirstName"), "Alice") << name;

        change();
        EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty()) << name;
        EXPECT_EQ(shown("lbFirstName"), "Alice") << name;
        // The keyboard comes back to the list, as when a window closes over it.
        elsewhere->setFocus();
        // Returning focus to the list must not report a row again.
        list->setFocus(Qt::ActiveWindowFocusReason);
        EXPECT_EQ(shown("lbFirstName"), "Alice") << name << ": the pages follow only the user's choice";
        book->EditAddressActionExecute();
        ASSERT_FALSE(prompts.messages.empty());
        EXPECT_EQ(prompts.messages.back().text, "Have not selected contact") << name;
        book->DeleteAddressActionExecute();
        EXPECT_EQ(prompts.messages.back().text, "Have not selected contact") << name;
        // Only the delete removes a contact, leaving 3 of the 4.
        EXPECT_EQ(addressList.count(), QString::fromLatin1(name) == "delete" ? 3 : 4) << name;
        prompts.messages.clear();
    }
}

TEST_F(AddressBookTest, EditedContactStaysSelectedWithItsNewValues)
{
    for (const char* firstName : {"Anna", "Alice", "Bob"})
        add(QLatin1String(firstName));
    book->RefreshAddressList();
    selectRow(1);
    prompts.modalAnswers.push_back([](QDialog& form) {
        input(form, "edLastName")->setText("Jones");
        return int(QDialog::Accepted);
    });
    book->EditAddressActionExecute();
    // After the edit the same row stays selected, showing the new last name in column 1.
    EXPECT_EQ(selectedTexts(list, 1), QStringList{"Jones"});
    EXPECT_EQ(book->selectedIndex(), 1);
    EXPECT_EQ(shown("lbLastName"), "Jones");
    EXPECT_TRUE(action("SendEMailAction")->isEnabled());
    // The commands act on it without asking for a selection.
    prompts.modalAnswers.push_back([](QDialog&) { return int(QDialog::Rejected); });
    book->EditAddressActionExecute();
    // No messages at all: the Rejected answer gives none, and no message says the selection was
    // lost.
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(AddressBookTest, EnterInTheListEditsTheSelectedContact)
{
    add("Anna");
    add("Bob");
    book->RefreshAddressList();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    list->setFocus();
    selectRow(1);
    QString opened;
    prompts.modalAnswers.push_back([&opened](QDialog& form) {
        opened = input(form, "edFirstName")->text();
        return int(QDialog::Rejected);
    });
    // Return on the focused list opens the edit window for the selected second contact.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(opened, "Bob");
    EXPECT_EQ(prompts.modalWindows, QStringList{"EditAddressForm"});
}

} // namespace
