/*
 * Tests the search box over the main window's records. The fixture adds records of each kind after
 * start-up, and type() fills the field and waits for indexing to end. The tests drive the field by
 * Ctrl+F and Edit > Find, and read results as kind headings followed by matching rows. They open
 * each kind's row in its page, change a note and search again, and check how much height the
 * results panel takes beside the pages.
 */
#include "app/RecordSearch.h"
#include "stickers/StickerBoard.h"
#include "stickers/StickerPage.h"
#include "stickers/TSticker.h"
#include "tests/app/FormFixture.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// A main window with a few records of each kind, put in after its start.
class SearchFixture : public FormFixture
{
protected:
    // The records go in after start-up, so search must index data that changed after the window
    // was built. Waiting for the window to be active lets the focus checks see real focus.
    void SetUp() override
    {
        showStarted(*form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        OrganizerData& data = form->data();
        data.DayPlanList.append(appointment("Dentist", QDate(2026, 12, 13), QTime(9, 0)));
        data.DayPlanList.append(appointment("Lunch with Anna", QDate(2026, 12, 20), QTime(12, 30)));
        TAddress zoe;
        zoe.FirstName = QStringLiteral("Zoe");
        zoe.WorkEMail = QStringLiteral("zoe@example.org");
        data.AddressList.append(zoe);
        TAddress anna;
        anna.FirstName = QStringLiteral("Anna");
        // A last name with a diacritic, so a search typed in plain letters must still match it.
        anna.LastName = QString::fromUtf8("Kovač");
        data.AddressList.append(anna);
        data.NoteList.append({0, QStringLiteral("Shopping"), QStringLiteral("Home"), QByteArray("Bread")});
        // RTF in which a bold group splits "review" in two. The result row shows the plain text
        // joined, so the search reads the text without the RTF codes.
        data.NoteList.append({0, QStringLiteral("Meeting notes"), QStringLiteral("Work"),
                              QByteArray(R"({\rtf1\ansi Quarterly {\b revi}ew with Anna\par})")});
        // Stickers down the board, the last far out of sight.
        std::vector<StickerRecord> stickers(3);
        stickers[0].Caption = QStringLiteral("Ideas");
        stickers[1].Caption = QStringLiteral("Calls");
        stickers[2].Caption = QStringLiteral("Groceries");
        stickers[2].Text = QStringList{QStringLiteral("oat milk")};
        // Far below the board's visible part, so opening it must scroll.
        stickers[2].Top = 3000;
        w().stickerBoard->createStickers(stickers);
        // Two categories, so opening the work note must pick its category out of more than one.
        auto* work = new QTreeWidgetItem(QStringList{QStringLiteral("Work")});
        w().twNotesCategory->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("Home")}));
        w().twNotesCategory->addTopLevelItem(work);
        // The letter tab that hides Anna.
        w().AlphabetTabSet->setCurrentIndex(w().AlphabetTabSet->count() - 1);
    }

    // One-hour appointments, with the end at start + 3600 s. QTime::addSecs wraps past midnight,
    // so a 23:30 start would end at 00:30.
    static TDayPlan appointment(const char* caption, const QDate& day, const QTime& start)
    {
        TDayPlan plan;
        plan.Caption = QString::fromUtf8(caption);
        plan.StartDate = platform::TDateTime::fromDate(day);
        plan.StartTime = platform::TDateTime::fromTime(start);
        plan.EndTime = platform::TDateTime::fromTime(start.addSecs(3600));
        return plan;
    }

    const MainWidgets& w() const { return form->widgets(); }
    const search::SearchBox::Widgets& s() const { return form->recordSearch().widgets(); }

    // Reads column 0 of every result row, kind headings included.
    QStringList rows() const
    {
        QStringList texts;
        const QAbstractItemModel* model = s().lwSearchResults->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString();
        return texts;
    }

    // Types the words into the field and waits for every record to be indexed.
    void type(const QString& words)
    {
        s().edSearch->clear();
        QTest::keyClicks(s().edSearch, words);
        // Waits, five seconds by default, until the state line leaves NotReady. When it does,
        // every record has been indexed.
        EXPECT_TRUE(QTest::qWaitFor([this] { return s().lbSearchState->text() != search::SearchBox::NotReady; }))
            << "the index never got ready";
    }

    // Gives -1 when no row has the text; openRow's ASSERT_GE stops there.
    int rowOf(const QString& text) const { return int(rows().indexOf(text)); }
};

