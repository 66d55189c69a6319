/*
 * Drives the notes page through its fixture: the category tree is read from and written to
 * categories.dat, commands are fired by action name, and queued answers in prompts replace the
 * input boxes, message boxes, the modal note editor and the print dialog. Each test queues its
 * answers before triggering a command, then checks the recorded captions and messages, the tree,
 * the listed note captions, the hidden stored-index column, the preview and the bytes on disk. The
 * editor is reached through modal answers that cast the dialog to TRichEditForm, as fillEditor
 * does. The tests expect SaveCategories to leave the file alone unless LoadCategories ran first
 * and could open it.
 */
#include "NotesPageFixture.h"
#include "platform/ErrorBox.h"
#include "tests/support/RecordChange.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>

namespace {

using platform::Prompts;

// The editor as the user leaves it: fields filled, then "Save note".
std::function<int(QDialog&)> fillEditor(const QString& caption, const QString& category, const QString& text,
                                        int imageIndex = 0)
{
    // The arguments are captured by value because the lambda only runs later, when the page opens
    // the editor modally. Returning Accepted acts as the user pressing "Save note".
    return [=](QDialog& dialog) {
        auto& form = static_cast<TRichEditForm&>(dialog);
        form.setCaption(caption);
        // findText matches exactly; a category missing from the list gives -1, which leaves the
        // combo with no current entry.
        form.cbCategory()->setCurrentIndex(form.cbCategory()->findText(category));
        form.setImageIndex(imageIndex);
        form.Editor()->setPlainText(text);
        return int(QDialog::Accepted);
    };
}

// ---- the category tree and its file

TEST_F(NotesPageFixture, HandMadeFileBuildsTheNestedTreeWithPicturesOnEveryNode)
{
    // The file mixes CR LF, LF alone and CR alone, and nests by tabs and by one leading blank: "
    // Kitchen" reads as level 1, so it lands under Home next to Garden, and "Work" after a bare CR
    // is level 0 again.
    writeFile("categories.dat", "Home\r\n\tGarden\r\n\t\tRoses\n Kitchen\rWork\r\n");
    page->LoadCategories();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* home = tree->topLevelItem(0);
    EXPECT_EQ(home->text(0), "Home");
    ASSERT_EQ(home->childCount(), 2);
    EXPECT_EQ(home->child(0)->text(0), "Garden");
    EXPECT_EQ(home->child(0)->child(0)->text(0), "Roses");
    EXPECT_EQ(home->child(1)->text(0), "Kitchen");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Work");
    // The iterator walks all five nodes depth first, nested ones included, so each must carry both
    // picture indexes.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        EXPECT_EQ((*it)->data(0, CategoryTree::ImageRole).toInt(), 34);
        EXPECT_EQ((*it)->data(0, CategoryTree::SelectedImageRole).toInt(), 35);
    }
    EXPECT_TRUE(prompts.messages.empty());

    // Written back in the program's own form: tabs and CR LF.
    page->SaveCategories();
    // The single blank before Kitchen comes back as a tab, and the LF-only and CR-only line ends
    // come back as CR LF.
    EXPECT_EQ(fileBytes("categories.dat"), QByteArray("Home\r\n\tGarden\r\n\t\tRoses\r\n\tKitchen\r\nWork\r\n"));
}

TEST_F(NotesPageFixture, MissingFileGivesAnEmptyTreeAndAnEmptyFileAtTheClose)
{
    // No file was written, so the load finds none and must neither fail nor report anything.
    page->LoadCategories();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(QFile::exists(file("categories.dat"))) << "nothing is written before the close";
    page->SaveCategories();
    // An empty tree is saved as a zero-byte file.
    EXPECT_EQ(fileBytes("categories.dat"), QByteArray());
}

