/*
 * Checks the undo history. Each kind of user change must become exactly one step whose undo and
 * redo bring the saved data back exactly. UndoFixture writes a small database and category file
 * before the form starts. saved() forces a save and reads the folder back as JSON together with
 * the category tree, so the states before and after a change can be compared. Each Change drives
 * the real commands and answers dialogs through queued modal answers. Further tests check that the
 * history ends with the run and that the Edit menu holds Undo and Redo on the standard keys.
 */
#include "addressbook/TEditAddressForm.h"
#include "model/JsonExport.h"
#include "model/OrganizerDatabase.h"
#include "notes/TRichEditForm.h"
#include "planner/PlannerRows.h"
#include "planner/TEditAppointmentForm.h"
#include "planner/TSelectDateTimeForm.h"
#include "stickers/StickerBoard.h"
#include "tests/app/FormFixture.h"
#include "tests/support/MouseDrag.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>

namespace {

// An appointment on the pinned clock's day at 9:00, a contact, a sticker and a note filed under
// a sub-category.
const QByteArray kDatabase = "<ORGANIZER>\r\n"
                             "<DAYPLAN>\r\n<CAPTION>Dentist</CAPTION>\r\n<START_DATE>12/13/2026</START_DATE>\r\n"
                             "<START_TIME>9:00:00 AM</START_TIME>\r\n<END_TIME>10:00:00 AM</END_TIME>\r\n"
                             "</DAYPLAN>\r\n"
                             "<CONTACT>\r\n<FIRSTNAME>Ann</FIRSTNAME>\r\n<CITY>Town</CITY>\r\n</CONTACT>\r\n"
                             "<STICKER>\r\n<CAPTION>Milk</CAPTION>\r\n<COLOR>clRed</COLOR>\r\n</STICKER>\r\n"
                             "<NOTE>\r\n<CAPTION>Recipe</CAPTION>\r\n<CATEGORY>Kitchen</CATEGORY>\r\n</NOTE>\r\n"
                             "</ORGANIZER>\r\n";
// A leading tab makes a name the child of the line above, so Kitchen sits under Home; saved()
// writes the tree back the same way.
const QByteArray kCategories = "Home\r\n\tKitchen\r\n";

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // An ASSERT in a void helper returns only from the helper, so the test goes on without the
    // file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What a save leaves: the folder's --export-json, and the category tree the close writes.
struct State
{
    QByteArray json;
    QStringList categories;
    bool operator==(const State&) const = default;
};

void PrintTo(const State& state, std::ostream* os)
{
    *os << state.json.toStdString() << " categories: " << state.categories.join(QLatin1Char('|')).toStdString();
}

// A window on a folder holding the records above.
class UndoFixture : public FormFixture
{
protected:
    UndoFixture()
    {
        writeFile(dir.filePath(QStringLiteral("Database.dat")), kDatabase);
        writeFile(dir.filePath(QStringLiteral("categories.dat")), kCategories);
    }

public:
    // For the table of changes below.
    using FormFixture::dir;
    using FormFixture::form;
    using FormFixture::prompts;

    State saved()
    {
        // Runs the timer handler and finishes the save, so the folder holds the current data
        // before it is read back.
        form->Timer1Timer();
        form->finishSaving();
        const ReadOnlyLoad load = ReadOnlyLoad::runForUser(dir.path(), clock.today());
        State state{JsonExport::toJson(load.contents), {}};
        // Each node gets one tab per ancestor, so Kitchen under Home becomes "\tKitchen", the same
        // form as categories.dat.
        for (QTreeWidgetItemIterator it(form->widgets().twNotesCategory); *it; ++it) {
            QString node = (*it)->text(0);
            for (const QTreeWidgetItem* parent = (*it)->parent(); parent; parent = parent->parent())
                node.prepend(QLatin1Char('\t'));
            state.categories << node;
        }
        return state;
    }

    void trigger(const char* name) { form->action(QLatin1String(name))->trigger(); }
    QString text(const char* name) { return form->action(QLatin1String(name))->text().remove(QLatin1Char('&')); }