TEST_F(SearchFixture, CtrlFTypingAndEscapeGoBackWhereTheFocusWas)
{
    // Focus starts on the planner, so Escape has somewhere to go back to.
    ASSERT_EQ(QApplication::focusWidget(), w().PlannerEditor);
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), s().edSearch);
    EXPECT_EQ(s().edSearch->accessibleName(), "Search");
    EXPECT_EQ(s().lwSearchResults->accessibleName(), "Search results");

    type(QStringLiteral("ANNA"));
    EXPECT_TRUE(s().SearchPanel->isVisible());
    // The search ignores case. Each kind that matches gets its heading, then its rows. A contact's
    // row shows the full name, then the field that matched.
    EXPECT_EQ(rows(), (QStringList{"Appointments", QString::fromUtf8("12/20/2026 Lunch with Anna"), "Contacts",
                                   QString::fromUtf8("Anna Kovač \u2014 Anna"), "Notes",
                                   QString::fromUtf8("Meeting notes \u2014 Quarterly review with Anna")}));

    // Escape hides the panel, empties the field and gives focus back to the widget that had it
    // before Ctrl+F.
    QTest::keyClick(s().edSearch, Qt::Key_Escape);
    EXPECT_FALSE(s().SearchPanel->isVisible());
    EXPECT_TRUE(s().edSearch->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w().PlannerEditor);
}