TEST_F(NotesPageFixture, AddedCategoriesAreTopLevelInOrderAndComeBackAfterARestart)
{
    page->LoadCategories();
    addCategory("Home");
    QTreeWidgetItem* home = tree->topLevelItem(0);
    home->addChild(new QTreeWidgetItem(QStringList{"Garden"})); // nesting only comes from the file
    tree->setCurrentItem(home);
    // The answers cover a leading blank, a duplicate name, an empty name and two leading blanks; "
    // Shed" becomes "Shed", the second "Home" and "" are kept as nodes, and "  Deep" becomes
    // "Deep", giving five top-level nodes with the first Home.
    for (const char* name : {" Shed", "Home", "", "  Deep"}) {
        prompts.inputAnswers.push_back(QString::fromLatin1(name));
        trigger("acNotesCategoryAdd");
    }
    // An empty optional is a cancelled input box.
    prompts.inputAnswers.push_back(std::nullopt);
    trigger("acNotesCategoryAdd");
    // Six captions: the five triggers here plus the add made earlier for "Home".
    EXPECT_EQ(prompts.inputCaptions, QStringList(6, "New category"));
    EXPECT_EQ(tree->topLevelItemCount(), 5) << "a cancel adds nothing";
    // Home was made current before the adds, and none of the new nodes takes the selection from
    // it.
    EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>{home}) << "the new node is not selected";
    page->SaveCategories();
    // Leading blanks would read back as nesting, so they are not part of a name.
    EXPECT_EQ(fileBytes("categories.dat"), QByteArray("Home\r\n\tGarden\r\nShed\r\nHome\r\n\r\nDeep\r\n"));

    // The next start: the same tree.
    tree->clear();
    // The tree was cleared first, so what the new page shows can only come from the file.
    makePage();
    // The empty line written for the "" category must read back without an error.
    EXPECT_NO_THROW(page->LoadCategories());
    QStringList texts;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        texts << QString((*it)->parent() ? "  " : "") + (*it)->text(0);
    EXPECT_EQ(texts, QStringList({"Home", "  Garden", "Shed", "Home", "", "Deep"}));
}

TEST_F(NotesPageFixture, NestingErrorKeepsTheNodesReadAndTheFileAndTellsOnceWhereTheCopyIs)
{
    // Two leading blanks give "Garden" level 2 directly under a level-0 node, skipping a level;
    // the lines after it are well formed.
    const QByteArray bytes("Home\r\n  Garden\r\nWork\r\n\tDesk\r\n");
    writeFile("categories.dat", bytes);
    // The fixed clock makes the copy's name end in the set date and minute, as checked below.
    clock.set(QDateTime(QDate(2026, 12, 13), QTime(9, 30)));
    std::string message;
    // The load reports by throwing platform::OrganizerError; catching it lets the test go on to
    // check the tree and the files.
    try {
        page->LoadCategories();
    } catch (const platform::OrganizerError& error) {
        message = error.what();
    }
    const QString copy = file("categories.dat.damaged-20261213-0930");
    // The message must name the level and item, the line number and the copy's path in native
    // separators.
    EXPECT_NE(message.find("Invalid level (2) for item \"Garden\""), std::string::npos) << message;
    EXPECT_NE(message.find("Line 2 of"), std::string::npos) << message;
    EXPECT_NE(message.find(QDir::toNativeSeparators(copy).toStdString()), std::string::npos) << message;
    // Only Garden is dropped: Home stays, and Work is read with Desk as its child.
    ASSERT_EQ(tree->topLevelItemCount(), 2) << "the lines after the bad one are read";
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Work");
    ASSERT_EQ(tree->topLevelItem(1)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), "Desk");
    EXPECT_EQ(tree->topLevelItem(0)->data(0, CategoryTree::ImageRole).toInt(), 34);
    // The load changes nothing on disk but the byte-identical copy beside the file.
    EXPECT_EQ(fileBytes("categories.dat"), bytes);
    EXPECT_EQ(fileBytes("categories.dat.damaged-20261213-0930"), bytes);

    // The copy keeps what was not read; the close then writes the tree as usual.
    page->SaveCategories();
    // Garden never reached the tree, so the rewritten file lacks it; it survives only in the copy.
    EXPECT_EQ(fileBytes("categories.dat"), QByteArray("Home\r\nWork\r\n\tDesk\r\n"));
    EXPECT_EQ(fileBytes("categories.dat.damaged-20261213-0930"), bytes);
}

TEST_F(NotesPageFixture, TheFileIsLeftAsItWasWhenItWasNeverRead)
{
    const QByteArray bytes("Home\r\n\tGarden\r\n");
    writeFile("categories.dat", bytes);
    page->SaveCategories(); // the start-up stopped before the categories
    // No load ran, so the save leaves the bytes exactly as written.
    EXPECT_EQ(fileBytes("categories.dat"), bytes);
}