    void selectRow(const QTime& start) { form->widgets().PlannerEditor->setCurrentCell(planner::rowOf(start), 1); }
    // The first listed item of a list or tree whose text is text.
    static void select(QAbstractItemView* list, const QString& text)
    {
        QAbstractItemModel& rows = *list->model();
        const QModelIndexList found =
            rows.match(rows.index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        list->setCurrentIndex(found.front());
        // Sets both the current index and a row selection on the same item.
        list->selectionModel()->select(found.front(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The sticker read from the file, clicked into on the "Stickers" page (design mode when design).
    void selectSticker(bool design)
    {
        form->widgets().BodyControl->setCurrentIndex(kStickersPage);
        if (design)
            trigger("acDesign");
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        const QPoint caption(40, 15);
        // The point is mapped from the board to the window because the click is sent to the window
        // handle, not to the board.
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, board()->mapTo(form.get(), caption));
    }
    StickerBoard* board() { return form->widgets().stickerBoard; }
    static constexpr int kStickersPage = 3;

    // Queues a modal answer that casts the shown dialog to Form, fills it and accepts; a
    // dynamic_cast on a reference throws std::bad_cast if a different dialog comes first.
    template <typename Form> void answer(std::function<void(Form&)> fill)
    {
        prompts.modalAnswers.push_back([fill](QDialog& dialog) {
            fill(dynamic_cast<Form&>(dialog));
            return QDialog::Accepted;
        });
    }
};

// One kind of change as the user makes it: the step's name in the Edit menu and the commands.
struct Change
{
    const char* step;
    std::function<void(UndoFixture&)> make;
};

class UndoHistory : public UndoFixture, public ::testing::WithParamInterface<Change>
{
};

// Each entry changes the data once; entries 0 and 10 are reused by the restart test below.
const Change kChanges[] = {
    {"Add appointment",
     [](UndoFixture& t) {
         t.selectRow(QTime(11, 0));
         t.answer<TEditAppointmentForm>([](auto& form) { form.edCaption()->setText(QStringLiteral("Call Bob")); });
         t.trigger("AddAppointmentAction");
     }},
    {"Edit appointment",
     [](UndoFixture& t) {
         t.selectRow(QTime(9, 0));
         t.answer<TEditAppointmentForm>([](auto& form) { form.edCaption()->setText(QStringLiteral("Dentist!")); });
         t.trigger("EditAppointmentAction");
     }},
    {"Delete appointment",
     [](UndoFixture& t) {
         t.selectRow(QTime(9, 0));
         t.trigger("DeleteAppointmentAction");
     }},
    {"Copy appointment",
     [](UndoFixture& t) {
         t.selectRow(QTime(9, 0));
         // Copies the 9:00 appointment to the next day, keeping its times.
         t.answer<TSelectDateTimeForm>([](auto& form) { form.fill({QDate(2026, 12, 14), QTime(9, 0), QTime(10, 0)}); });
         t.trigger("CopyToAction");
     }},
    {"Move appointment",
     [](UndoFixture& t) {
         t.selectRow(QTime(9, 0));
         t.answer<TSelectDateTimeForm>([](auto& form) {
             // Moves the appointment on the same day from 9:00 to 15:00.
             form.fill({QDate(2026, 12, 13), QTime(15, 0), QTime(16, 0)});
         });
         t.trigger("MoveToAction");
     }},
    {"Mark with color",
     [](UndoFixture& t) {
         t.selectRow(QTime(9, 0));
         t.trigger("SelectRedAction");
     }},
    {"Mark as completed",
     [](UndoFixture& t) {
         t.selectRow(QTime(9, 0));
         t.trigger("CompletedAction");
     }},
    {"Add person",
     [](UndoFixture& t) {
         TAddress bob;
         bob.FirstName = QStringLiteral("Bob");
         t.answer<TEditAddressForm>([bob](auto& form) { form.fill(bob); });
         t.trigger("AddAddressAction");
     }},
    {"Edit person",
     [](UndoFixture& t) {
         UndoFixture::select(t.form->widgets().lwAddresses, QStringLiteral("Ann"));
         TAddress anna;
         anna.FirstName = QStringLiteral("Anna");
         t.answer<TEditAddressForm>([anna](auto& form) { form.fill(anna); });
         t.trigger("EditAddressAction");
     }},
    {"Delete person",
     [](UndoFixture& t) {
         UndoFixture::select(t.form->widgets().lwAddresses, QStringLiteral("Ann"));
         t.trigger("DeleteAddressAction");
     }},
    {"Add note",
     [](UndoFixture& t) {
         t.answer<TRichEditForm>([](auto& form) { form.setCaption(QStringLiteral("Shopping")); });
         t.trigger("AddNoteAction");
     }},
    {"Edit note",
     [](UndoFixture& t) {
         UndoFixture::select(t.form->widgets().lwNotes, QStringLiteral("Recipe"));
         t.answer<TRichEditForm>([](auto& form) { form.setCaption(QStringLiteral("Soup")); });
         t.trigger("EditNoteAction");
     }},
    {"Delete note",
     [](UndoFixture& t) {
         UndoFixture::select(t.form->widgets().lwNotes, QStringLiteral("Recipe"));
         t.trigger("DeleteNoteAction");
     }},
    {"Add category",
     [](UndoFixture& t) {
         t.prompts.inputAnswers.push_back(QStringLiteral("Work"));
         t.trigger("acNotesCategoryAdd");
     }},
    {"Add sub-category",
     [](UndoFixture& t) {
         UndoFixture::select(t.form->widgets().twNotesCategory, QStringLiteral("Home"));
         t.prompts.inputAnswers.push_back(QStringLiteral("Garden"));
         t.trigger("acNoteCategoryAddSub");
     }},
    // The note filed under it follows the new name, and back.
    {"Edit category",
     [](UndoFixture& t) {
         UndoFixture::select(t.form->widgets().twNotesCategory, QStringLiteral("Kitchen"));
         t.prompts.inputAnswers.push_back(QStringLiteral("Cooking"));
         t.trigger("acNoteCategoryEdit");
     }},
    {"Delete category",
     [](UndoFixture& t) {
         UndoFixture::select(t.form->widgets().twNotesCategory, QStringLiteral("Home"));
         t.trigger("acNoteCategoryDelete");
     }},
    {"Add sticker",
     [](UndoFixture& t) {
         t.form->widgets().BodyControl->setCurrentIndex(UndoFixture::kStickersPage);
         t.trigger("acStickerAdd");
         // The click on the board after the command places the new sticker there.
         QTest::mouseClick(t.board(), Qt::LeftButton, {}, QPoint(300, 200));
     }},
    {"Delete sticker",
     [](UndoFixture& t) {
         t.selectSticker(false);
         t.trigger("acDeleteSticker");
     }},
    {"Sticker color",
     [](UndoFixture& t) {
         // Only the sticker is selected, so the colour from the queued answer is applied to it
         // alone.
         t.selectSticker(false);
         t.prompts.colorAnswers.push_back(QColor(0x40, 0x80, 0xC0));
         t.trigger("acStickerColor");
     }},
    // However many moves the pointer makes, a drag is one step.
    {"Move sticker",
     [](UndoFixture& t) {
         t.selectSticker(true);
         testsupport::drag(t.board(), {100, 80}, {150, 120});
     }},
    {"Resize sticker",
     [](UndoFixture& t) {
         t.selectSticker(true);
         testsupport::drag(t.board(), {201, 151}, {260, 190});
     }},
    // Two files at once are one import, and one step.
    {"Import",
     [](UndoFixture& t) {
         const QString calendar = t.dir.filePath(QStringLiteral("in.ics"));
         const QString contacts = t.dir.filePath(QStringLiteral("in.vcf"));
         writeFile(calendar, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART:20261214T100000\r\n"
                             "DTEND:20261214T110000\r\nSUMMARY:Review\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
         writeFile(contacts, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Stone;Bob;;;\r\nFN:Bob Stone\r\nEND:VCARD\r\n");
         t.form->openFiles({calendar, contacts});
     }},
};

} // namespace

// Each kind of change is one step: undone, the save holds what it held before; redone, what the
// change made; and so again, since the steps keep both sides.
TEST_P(UndoHistory, UndoAndRedoPutTheSavedDataBackExactly)
{
    const Change& change = GetParam();
    showStarted(*form);
    // A fresh form offers nothing to undo or redo.
    EXPECT_FALSE(form->action("UndoAction")->isEnabled());
    EXPECT_FALSE(form->action("RedoAction")->isEnabled());
    const State before = saved();

    change.make(*this);
    // The change must leave exactly one step, however many commands and events it used.
    ASSERT_EQ(form->history().count(), 1);
    const State after = saved();
    // Guards against a change that saves nothing, which would make the undo checks pass without
    // proving anything.
    ASSERT_NE(after, before) << "the change changed nothing";
    EXPECT_TRUE(form->action("UndoAction")->isEnabled());
    // The undo text names the step, taken from the Change's step string.
    EXPECT_EQ(text("UndoAction"), QStringLiteral("Undo ") + QLatin1String(change.step));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        trigger("UndoAction");
        EXPECT_EQ(saved(), before);
        // Undo leaves Undo disabled with its bare text, since the only step has moved to the redo
        // side.
        EXPECT_FALSE(form->action("UndoAction")->isEnabled());
        EXPECT_EQ(text("UndoAction"), QStringLiteral("Undo"));
        EXPECT_EQ(text("RedoAction"), QStringLiteral("Redo ") + QLatin1String(change.step));
        trigger("RedoAction");
        EXPECT_EQ(saved(), after);
        EXPECT_FALSE(form->action("RedoAction")->isEnabled());
    }
    // No error message was shown anywhere in the run, including the undo and redo rounds.
    for (const auto& message : prompts.messages)
        EXPECT_NE(message.icon, platform::Prompts::Icon::Error) << message.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryChange, UndoHistory, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             QString name = QLatin1String(info.param.step);
                             // Spaces and hyphens are removed, so "Add sub-category" becomes
                             // Addsubcategory.
                             return name.remove(QLatin1Char(' ')).remove(QLatin1Char('-')).toStdString();
                         });

// The history is the run's: after a save and a restart nothing is offered to undo, and the
// changes are all there, an undone one as undone.
TEST_F(UndoFixture, HistoryEndsWithTheRunAndNothingIsLost)
{
    showStarted(*form);
    kChanges[0].make(*this);  // add an appointment
    kChanges[10].make(*this); // add a note
    trigger("UndoAction");    // the note goes again
    // kept is taken after the undo, so the new appointment present and the note absent are what
    // the restart must show.
    const State kept = saved();
    form->close();
    // The form is closed and destroyed before a new one reads the same folder.
    form.reset();

    form = std::make_unique<TOrganizerForm>(clock, prompts, platform::DataFolder(dir.path()),
                                            std::make_unique<FakeTrayIcon>());
    showStarted(*form);
    EXPECT_EQ(form->history().count(), 0);
    EXPECT_FALSE(form->action("UndoAction")->isEnabled());
    EXPECT_FALSE(form->action("RedoAction")->isEnabled());
    EXPECT_EQ(text("UndoAction"), QStringLiteral("Undo"));
    EXPECT_EQ(saved(), kept);
    EXPECT_TRUE(kept.json.contains("Call Bob"));
    EXPECT_FALSE(kept.json.contains("Shopping"));
}

// Edit > Undo and Redo take the standard keys and stand in the Edit menu.
TEST_F(UndoFixture, EditMenuHoldsUndoAndRedoWithTheStandardKeys)
{
    auto* menu = form->menuBar()->findChild<QMenu*>(QStringLiteral("mnEdit"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("&Edit"));
    EXPECT_TRUE(menu->actions().contains(form->action("UndoAction")));
    EXPECT_TRUE(menu->actions().contains(form->action("RedoAction")));
    const QList<QKeySequence> undoKeys = form->action("UndoAction")->shortcuts();
    const QList<QKeySequence> redoKeys = form->action("RedoAction")->shortcuts();
    // Undo is checked for Ctrl+Z, Redo for both Ctrl+Shift+Z and Ctrl+Y.
    EXPECT_TRUE(undoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
    EXPECT_TRUE(redoKeys.contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    EXPECT_TRUE(redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));

    // Ctrl+Z from the planner grid takes a deletion back.
    showStarted(*form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    selectRow(QTime(9, 0));
    trigger("DeleteAppointmentAction");
    ASSERT_EQ(form->data().DayPlanList.count(), 0);
    // The key is sent to the grid, so Undo must be reachable by its shortcut while the grid has
    // focus.
    QTest::keyClick(form->widgets().PlannerEditor, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(form->data().DayPlanList.count(), 1);
    EXPECT_EQ(form->data().DayPlanList.at(0).Caption, QStringLiteral("Dentist"));
    // The restored appointment shows up in the grid's 9:00 row as well as in the data.
    EXPECT_EQ(form->widgets().PlannerEditor->item(planner::rowOf(QTime(9, 0)), 1)->text(), QStringLiteral("Dentist"));
}