TEST_F(SearchFixture, EditFindFocusesTheFieldAndNothingFoundSaysSo)
{
    QMenu* edit = form->menuBar()->findChild<QMenu*>("mnEdit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->title(), "&Edit");
    EXPECT_TRUE(edit->actions().contains(form->action("FindAction")));
    form->action("FindAction")->trigger();
    EXPECT_EQ(QApplication::focusWidget(), s().edSearch);
    type(QStringLiteral("zebra"));
    // With nothing found the state line says so, and not even a heading is listed.
    EXPECT_EQ(s().lbSearchState->text(), search::SearchBox::NothingFound);
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(SearchFixture, EnterOrADoubleClickOpensEachKindInItsPage)
{
    QTabWidget* pages = w().BodyControl;
    // row is the result row to open. -1 means it was not listed, and the assert stops the test.
    const auto openRow = [this](int row, bool doubleClick) {
        ASSERT_GE(row, 0);
        QListView* list = s().lwSearchResults;
        const QModelIndex at = list->model()->index(row, 0);
        list->setCurrentIndex(at);
        if (doubleClick) {
            const QPoint centre = list->visualRect(at).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
        } else {
            QTest::keyClick(list, Qt::Key_Return);
        }
    };

    type(QStringLiteral("lunch"));
    openRow(rowOf(QStringLiteral("12/20/2026 Lunch with Anna")), false);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(w().WelcomeMonthCalendar->selectedDate(), QDate(2026, 12, 20));
    // Row 15 is the 12:30 row, as the message says.
    EXPECT_EQ(w().PlannerEditor->currentRow(), 15) << "the 12:30 row";
    EXPECT_EQ(QApplication::focusWidget(), w().PlannerEditor);

    type(QString::fromUtf8("kovac"));
    openRow(rowOf(QString::fromUtf8("Anna Kovač \u2014 Kovač")), true);
    EXPECT_EQ(pages->currentIndex(), 1);
    // SetUp left the last letter tab in front, which did not list her, so opening her contact must
    // switch tabs.
    EXPECT_EQ(w().AlphabetTabSet->currentIndex(), 0) << "the letter shown did not list her";
    EXPECT_EQ(testsupport::selectedTexts(w().lwAddresses), QStringList{"Anna"});

    type(QStringLiteral("review"));
    openRow(rowOf(QStringLiteral("Meeting notes \u2014 Quarterly review with Anna")), false);
    EXPECT_EQ(pages->currentIndex(), 2);
    ASSERT_NE(w().twNotesCategory->currentItem(), nullptr);
    EXPECT_EQ(w().twNotesCategory->currentItem()->text(0), "Work");
    ASSERT_NE(w().lwNotes->currentItem(), nullptr);
    EXPECT_EQ(w().lwNotes->currentItem()->text(0), "Meeting notes");
    // The notes list is filtered to the opened note's category, so only the one note shows.
    EXPECT_EQ(w().lwNotes->topLevelItemCount(), 1) << "the notes of its category";

    type(QStringLiteral("oat"));
    openRow(rowOf(QStringLiteral("Groceries \u2014 oat milk")), false);
    EXPECT_EQ(pages->currentIndex(), 3);
    TSticker* groceries = w().stickerBoard->stickers()[2];
    // Scrolled, with the sticker's rectangle inside the viewport and focus on the sticker or
    // inside it.
    EXPECT_GT(w().scbSticker->verticalScrollBar()->value(), 0) << "the board scrolled to it";
    const QRect shown(groceries->mapTo(w().scbSticker->viewport(), QPoint(0, 0)), groceries->size());
    EXPECT_TRUE(w().scbSticker->viewport()->rect().intersects(shown));
    EXPECT_TRUE(groceries->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == groceries);
}

TEST_F(SearchFixture, AChangedNoteIsFoundByItsNewText)
{
    type(QStringLiteral("bread"));
    // Row 1, just under the "Notes" heading.
    EXPECT_EQ(rowOf(QStringLiteral("Shopping \u2014 Bread")), 1);
    // The note is copied, changed and put back with replace. The search must then index the new
    // text and drop the old.
    TNote changed = form->data().NoteList.at(0);
    changed.Content = QByteArray("Butter");
    form->data().NoteList.replace(0, changed);
    type(QStringLiteral("bread"));
    EXPECT_TRUE(rows().isEmpty());
    type(QStringLiteral("butter"));
    EXPECT_EQ(rows(), (QStringList{"Notes", "Shopping \u2014 Butter"}));
}

} // namespace

// A few results take only the room their rows need, so the page a result opens keeps the rest;
// many take a third of the height the panel shares with the pages, and scroll. A window too small
// for that (the first start's, not maximised) still shows a few rows above the pages' least height.
TEST_F(SearchFixture, TheResultsTakeTheRoomTheyNeedUpToAThird)
{
    // Forty more appointments matching "standup", spread over 28 days. They need more rows than a
    // third of the height can show.
    for (int day = 1; day <= 40; ++day)
        form->data().DayPlanList.append(appointment("Standup", QDate(2026, 11, day % 28 + 1), QTime(8, 0)));
    const QWidget* shared = s().SearchPanel->parentWidget();
    const QListView* list = s().lwSearchResults;
    enum class Height
    {
        Rows,
        Third,
        Least
    };
    struct Case
    {
        Qt::WindowState state;
        const char* words;
        Height height;
    };
    const Case cases[] = {{Qt::WindowMaximized, "anna", Height::Rows},
                          {Qt::WindowMaximized, "standup", Height::Third},
                          {Qt::WindowNoState, "standup", Height::Least}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        SCOPED_TRACE(c.state);
        form->setWindowState(c.state);
        type(QString::fromLatin1(c.words));
        // Lets the layout settle after the window state and the results change.
        QTest::qWait(20);
        const int rows = list->model()->rowCount();
        // The height all rows need: the first row's height times the rows, plus the frame above
        // and below.
        const int needed = rows * list->sizeHintForRow(0) + 2 * list->frameWidth();
        const int pages = w().BodyControl->height();
        switch (c.height) {
        case Height::Rows:
            // With few results, the list takes exactly the room its rows need, shows no scroll
            // bar, and the pages keep the rest less the layout's spacing.
            EXPECT_EQ(list->height(), needed);
            EXPECT_EQ(s().SearchPanel->height(), needed) << "the state line is hidden";
            EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
            EXPECT_GE(pages, shared->height() - needed - shared->layout()->spacing());
            break;
        case Height::Third:
            // A third by integer division: a shared height of 900 gives 300.
            EXPECT_EQ(s().SearchPanel->height(), shared->height() / 3);
            EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
            EXPECT_GE(pages, shared->height() * 2 / 3 - shared->layout()->spacing());
            break;
        case Height::Least:
            // The window is too small for two thirds to hold the pages. They keep their least
            // height, and the list still shows at least three rows and scrolls.
            EXPECT_GT(pages, shared->height() * 2 / 3) << "the pages need more than two thirds";
            EXPECT_EQ(pages, w().BodyControl->minimumSizeHint().height());
            EXPECT_GE(list->height(), 3 * list->sizeHintForRow(0));
            EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
            break;
        }
    }
}