TEST_F(NotesPageFixture, AFileThatCannotBeReadIsReportedAndNotReplaced)
{
    // A folder named categories.dat makes the open fail although the path exists.
    ASSERT_TRUE(QDir(dir.path()).mkdir("categories.dat"));
    try {
        page->LoadCategories();
        // Reached only when no exception was thrown; ADD_FAILURE records the failure without
        // leaving the test.
        ADD_FAILURE() << "no error";
    } catch (const platform::OrganizerError& error) {
        EXPECT_TRUE(error.text().startsWith("Cannot open file")) << error.what();
    }
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    // A node added after the failed read must not make the save replace the unreadable path.
    addCategory("Home");
    EXPECT_NO_THROW(page->SaveCategories()) << "what could not be read is not written over";
    EXPECT_TRUE(QFileInfo(file("categories.dat")).isDir());
}

TEST_F(NotesPageFixture, RenameAndDeleteNeedASelectedNodeRenameMovesTheNotesDeleteAsks)
{
    page->LoadCategories();
    QTreeWidgetItem* home = addCategory("Home");
    addCategory("Garden", home);
    // One Ok for each of the two "Select category" error boxes.
    prompts.messageAnswers = {Prompts::Ok, Prompts::Ok};
    // No node is selected yet, so both commands show the error instead of asking for a name or a
    // confirmation.
    trigger("acNoteCategoryEdit");
    trigger("acNoteCategoryDelete");
    ASSERT_EQ(prompts.messages.size(), 2u);
    for (const auto& message : prompts.messages) {
        EXPECT_EQ(message.text, "Select category");
        EXPECT_EQ(message.caption, "Error");
        EXPECT_EQ(message.icon, Prompts::Icon::Error);
    }
    EXPECT_EQ(prompts.inputCaptions.size(), 2) << "only the two categories added";

    addNote("Tulips", "Home", "plant in autumn");
    addNote("Roses", "Garden", "prune in March");
    // "Work" has no node, so this note must be left out of the delete count below.
    addNote("Budget", "Work", "taxes");
    selectCategory(home);
    prompts.inputAnswers = {QStringLiteral("House")};
    trigger("acNoteCategoryEdit");
    EXPECT_EQ(home->text(0), "House");
    // notes.at(0) is Tulips, the note filed under Home.
    EXPECT_EQ(notes.at(0).Category, "House") << "the notes move with their category";
    EXPECT_EQ(listed(), QStringList{"Tulips"}) << "and are still listed under it";

    // Deleting asks first, naming the sub-categories and the notes filed under them all.
    prompts.messageAnswers = {Prompts::Cancel, Prompts::Ok};
    prompts.messages.clear();
    trigger("acNoteCategoryDelete");
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The counts trace as: one sub-category (Garden) and two notes, Tulips now under House and
    // Roses under Garden; Budget under Work is not counted.
    EXPECT_EQ(prompts.messages[0].text, "Do you really want to delete category - House, with its 1 sub-category?\n\n"
                                        "2 notes are filed under it. They keep their category and are listed by "
                                        "\"Show all\".");
    EXPECT_EQ(prompts.messages[0].caption, "Confirm!!!");
    EXPECT_EQ(prompts.messages[0].buttons, Prompts::Ok | Prompts::Cancel);
    EXPECT_EQ(tree->topLevelItemCount(), 1) << "Cancel keeps it";
    trigger("acNoteCategoryDelete");
    // Deleting removes the nodes only: all three notes stay, and Tulips still carries "House".
    EXPECT_EQ(tree->topLevelItemCount(), 0) << "with its sub-category";
    EXPECT_EQ(notes.count(), 3);
    EXPECT_EQ(notes.at(0).Category, "House");
}

TEST_F(NotesPageFixture, ARenameInPlaceTakesTheNotesAlongAndANameNeverStartsWithABlank)
{
    addNote("Tulips", "Home", "a");
    QTreeWidgetItem* home = addCategory("Home");
    selectCategory(home);
    home->setText(0, QStringLiteral("\t  House")); // as the in-place editor leaves it
    // The tab and blanks are stripped as the text is set, and the rename still reaches the note
    // filed under the old name.
    EXPECT_EQ(home->text(0), "House");
    EXPECT_EQ(notes.at(0).Category, "House");
    EXPECT_EQ(listed(), QStringList{"Tulips"});

    // The same stripping applies to a name given to a new node.
    addCategory(QStringLiteral("  Work"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Work");
}

TEST_F(NotesPageFixture, SubCategoriesAreAddedUnderTheSelectedNodeAndByDragging)
{
    page->LoadCategories();
    QTreeWidgetItem* home = addCategory("Home");
    QTreeWidgetItem* work = addCategory("Work");
    // One Ok for the "Select category" box, since no node is selected yet.
    prompts.messageAnswers = {Prompts::Ok};
    trigger("acNoteCategoryAddSub");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Select category");

    selectCategory(home);
    // "Garden" answers the first add; the empty optional cancels the second.
    prompts.inputAnswers = {QStringLiteral("Garden"), std::nullopt};
    trigger("acNoteCategoryAddSub");
    EXPECT_EQ(prompts.inputCaptions.last(), "New sub-category");
    ASSERT_EQ(home->childCount(), 1);
    EXPECT_EQ(home->child(0)->text(0), "Garden");
    // The parent is expanded so the new child is visible.
    EXPECT_TRUE(home->isExpanded());
    trigger("acNoteCategoryAddSub");
    EXPECT_EQ(home->childCount(), 1) << "a cancel adds nothing";

    // Dragged onto another node, a node becomes its child.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWindow* screen = window.windowHandle();
    // Item centres are in viewport coordinates and are mapped to window coordinates, where the
    // QTest events are delivered.
    const auto at = [&](QTreeWidgetItem* node) {
        return tree->viewport()->mapTo(&window, tree->visualItemRect(node).center());
    };
    const QPoint from = at(work);
    const QPoint to = at(home);
    QTest::mousePress(screen, Qt::LeftButton, {}, from);
    // Once a drag starts, QDrag::exec runs its own event loop and does not return until the drop,
    // so the final moves and the release are queued on a timer that fires inside that loop.
    QTimer::singleShot(50, [&] {
        QTest::mouseMove(screen, (from + to) / 2);
        QTest::mouseMove(screen, to);
        QTest::mouseRelease(screen, Qt::LeftButton, {}, to);
    });
    // Ten small moves from the pressed node take the mouse past the drag start distance.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(screen, from + (to - from) * step / 10);
    // Waits up to 2000 ms for Work to leave the top level.
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, 2000);
    ASSERT_EQ(home->childCount(), 2);
    // Work is appended after Garden as Home's second child.
    EXPECT_EQ(home->child(1)->text(0), "Work");
    page->SaveCategories();
    EXPECT_EQ(fileBytes("categories.dat"), QByteArray("Home\r\n\tGarden\r\n\tWork\r\n"));
}

TEST_F(NotesPageFixture, ANoteWhoseCategoryNoNodeCarriesKeepsItThroughTheEditor)
{
    // Only Home gets a node, so the note's "Garden" matches no tree entry.
    addNote("Tulips", "Garden", "a");
    addCategory("Home");
    trigger("ShowAllNotesAction");
    selectNote(0);
    QString shown;
    // The answer records the combo's text as the editor is shown, then accepts with no field
    // changed.
    prompts.modalAnswers.push_back([&](QDialog& dialog) {
        shown = static_cast<TRichEditForm&>(dialog).cbCategory()->currentText();
        return int(QDialog::Accepted);
    });
    trigger("EditNoteAction");
    EXPECT_EQ(shown, "Garden");
    EXPECT_EQ(notes.at(0).Category, "Garden") << "saving keeps the category";
}

TEST_F(NotesPageFixture, ANoteWithoutCaptionIsListedAsSuchGreyed)
{
    // A note with an empty caption is listed under a placeholder.
    addNote("", "Home", "a");
    addNote("Tulips", "Home", "b");
    trigger("ShowAllNotesAction");
    EXPECT_EQ(listed(), QStringList({"(no caption)", "Tulips"}));
    // The placeholder row is drawn in the palette's disabled text colour, unlike a normal row.
    EXPECT_NE(list->topLevelItem(0)->foreground(0).color(), list->topLevelItem(1)->foreground(0).color());
    EXPECT_EQ(list->topLevelItem(0)->foreground(0).color(), list->palette().color(QPalette::Disabled, QPalette::Text));
}

TEST_F(NotesPageFixture, RightClickKeepsTheSelectedNode)
{
    // Real clicks need the window exposed.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTreeWidgetItem* home = addCategory("Home");
    QTreeWidgetItem* work = addCategory("Work");
    selectCategory(home);
    // A right click on another node must not move the selection to it; a left click does.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualItemRect(work).center());
    EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>{home});
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(work).center());
    EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>{work});
}

// ---- the note list

TEST_F(NotesPageFixture, ANodeListsTheNotesOfExactlyItsText)
{
    // "HOME" differs from Home only in case, Garden is a child of Home, twin is a second node with
    // the same text and Travel has no notes.
    addNote("Tulips", "Home", "a");
    addNote("Budget", "Work", "b");
    addNote("Shouting", "HOME", "c");
    addNote("Roses", "Home", "d");
    addNote("Hedge", "Garden", "e");
    QTreeWidgetItem* home = addCategory("Home");
    QTreeWidgetItem* garden = addCategory("Garden", home);
    QTreeWidgetItem* twin = addCategory("Home");
    QTreeWidgetItem* empty = addCategory("Travel");

    const std::pair<QTreeWidgetItem*, QStringList> cases[] = {
        {home, {"Tulips", "Roses"}}, // not "HOME", not the child's note
        {garden, {"Hedge"}},         // never the parent's notes
        {twin, {"Tulips", "Roses"}}, // two nodes alike list the same notes
        {empty, {}},
    };
    for (const auto& [node, captions] : cases) {
        // A note is selected before each switch so that the empty preview afterwards shows the
        // switch cleared it.
        selectNote(0);
        selectCategory(node);
        EXPECT_EQ(listed(), captions) << node->text(0).toStdString();
        EXPECT_EQ(preview(), QString()) << "the preview waits for a note";
    }
    selectCategory(home);
    // The hidden column holds each row's position in notes: Tulips is 0 and Roses is 3.
    EXPECT_EQ(storedIndexes(), QStringList({"0", "3"}));
    EXPECT_TRUE(list->isColumnHidden(NotesPage::StoredIndexColumn));

    // Renamed, the node keeps its notes: they are filed under the new name.
    prompts.inputAnswers = {QStringLiteral("House")};
    trigger("acNoteCategoryEdit");
    // twin still reads "Home" while its former notes now carry "House", so it lists nothing.
    selectCategory(twin);
    EXPECT_EQ(listed(), QStringList());
    selectCategory(home);
    EXPECT_EQ(listed(), QStringList({"Tulips", "Roses"}));
}

TEST_F(NotesPageFixture, ShowAllListsEveryNoteAndClearsTheTreeSelection)
{
    addNote("Tulips", "Home", "a");
    addNote("Budget", "Work", "b");
    // An empty category must still be listed by Show all.
    addNote("Loose", "", "c");
    QTreeWidgetItem* home = addCategory("Home");
    selectCategory(home);
    selectNote(0);
    // The preview text confirms a note was shown before Show all.
    ASSERT_EQ(preview(), "a");
    trigger("ShowAllNotesAction");
    EXPECT_EQ(listed(), QStringList({"Tulips", "Budget", "Loose"}));
    // All notes in stored order, so each row's stored index equals its row.
    EXPECT_EQ(storedIndexes(), QStringList({"0", "1", "2"}));
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    EXPECT_EQ(preview(), QString());

    // Deleting the selected node shows what is then selected, or all notes.
    selectCategory(home);
    // With the only node deleted nothing is selected, so all notes are listed again.
    trigger("acNoteCategoryDelete");
    EXPECT_EQ(listed(), QStringList({"Tulips", "Budget", "Loose"}));
}

TEST_F(NotesPageFixture, FindListsNotesWhoseCaptionStartsWithTheTextInAnyCase)
{
    // Captions are chosen so that "Cashflow" contains "sh" but not at its start, and "S" is
    // shorter than the search text.
    addNote("Shopping list", "Home", "a");
    addNote("Cashflow", "Work", "b");
    addNote("SHOES", "", "c");
    addNote("shed", "Garden", "d");
    addNote("S", "", "e");
    QTreeWidgetItem* work = addCategory("Work");
    selectCategory(work);
    selectNote(0);

    // Tracing "sH": a case-blind prefix match keeps "Shopping list", "SHOES" and "shed"; "S" is
    // too short and "Cashflow" starts differently. The empty text matches all five.
    const std::pair<std::optional<QString>, QStringList> cases[] = {
        {QStringLiteral("sH"), {"Shopping list", "SHOES", "shed"}}, // not "Cashflow"
        {QStringLiteral("shoes"), {"SHOES"}},
        {QStringLiteral(""), {"Shopping list", "Cashflow", "SHOES", "shed", "S"}},
        {QStringLiteral("x"), {}},
    };
    for (const auto& [text, captions] : cases) {
        // Each case queues one answer for the "Find note" box.
        prompts.inputAnswers = {text};
        trigger("FindNoteAction");
        EXPECT_EQ(listed(), captions) << text->toStdString();
    }
    EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>{work}) << "the tree keeps its selection";
    EXPECT_EQ(preview(), "b") << "find leaves the preview";
    prompts.inputAnswers = {std::nullopt};
    trigger("FindNoteAction");
    // The list keeps what the "x" search left, which is empty.
    EXPECT_EQ(listed(), QStringList()) << "a cancel changes nothing";
    // The first caption belongs to the earlier category add; the five after it are the four finds
    // and the cancel.
    EXPECT_EQ(prompts.inputCaptions.mid(1), QStringList(5, "Find note"));
}

TEST_F(NotesPageFixture, AddedNoteTakesTheEditorsFieldsAndIsListedOnlyUnderItsCategory)
{
    QTreeWidgetItem* home = addCategory("Home");
    addCategory("Work");
    selectCategory(home);
    // The editor files the note under Work with picture 4, while Home is the selected node.
    prompts.modalAnswers = {fillEditor("Budget", "Work", "Q3 figures", 4)};
    trigger("AddNoteAction");
    // The modal window is recorded by name, so exactly one editor was shown.
    EXPECT_EQ(prompts.modalWindows, QStringList{"RichEditForm"});
    ASSERT_EQ(notes.count(), 1);
    EXPECT_EQ(notes.at(0).Caption, "Budget");
    EXPECT_EQ(notes.at(0).Category, "Work");
    EXPECT_EQ(notes.at(0).ImageIndex, 4);
    EXPECT_EQ(notes.at(0).Content, fileBytes("note.dat")) << "the text came through the scratch file";
    // The stored content is rich text, starting with the RTF header.
    EXPECT_TRUE(notes.at(0).Content.startsWith("{\\rtf"));
    EXPECT_EQ(listed(), QStringList()) << "stored, but not in Home";
    selectCategory(tree->topLevelItem(1));
    EXPECT_EQ(listed(), QStringList{"Budget"});

    // The editor opens empty each time, on the first category; a cancel adds nothing.
    editor.setCaption("left over");
    prompts.modalAnswers = {[](QDialog& dialog) {
        auto& form = static_cast<TRichEditForm&>(dialog);
        EXPECT_EQ(form.caption(), QString());
        // The first category in the list is Home, the first node.
        EXPECT_EQ(form.category(), "Home");
        EXPECT_EQ(form.imageIndex(), 0);
        EXPECT_EQ(form.Editor()->toPlainText(), QString());
        // Rejected acts as closing the editor without saving.
        return int(QDialog::Rejected);
    }};
    trigger("AddNoteAction");
    EXPECT_EQ(notes.count(), 1);
}

TEST_F(NotesPageFixture, EditChangesTheNoteOnlyOnOkAndAlwaysRebuildsTheList)
{
    // Picture indexes 1 and 2 let the editor check show which note it received.
    addNote("Tulips", "Home", "plant in autumn", 1);
    addNote("Roses", "Home", "prune in spring", 2);
    QTreeWidgetItem* home = addCategory("home"); // the editor matches the category in any case
    addCategory("Home");
    // The second node, "Home", lists both notes; row 1 is Roses.
    selectCategory(tree->topLevelItem(1));
    selectNote(1);
    ASSERT_TRUE(actions->action("EditNoteAction")->isEnabled());

    // The editor must show Roses' fields; the caption is changed and then thrown away by
    // rejecting.
    prompts.modalAnswers = {[](QDialog& dialog) {
        auto& form = static_cast<TRichEditForm&>(dialog);
        EXPECT_EQ(form.caption(), "Roses");
        EXPECT_EQ(form.category(), "home") << "the first entry equal in any case";
        EXPECT_EQ(form.imageIndex(), 2);
        EXPECT_EQ(form.Editor()->toPlainText(), "prune in spring");
        form.setCaption("changed");
        return int(QDialog::Rejected);
    }};
    trigger("EditNoteAction");
    // Rejected keeps the caption, yet the list is rebuilt, the selection and preview cleared and
    // the note commands disabled.
    EXPECT_EQ(notes.at(1).Caption, "Roses");
    EXPECT_EQ(listed(), QStringList({"Tulips", "Roses"}));
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(preview(), QString());
    EXPECT_FALSE(actions->action("EditNoteAction")->isEnabled());
    EXPECT_FALSE(actions->action("DeleteNoteAction")->isEnabled());

    selectNote(1);
    // Saving with "home" files the note under the first node's spelling.
    prompts.modalAnswers = {fillEditor("Climbing roses", "home", "prune in March", 3)};
    trigger("EditNoteAction");
    EXPECT_EQ(notes.count(), 2);
    EXPECT_EQ(notes.at(1).Caption, "Climbing roses");
    EXPECT_EQ(notes.at(1).Category, "home") << "the entry's own letter case";
    EXPECT_EQ(notes.at(1).ImageIndex, 3);
    // The selected node reads "Home", and Roses now carries "home", so only Tulips is listed
    // there.
    EXPECT_EQ(listed(), QStringList({"Tulips"})) << "rebuilt for the selected node";
    EXPECT_EQ(preview(), QString());
    selectCategory(home);
    // Under the "home" node, row 0 is the edited note, and its preview shows the new text.
    selectNote(0);
    EXPECT_EQ(preview(), "prune in March");
}

TEST_F(NotesPageFixture, CommandsWithoutASelectedNoteTellAndChangeNothing)
{
    addNote("Tulips", "Home", "a");
    trigger("ShowAllNotesAction");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Nothing is selected in the list, so each command must only report it.
    for (const char* name : {"EditNoteAction", "DeleteNoteAction", "PrintNoteAction"})
        trigger(name);
    // A double click below the last item, with nothing selected.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, list->viewport()->height() - 5));
    // Four error boxes: the three commands and the double click on empty space.
    ASSERT_EQ(prompts.messages.size(), 4u);
    for (const auto& message : prompts.messages) {
        EXPECT_EQ(message.text, "Have not selected note");
        EXPECT_EQ(message.caption, "Error");
        EXPECT_EQ(message.icon, Prompts::Icon::Error);
    }
    EXPECT_TRUE(prompts.modalWindows.isEmpty());
    EXPECT_EQ(prompts.printDialogs, 0);
    EXPECT_EQ(notes.count(), 1);

    // On an item the double click edits it; its first click has selected it.
    const QPoint item = list->visualItemRect(list->topLevelItem(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item);
    EXPECT_EQ(prompts.modalWindows, QStringList{"RichEditForm"});
}

TEST_F(NotesPageFixture, EnterOnANoteOpensItAsADoubleClickDoes)
{
    addNote("Tulips", "Home", "a");
    addNote("Roses", "Home", "b");
    trigger("ShowAllNotesAction");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    list->setFocus();
    // Keypad Enter carries the keypad modifier, as a real key event does.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        selectNote(1);
        // Cleared each round so the count shows that this key opened the editor.
        prompts.modalWindows.clear();
        QTest::keyClick(list, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(prompts.modalWindows, QStringList{"RichEditForm"});
        // The page opens the fixture's editor instance, so its caption shows which note it got.
        EXPECT_EQ(editor.caption(), "Roses");
    }
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(editor.fileFolder(), dir.path()) << "its file dialogs start in the data folder";
}

TEST_F(NotesPageFixture, DeletingTheSecondOfThreeKeepsEachRemainingNotesText)
{
    // Empty categories, so Show all lists all three.
    addNote("First", "", "one");
    addNote("Second", "", "two");
    addNote("Third", "", "three");
    trigger("ShowAllNotesAction");
    selectNote(1);
    // Cancel answers the first delete, Ok the second.
    prompts.messageAnswers = {Prompts::Cancel, Prompts::Ok};
    trigger("DeleteNoteAction");
    EXPECT_EQ(notes.count(), 3) << "cancelled";
    EXPECT_EQ(preview(), QString());
    selectNote(1);
    trigger("DeleteNoteAction");
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].caption, "Confirm!!!");
    EXPECT_EQ(prompts.messages[1].icon, Prompts::Icon::Information);
    EXPECT_EQ(prompts.messages[1].buttons, Prompts::Ok | Prompts::Cancel);
    // The confirmation ends with the note's caption.
    EXPECT_TRUE(prompts.messages[1].text.endsWith("Second")) << prompts.messages[1].text.toStdString();

    EXPECT_EQ(listed(), QStringList({"First", "Third"}));
    // After the delete the stored indexes are renumbered 0 and 1, matching the remaining
    // positions.
    EXPECT_EQ(storedIndexes(), QStringList({"0", "1"}));
    // Each remaining row must still show its own text, in the preview and in the editor, proving
    // the contents moved with the records.
    const std::pair<int, const char*> texts[] = {{0, "one"}, {1, "three"}};
    for (const auto& [row, text] : texts) {
        selectNote(row);
        EXPECT_EQ(preview(), text);
        prompts.modalAnswers = {[text](QDialog& dialog) {
            EXPECT_EQ(static_cast<TRichEditForm&>(dialog).Editor()->toPlainText(), text);
            return int(QDialog::Rejected);
        }};
        trigger("EditNoteAction");
    }
}

// Runs pdftotext with "-" so the text arrives on standard output; waits up to 30 seconds and
// returns what was read, which is empty when the tool cannot run.
QString pdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(NotesPageFixture, PrintSendsThePreviewedTextUnderTheCaption)
{
    addNote("Tulips", "", "plant in autumn");
    addNote("Roses", "", "prune in spring");
    trigger("ShowAllNotesAction");
    selectNote(1);
    // The first print dialog is cancelled, the second accepted; an accepted print is written to
    // prompts.pdf.
    prompts.printAnswers = {false, true};
    trigger("PrintNoteAction");
    EXPECT_FALSE(QFile::exists(prompts.pdf)) << "a cancelled dialog prints nothing";
    trigger("PrintNoteAction");
    const QString text = pdfText(prompts.pdf);
    EXPECT_TRUE(text.contains("prune in spring")) << text.toStdString();
    // Only the selected note's text may appear, not the other note's.
    EXPECT_FALSE(text.contains("autumn")) << text.toStdString();
}

TEST_F(NotesPageFixture, TheScratchFileHoldsTheNoteShownLast)
{
    addNote("Tulips", "", "plant in autumn");
    addNote("Roses", "", "prune in spring");
    trigger("ShowAllNotesAction");
    // Each selection rewrites note.dat with that note's stored content.
    for (int row : {0, 1}) {
        selectNote(row);
        EXPECT_EQ(fileBytes("note.dat"), notes.at(row).Content);
    }
    // Not RTF: a note written elsewhere as plain text is shown as plain text.
    testsupport::changeRecord(notes, 0, [&](auto& r) { r.Content = "just words"; });
    selectNote(0);
    EXPECT_EQ(fileBytes("note.dat"), QByteArray("just words"));
    EXPECT_EQ(preview(), "just words");
}

TEST_F(NotesPageFixture, AScratchFileThatCannotBeWrittenStopsThePreview)
{
    addNote("Tulips", "", "plant in autumn");
    trigger("ShowAllNotesAction");
    ASSERT_TRUE(QDir(dir.path()).mkdir("note.dat")); // a folder where the file should be
    selectNote(0);
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The error names the scratch file.
    EXPECT_TRUE(prompts.messages[0].text.contains("note.dat")) << prompts.messages[0].text.toStdString();
    EXPECT_EQ(preview(), QString());
    // With no preview shown, editing is disabled.
    EXPECT_FALSE(actions->action("EditNoteAction")->isEnabled());
}

} // namespace
