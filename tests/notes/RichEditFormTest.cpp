/*
 * Tests the note editor window alone, through the fixture's queued prompts: commands are triggered
 * by name or by keys and mouse events, then the recorded message boxes, file dialog captions,
 * folders and filters, the editor text, the window title and status panels are checked. The
 * helpers at the top read files back, run command-line PDF tools, send a file drop and find menu
 * items by caption. Many tests reuse the one fixture form across cases, so each case calls
 * FileNew, showForm and clears the prompt records before acting.
 */
#include "RichEditFormFixture.h"
#include "notes/IndentRuler.h"
#include "notes/PictureComboBox.h"
#include "tests/addressbook/QtPrinters.h"
#include "tests/support/FakeSettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace {

using Prompts = platform::Prompts;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Returns an empty string if the program does not finish within 30 seconds.
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Sends a drag-enter then a drop, both at (10, 10), carrying one local file URL; the drop is sent
// whether or not the enter was accepted.
void dropFile(QWidget* target, const QString& path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

} // namespace

using RichEditFormTest = RichEditFormFixture;

TEST_F(RichEditFormTest, EndsWithOkOnlyBySaveNoteOrByOkToTheCloseQuestion)
{
    struct Case
    {
        const char* name;
        bool typeFirst;
        std::function<void(TRichEditForm&)> close;
        std::optional<int> answer; // to "Save changes?"; none: no question expected
        int result;
    };
    // Exit asks even for an unchanged note; only "Save note" closes without a question.
    const Case cases[] = {
        {"Save note closes at once",
         true,
         [](TRichEditForm& f) { f.action("SaveAction")->trigger(); },
         {},
         QDialog::Accepted},
        {"Exit on an unchanged note asks; OK", false, [](TRichEditForm& f) { f.action("CloseAction")->trigger(); },
         Prompts::Ok, QDialog::Accepted},
        {"Exit, Cancel", true, [](TRichEditForm& f) { f.action("CloseAction")->trigger(); }, Prompts::Cancel,
         QDialog::Rejected},
        {"close box, OK", true, [](TRichEditForm& f) { f.close(); }, Prompts::Ok, QDialog::Accepted},
        {"close box, Cancel", true, [](TRichEditForm& f) { f.close(); }, Prompts::Cancel, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.messages.clear();
        // The one form is shared by all cases, so each starts from a cleared note.
        form.FileNew();
        showForm();
        if (c.typeFirst)
            type(QStringLiteral("words"));
        // An answer is queued only when the case expects the question.
        if (c.answer)
            prompts.messageAnswers = {*c.answer};
        c.close(form);
        // In every case the form ends hidden; only the result differs.
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), c.result);
        if (!c.answer) {
            EXPECT_TRUE(prompts.messages.empty());
            continue;
        }
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, "Save changes?");
        EXPECT_EQ(prompts.messages[0].caption, "Confirm!!!");
        EXPECT_EQ(prompts.messages[0].icon, Prompts::Icon::Information);
        EXPECT_EQ(prompts.messages[0].buttons, Prompts::Ok | Prompts::Cancel);
    }
}

TEST_F(RichEditFormTest, AskSaveChangesBeforeOpeningAFile)
{
    const QString opened = writeFile(QStringLiteral("opened.txt"), "Opened text");
    struct Case
    {
        int answer;
        QString text;
        bool closedWithOk;
    };
    // Yes saves the note the only way there is: the window closes with OK once the open is done.
    const Case cases[] = {
        {Prompts::Cancel, "draft", false}, {Prompts::No, "Opened text", false}, {Prompts::Yes, "Opened text", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        prompts.messages.clear();
        prompts.fileCaptions.clear();
        // Each case starts with a fresh "Untitled" note holding typed text, so the question always
        // comes.
        form.FileNew();
        showForm();
        type(QStringLiteral("draft"));
        prompts.messageAnswers = {c.answer};
        prompts.fileAnswers = {opened};

        form.action("OpenAction")->trigger();

        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, "Save changes \"Untitled\"?");
        EXPECT_EQ(prompts.messages[0].caption, "Confirm");
        EXPECT_EQ(prompts.messages[0].icon, Prompts::Icon::Question);
        EXPECT_EQ(prompts.messages[0].buttons, Prompts::Yes | Prompts::No | Prompts::Cancel);
        // Cancel stops before the file dialog; No and Yes both open the file.
        EXPECT_EQ(prompts.fileCaptions.size(), c.answer == Prompts::Cancel ? 0 : 1) << "Cancel abandons the open";
        EXPECT_EQ(text(), c.text);
        // Yes is the only case that closes the window, with an OK result.
        EXPECT_EQ(form.result() == QDialog::Accepted, c.closedWithOk);
        EXPECT_EQ(form.isVisible(), !c.closedWithOk);
    }

    // Unchanged text: nothing is asked; the question then names the file last opened.
    prompts.messages.clear();
    form.action("OpenAction")->trigger();
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(form.CurrentFileName(), opened);
    EXPECT_EQ(form.windowTitle(), "opened.txt - Edit note");
    EXPECT_FALSE(form.Editor()->isModified());
    // The Yes case hid the form, so it is shown again before typing.
    showForm();
    type(QStringLiteral("more"));
    prompts.messageAnswers = {Prompts::Cancel};
    form.FileOpen();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Save changes \"%1\"?").arg(opened));
}

TEST_F(RichEditFormTest, SaveInFileAsksBeforeOverwritingAndAlwaysWritesRichText)
{
    showForm();
    type(QStringLiteral("Saved words"));
    // An upper-case .TXT name must still receive rich text.
    const QString existing = writeFile(QStringLiteral("note.TXT"), "old");
    // No and Cancel leave the old file and the title; only Yes writes.
    for (int answer : {Prompts::No, Prompts::Cancel, Prompts::Yes}) {
        SCOPED_TRACE(answer);
        prompts.messages.clear();
        prompts.fileAnswers = {existing};
        prompts.messageAnswers = {answer};

        form.action("SaveAsAction")->trigger();

        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, "Press \"OK\" to overwrite " + existing);
        EXPECT_EQ(prompts.messages[0].caption, "Confirm");
        EXPECT_EQ(prompts.messages[0].icon, Prompts::Icon::Question);
        EXPECT_EQ(prompts.messages[0].buttons, Prompts::Yes | Prompts::No | Prompts::Cancel);
        if (answer != Prompts::Yes) {
            EXPECT_EQ(fileBytes(existing), "old");
            EXPECT_EQ(form.windowTitle(), "Untitled - Edit note");
        }
    }
    EXPECT_TRUE(fileBytes(existing).startsWith("{\\rtf")) << "rich text whatever the extension";
    EXPECT_EQ(form.windowTitle(), "note.TXT - Edit note");
    EXPECT_EQ(form.CurrentFileName(), existing);
    EXPECT_FALSE(form.Editor()->isModified());
    EXPECT_TRUE(form.isVisible()) << "saving in a file does not end the window";

    // A separate RichEdit reads the file back to check its text.
    RichEdit reread;
    reread.loadFromFile(existing);
    EXPECT_EQ(reread.toPlainText(), "Saved words");

    // A new name without an extension gets the default one and no question.
    prompts.messages.clear();
    // "fresh" has no extension.
    prompts.fileAnswers = {filePath(QStringLiteral("fresh"))};
    form.FileSaveAs();
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(fileBytes(filePath(QStringLiteral("fresh.rtf"))).startsWith("{\\rtf"));
    EXPECT_EQ(form.windowTitle(), "fresh.rtf - Edit note");
}

TEST_F(RichEditFormTest, FilesThatFailAreReportedAndLeaveTheText)
{
    showForm();
    type(QStringLiteral("kept"));
    // No lets the open go ahead without saving, so it then fails on the missing file.
    prompts.messageAnswers = {Prompts::No};
    prompts.fileAnswers = {filePath(QStringLiteral("missing.rtf"))};
    form.action("OpenAction")->trigger();
    ASSERT_EQ(prompts.messages.size(), 2u) << "the save question, then the error";
    EXPECT_EQ(prompts.messages[1].icon, Prompts::Icon::Error);
    EXPECT_TRUE(prompts.messages[1].text.contains("missing.rtf")) << prompts.messages[1].text.toStdString();
    EXPECT_EQ(text(), "kept");
    EXPECT_EQ(form.windowTitle(), "Untitled - Edit note");

    prompts.messages.clear();
    // The folder does not exist, so the write fails and the text stays modified.
    prompts.fileAnswers = {filePath(QStringLiteral("no-such-folder/note.rtf"))};
    form.action("SaveAsAction")->trigger();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, Prompts::Icon::Error);
    EXPECT_EQ(form.windowTitle(), "Untitled - Edit note");
    EXPECT_TRUE(form.Editor()->isModified());
}

TEST_F(RichEditFormTest, OpenAndDropReplaceTheText)
{
    const QString dropped = writeFile(QStringLiteral("dropped.txt"), "Dropped text");
    form.Editor()->setPlainText(QStringLiteral("before"));
    dropFile(form.Editor()->viewport(), dropped);
    EXPECT_EQ(text(), "before") << "files are accepted from the first showing on";

    // Both the text area's viewport and the ruler take dropped files.
    const std::pair<const char*, QWidget*> targets[] = {{"text area", form.Editor()->viewport()},
                                                        {"ruler", form.Ruler()}};
    for (const auto& [name, target] : targets) {
        SCOPED_TRACE(name);
        form.FileNew();
        showForm();
        type(QStringLiteral("typed"));
        prompts.messages.clear();
        // Cancel to the save question abandons the drop.
        prompts.messageAnswers = {Prompts::Cancel};
        dropFile(target, dropped);
        EXPECT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(text(), "typed") << "Cancel abandons the drop";

        // No drops without saving, replacing the text and the file name.
        prompts.messageAnswers = {Prompts::No};
        dropFile(target, dropped);
        EXPECT_EQ(text(), "Dropped text");
        EXPECT_EQ(form.windowTitle(), "dropped.txt - Edit note");
        EXPECT_EQ(form.CurrentFileName(), dropped);
        EXPECT_FALSE(form.Editor()->isModified());
        EXPECT_TRUE(form.isVisible());
    }

    // A .rtf file holding plain words still loads as their text.
    const QString opened = writeFile(QStringLiteral("opened.rtf"), "Opened text");
    prompts.fileAnswers = {opened};
    form.FileOpen();
    EXPECT_EQ(text(), "Opened text");
    EXPECT_EQ(form.windowTitle(), "opened.rtf - Edit note");
}

TEST_F(RichEditFormTest, CaretPanelFollowsTheCaretAndChangedShowsAtOnce)
{
    showForm();
    EXPECT_EQ(form.statusPanel(0), "Line:   1   Column:   1");
    EXPECT_EQ(form.statusPanel(1), "");
    type(QStringLiteral("abc\nde"));
    EXPECT_EQ(form.statusPanel(0), "Line:   2   Column:   3");
    EXPECT_EQ(form.statusPanel(1), "Changed");
    QTest::keyClick(form.Editor(), Qt::Key_Up);
    EXPECT_EQ(form.statusPanel(0), "Line:   1   Column:   3");
    // The remaining checks run with the form hidden.
    form.hide();

    // After one character of block 1, "de", the caret is at column 2.
    QTextCursor caret(form.Editor()->document()->findBlockByNumber(1));
    caret.movePosition(QTextCursor::NextCharacter);
    form.Editor()->setTextCursor(caret);
    EXPECT_EQ(form.statusPanel(0), "Line:   2   Column:   2");
    // Undoing all the way back returns the document to unmodified, which clears the panel.
    while (form.Editor()->canUndo())
        form.Editor()->undo();
    EXPECT_EQ(form.statusPanel(1), "") << "back to the text as it was";
    form.Editor()->redo();
    EXPECT_EQ(form.statusPanel(1), "Changed");

    form.FileNew();
    EXPECT_EQ(form.statusPanel(1), "");
    EXPECT_EQ(form.windowTitle(), "Untitled - Edit note");
    EXPECT_EQ(text(), "");
}

TEST_F(RichEditFormTest, CharacterFormatsGoToTheDefaultAttributesWhenNothingIsSelected)
{
    struct Case
    {
        const char* action;
        RichEdit::Style style;
    };
    // Default is the format given to text typed next, as against the selection.
    const RichEdit::Attributes Default = RichEdit::Attributes::Default;
    for (const Case& c : {Case{"BoldAction", RichEdit::Bold}, Case{"ItalicAction", RichEdit::Italic},
                          Case{"UnderlineAction", RichEdit::Underline}}) {
        SCOPED_TRACE(c.action);
        form.FileNew();
        showForm();
        type(QStringLiteral("ab"));
        // Refreshes the controls so the button starts unchecked.
        form.SelectionChange();
        ASSERT_FALSE(action(c.action)->isChecked());

        action(c.action)->trigger();
        EXPECT_TRUE(form.Editor()->style(Default).testFlag(c.style));
        type(QStringLiteral("c"));
        // QTextCursor::charFormat gives the format of the character before the position, so
        // positions 1 to 3 read "a", "b" and "c".
        const auto styledAt = [&](int position) {
            QTextCursor at(form.Editor()->document());
            at.setPosition(position);
            const QFont font = at.charFormat().font();
            return c.style == RichEdit::Bold     ? font.bold()
                   : c.style == RichEdit::Italic ? font.italic()
                                                 : font.underline();
        };
        QString styled;
        for (int position = 1; position <= 3; ++position)
            styled += styledAt(position) ? 'x' : '-';
        // Traced: "a" and "b" were typed before the format, "c" after it, giving "--x".
        EXPECT_EQ(styled, "--x") << "only the text typed afterwards";

        // With a selection the format goes to the selected text only.
        QTextCursor first(form.Editor()->document());
        // Anchor 0, position 1: the selection is the single "a".
        first.setPosition(1, QTextCursor::KeepAnchor);
        form.Editor()->setTextCursor(first);
        form.SelectionChange();
        action(c.action)->trigger();
        EXPECT_TRUE(form.Editor()->style(RichEdit::Attributes::Selection).testFlag(c.style));
        EXPECT_TRUE(styledAt(1));
        EXPECT_FALSE(styledAt(2));
    }
}

TEST_F(RichEditFormTest, SizeNameAndColourGoToTheDefaultAttributes)
{
    const RichEdit::Attributes Default = RichEdit::Attributes::Default;
    showForm();
    type(QStringLiteral("ab"));
    form.SelectionChange();
    form.FontSize()->setText(QStringLiteral("20"));
    EXPECT_EQ(form.Editor()->fontSize(Default), 20);

    // The up-down control's two tool buttons are taken as up first, then down.
    const QList<QToolButton*> arrows =
        form.findChild<QWidget*>(QStringLiteral("UpDown1"))->findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 2);
    // One up click: 20 becomes 21; the down click brings it back.
    QTest::mouseClick(arrows[0], Qt::LeftButton);
    EXPECT_EQ(form.FontSize()->text(), "21");
    EXPECT_EQ(form.Editor()->fontSize(Default), 21) << "the up-down control changes the size too";
    QTest::mouseClick(arrows[1], Qt::LeftButton);
    EXPECT_EQ(form.Editor()->fontSize(Default), 20);

    prompts.messages.clear();
    // A size that is not a number shows an error and leaves the size at 20.
    form.FontSize()->setText(QStringLiteral("2x"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "'2x' is not a valid integer value");
    EXPECT_EQ(form.Editor()->fontSize(Default), 20);

    // Checked only when there is a second font to switch to; the index chosen differs from the
    // current one.
    if (form.FontName()->count() > 1) {
        const int other = form.FontName()->itemText(0) == form.Editor()->fontName(Default) ? 1 : 0;
        form.FontName()->setCurrentIndex(other);
        EXPECT_EQ(form.Editor()->fontName(Default), form.FontName()->itemText(other));
    }

    prompts.colorAnswers = {QColor(0x12, 0x80, 0x40)};
    form.action("FontColorAction")->trigger();
    EXPECT_EQ(form.Editor()->color(Default), QColor(0x12, 0x80, 0x40));
    EXPECT_EQ(form.Editor()->fontSize(Default), 20) << "the font comes along with the colour";
    type(QStringLiteral("c"));
    QTextCursor typed(form.Editor()->document());
    // Position 3 reads "c", typed after the size and colour changes.
    typed.setPosition(3);
    EXPECT_EQ(typed.charFormat().fontPointSize(), 20);
    EXPECT_EQ(typed.charFormat().foreground().color(), QColor(0x12, 0x80, 0x40));
    typed.setPosition(1);
    // Position 1 reads "a", typed before the size change.
    EXPECT_NE(typed.charFormat().fontPointSize(), 20) << "text typed before keeps its size";

    // The font dialog answers with the current family at 14 points, italic.
    QFont chosen(form.Editor()->fontName(Default));
    chosen.setPointSize(14);
    chosen.setItalic(true);
    prompts.fontAnswers = {chosen};
    form.action("FontAction")->trigger();
    EXPECT_EQ(form.Editor()->fontSize(Default), 14);
    EXPECT_TRUE(form.Editor()->style(Default).testFlag(RichEdit::Italic));
    EXPECT_EQ(form.FontSize()->text(), "14") << "the controls follow the font dialog";
    EXPECT_TRUE(form.action("ItalicAction")->isChecked());
}

TEST_F(RichEditFormTest, RefreshShowsTheSelectionWithoutChangingIt)
{
    form.Editor()->setHtml(QStringLiteral("<p align=center><b style='font-size:18pt'>Heading</b></p><p>body</p>"));
    // Cleared so the check below shows the refresh changed nothing.
    form.Editor()->setModified(false);
    form.Editor()->selectAll();
    // The whole text is selected, yet the controls are expected to show the heading's bold,
    // centring and 18 points although the body is neither.
    form.SelectionChange();
    EXPECT_TRUE(action("BoldAction")->isChecked());
    EXPECT_TRUE(action("CenterAlign")->isChecked());
    EXPECT_FALSE(action("LeftAlign")->isChecked());
    EXPECT_EQ(form.FontSize()->text(), "18");
    EXPECT_FALSE(form.Editor()->isModified()) << "setting the controls applied nothing";

    // The caret goes to the end, inside the body paragraph.
    form.Editor()->moveCursor(QTextCursor::End);
    action("RightAlign")->trigger();
    action("ListAction")->trigger();
    EXPECT_EQ(form.Editor()->paragraphAlignment(), Qt::AlignRight);
    EXPECT_TRUE(form.Editor()->bullets());
    // Vertical flags are masked out; the heading keeps its centring.
    EXPECT_EQ(form.Editor()->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter)
        << "only the selected paragraph";
    action("ListAction")->trigger();
    EXPECT_FALSE(form.Editor()->bullets());
}

TEST_F(RichEditFormTest, EditCommandsAreAvailableAsTheTextAllows)
{
    showForm();
    form.Editor()->loadFromBytes("some text");
    // Refreshes the commands' enabled states after the load.
    form.ActionList2Update();
    EXPECT_FALSE(action("CutAction")->isEnabled());
    EXPECT_FALSE(action("CopyAction")->isEnabled());
    EXPECT_FALSE(action("UndoAction")->isEnabled()) << "a load leaves nothing to undo";

    form.Editor()->selectAll();
    EXPECT_TRUE(action("CutAction")->isEnabled());
    EXPECT_TRUE(action("CopyAction")->isEnabled());
    action("CopyAction")->trigger();
    EXPECT_TRUE(action("PasteAction")->isEnabled());
    // Cut empties the text; two pastes give it twice; one undo removes one paste.
    action("CutAction")->trigger();
    EXPECT_EQ(text(), "");
    EXPECT_TRUE(action("UndoAction")->isEnabled());
    action("PasteAction")->trigger();
    action("PasteAction")->trigger();
    EXPECT_EQ(text(), "some textsome text");
    action("UndoAction")->trigger();
    EXPECT_EQ(text(), "some text");

    // No refresh call follows, so Paste is expected to follow the clipboard by itself.
    QApplication::clipboard()->clear();
    EXPECT_FALSE(action("PasteAction")->isEnabled());
}

TEST_F(RichEditFormTest, CategoryListTakesEveryTreeNodeInTreeOrder)
{
    QTreeWidget tree;
    // A nested Garden and a second "Home" test order and duplicates.
    auto* home = new QTreeWidgetItem(&tree, {QStringLiteral("Home")});
    new QTreeWidgetItem(home, {QStringLiteral("Garden")});
    new QTreeWidgetItem(&tree, {QStringLiteral("Work")});
    new QTreeWidgetItem(&tree, {QStringLiteral("Home")});
    form.setCategoryTree(&tree);
    form.FillCategoryList();
    QStringList entries;
    for (int index = 0; index < form.cbCategory()->count(); ++index)
        entries << form.cbCategory()->itemText(index);
    // The list follows the tree depth first and keeps the duplicate.
    EXPECT_EQ(entries, QStringList({"Home", "Garden", "Work", "Home"}));

    form.selectCategory(QStringLiteral("wORK"));
    EXPECT_EQ(form.category(), "Work") << "the entry's own letter case";
    form.selectCategory(QStringLiteral("Gone"));
    EXPECT_EQ(form.category(), "Gone") << "a category no node carries is kept as an entry of its own";
    // An empty category leaves no current entry.
    form.selectCategory(QString());
    EXPECT_EQ(form.cbCategory()->currentIndex(), -1);

    form.setImageIndex(5);
    form.setCaption(QStringLiteral("Match report"));
    EXPECT_EQ(form.imageIndex(), 5);
    EXPECT_EQ(form.caption(), "Match report");
    // The picture combo offers seven entries.
    EXPECT_EQ(form.ImagesComboBox()->count(), 7);
}

TEST_F(RichEditFormTest, FontListHoldsEachTypefaceOnceSorted)
{
    // Qt names a family installed from two foundries once for each.
    EXPECT_EQ(TRichEditForm::typefaces({"Sans", "C059 [urw]", "bitstream", "C059 [UKWN]", "Mono [a b]", "Mono"}),
              QStringList({"bitstream", "C059", "Mono", "Sans"}));

    QStringList entries;
    for (int index = 0; index < form.FontName()->count(); ++index)
        entries << form.FontName()->itemText(index);
    // The expected list is the entries deduplicated and sorted case-blind, so equality means they
    // already were.
    QStringList expected = entries;
    expected.removeDuplicates();
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(entries, expected);
    for (const QString& family : QFontDatabase::families()) {
        // Private families are skipped; every other family must appear with its bracketed part
        // removed.
        if (!QFontDatabase::isPrivateFamily(family)) {
            const QString typeface = family.section(QStringLiteral(" ["), 0, 0);
            EXPECT_TRUE(entries.contains(typeface)) << family.toStdString();
        }
    }
    for (const QString& entry : entries)
        EXPECT_FALSE(entry.endsWith(QLatin1Char(']'))) << entry.toStdString();
}

TEST_F(RichEditFormTest, PrintsTheTextAsOneJobTitledWithTheFileName)
{
    form.Editor()->setPlainText(QStringLiteral("Printed note words"));
    // No print answer is queued, so this dialog is taken as cancelled and nothing is written.
    form.action("PrintAction")->trigger();
    EXPECT_EQ(prompts.printDialogs, 1);
    EXPECT_FALSE(QFileInfo::exists(prompts.pdf)) << "cancelled";

    prompts.printAnswers = {true};
    form.action("PrintAction")->trigger();
    const QString text = run(QStringLiteral("pdftotext"), {prompts.pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Printed note words"))) << text.toStdString();
    const QString info = run(QStringLiteral("pdfinfo"), {prompts.pdf});
    // pdfinfo must report the job title as the window's file name, "Untitled".
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title: +Untitled\n")))) << info.toStdString();
}

TEST_F(RichEditFormTest, CommandsCarryTheirCaptionsHintsAndKeys)
{
    struct Case
    {
        const char* name;
        const char* caption;
        const char* hint;
        const char* keys;
    };
    const Case cases[] = {
        {"NewAction", "Clear note", "Clear note text", "Ctrl+N"},
        {"OpenAction", "Open file", "Open existing file", "Ctrl+O"},
        {"SaveAction", "Save note", "Save note", "Ctrl+S"},
        {"SaveAsAction", "Save in file", "Save in file", ""},
        {"PrintAction", "Print", "Print note text", "Ctrl+P"},
        {"CloseAction", "Exit", "Exit without saving", "Alt+X"},
        {"UndoAction", "Undo", "Undo last action", "Ctrl+Z"},
        {"RedoAction", "Redo", "Redo last undone action", "Ctrl+Y"},
        {"CutAction", "Cut", "Cut to clipboard", "Ctrl+X"},
        {"CopyAction", "Copy", "Copy to clipboard", "Ctrl+C"},
        {"PasteAction", "Paste", "Paste from clipboard", "Ctrl+V"},
        {"FontAction", "Change font", "Change font", ""},
        {"BoldAction", "Bold", "Bold", "Ctrl+B"},
        {"ItalicAction", "Italic", "Italic", "Ctrl+I"},
        {"UnderlineAction", "Underline", "Underline", "Ctrl+U"},
        {"LeftAlign", "Align left", "Align left", ""},
        {"CenterAlign", "Align center", "Align center", ""},
        {"RightAlign", "Align right", "Align right", ""},
        {"ListAction", "List", "List", ""},
        {"FontColorAction", "Font color", "Font color", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* command = action(c.name);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->text(), c.caption);
        EXPECT_EQ(command->toolTip(), c.hint);
        // An empty key string gives an empty sequence, so commands listed without keys must have
        // none.
        EXPECT_EQ(command->shortcut(), QKeySequence(QString::fromLatin1(c.keys)));
    }
    showForm();
    for (const Case& c : cases) {
        // Only these three commands are expected without an icon once the form is shown.
        const bool pictured = QByteArray(c.name) != "SaveAsAction" && QByteArray(c.name) != "FontAction" &&
                              QByteArray(c.name) != "RedoAction";
        EXPECT_EQ(action(c.name)->icon().isNull(), !pictured) << c.name;
    }
    EXPECT_EQ(form.FontName()->toolTip(), "Сменить шрифт");
    EXPECT_EQ(form.FontSize()->toolTip(), "Размер шрифта");
    EXPECT_EQ(form.windowTitle(), "Untitled - Edit note");
    // A new note starts left-aligned.
    EXPECT_TRUE(action("LeftAlign")->isChecked());
}

namespace {

// The item of the window's menu bar with the caption, e.g. "&Style" and "A&lign center".
QAction* menuItem(const TRichEditForm& form, const QString& menu, const QString& caption)
{
    // Menu captions are compared exactly, with their mnemonic ampersands; nullptr is returned when
    // none matches.
    for (QAction* top : form.findChild<QMenuBar*>()->actions()) {
        if (top->text() != menu || !top->menu())
            continue;
        for (QAction* item : top->menu()->actions()) {
            if (item->text() == caption)
                return item;
        }
    }
    return nullptr;
}

} // namespace

TEST_F(RichEditFormTest, AlignmentCommandsAlignWithoutAnyMessage)
{
    struct Case
    {
        const char* action;
        const char* menuCaption;
        Qt::Alignment alignment;
    };
    // Each menu caption carries its own mnemonic letter.
    const Case cases[] = {{"CenterAlign", "A&lign center", Qt::AlignHCenter},
                          {"RightAlign", "Ali&gn right", Qt::AlignRight},
                          {"LeftAlign", "&Align left", Qt::AlignLeft}};
    showForm();
    type(QStringLiteral("words"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Each alignment is tried through its action and through its Style menu item.
        for (QAction* command : {action(c.action), menuItem(form, QStringLiteral("&Style"), c.menuCaption)}) {
            ASSERT_NE(command, nullptr);
            // A different alignment is set first so each command has something to change: right
            // before Align left, left before the others.
            form.Editor()->setAlignment(c.alignment == Qt::AlignLeft ? Qt::AlignRight : Qt::AlignLeft);
            command->trigger();
            // The streamed message is only built when the expectation fails, so front() is only
            // reached when a message was recorded.
            EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
            prompts.messages.clear();
            EXPECT_EQ(form.Editor()->paragraphAlignment(), c.alignment);
            EXPECT_TRUE(action(c.action)->isChecked());
        }
    }
    type(QStringLiteral("\nmore"));
    EXPECT_EQ(text(), "words\nmore") << "a Return typed after an alignment stays";
}

TEST_F(RichEditFormTest, FileDialogsListRichAndPlainTextFilesFromTheDataFolder)
{
    form.setFileFolder(folder.path());
    // Empty answers cancel both dialogs, which still record their filter and folder.
    prompts.fileAnswers = {QString(), QString()};
    form.action("OpenAction")->trigger();
    form.action("SaveAsAction")->trigger();
    ASSERT_EQ(prompts.fileFilters.size(), 2);
    EXPECT_EQ(prompts.fileFolders, QStringList({folder.path(), folder.path()}));
    for (const QString& filter : prompts.fileFilters) {
        // As the dialog reads it: the patterns of each entry are what it lists.
        QFileDialog dialog(nullptr, QString(), folder.path(), filter);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const QStringList entries = dialog.nameFilters();
        ASSERT_GE(entries.size(), 2) << filter.toStdString();
        const auto patterns = [&](int entry) {
            dialog.selectNameFilter(entries[entry]);
            return dialog.findChild<QFileSystemModel*>()->nameFilters();
        };
        for (const char* name : {"note.rtf", "NOTE.RTF"}) {
            // The first entry must take rich-text names in either case and not plain text; the
            // second takes .txt in either case.
            EXPECT_TRUE(QDir::match(patterns(0), QLatin1String(name))) << name;
            EXPECT_FALSE(QDir::match(patterns(0), QStringLiteral("note.txt")));
        }
        for (const char* name : {"note.txt", "NOTE.TXT"})
            EXPECT_TRUE(QDir::match(patterns(1), QLatin1String(name))) << name;
    }
}

TEST_F(RichEditFormTest, ControlsFollowTheTextUnderTheCaret)
{
    // The default font name before the load is what a new note must show again below.
    const QString plain = form.Editor()->fontName(RichEdit::Attributes::Default);
    // RTF sizes are in half points, so \fs36 gives the heading 18 points and \fs20 the body 10;
    // the heading is also centred, indented, bold and italic.
    form.Editor()->loadFromBytes("{\\rtf1\\ansi{\\fonttbl{\\f0 Serif;}{\\f1 Sans;}}"
                                 "\\pard\\qc\\li1440 {\\f0\\fs36\\b\\i Heading}\\par"
                                 "\\pard {\\f1\\fs20 body}\\par}");
    showForm();
    const struct
    {
        int paragraph;
        bool bold;
        QString size;
        const char* alignment;
        int firstMarker;
    } places[] = {{0, true, "18", "CenterAlign", 96 + 2}, {1, false, "10", "LeftAlign", 2}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.paragraph);
        QTextCursor caret(form.Editor()->document()->findBlockByNumber(place.paragraph));
        // After one character, so the caret is at column 2 of each paragraph.
        caret.movePosition(QTextCursor::NextCharacter);
        form.Editor()->setTextCursor(caret);
        EXPECT_EQ(action("BoldAction")->isChecked(), place.bold);
        // The heading is both bold and italic and the body neither, so one flag serves both
        // buttons.
        EXPECT_EQ(action("ItalicAction")->isChecked(), place.bold);
        EXPECT_EQ(form.FontSize()->text(), place.size);
        EXPECT_EQ(form.FontName()->currentText(), place.bold ? "Serif" : "Sans");
        EXPECT_TRUE(action(place.alignment)->isChecked());
        EXPECT_EQ(form.Ruler()->FirstInd()->x(), place.firstMarker);
        EXPECT_EQ(form.statusPanel(0), QStringLiteral("Line:   %1   Column:   2").arg(place.paragraph + 1));
    }
    // In the plain paragraph Bold adds bold, as its unchecked button says.
    QTest::keyClick(form.Editor(), Qt::Key_End);
    action("BoldAction")->trigger();
    EXPECT_TRUE(form.Editor()->style(RichEdit::Attributes::Default).testFlag(RichEdit::Bold));

    // A new note starts plain, and the controls say so.
    form.hide();
    // Empty bytes load as a new, blank note.
    form.Editor()->loadFromBytes(QByteArray());
    showForm();
    EXPECT_FALSE(action("BoldAction")->isChecked());
    EXPECT_FALSE(action("ItalicAction")->isChecked());
    EXPECT_TRUE(action("LeftAlign")->isChecked());
    EXPECT_EQ(form.FontName()->currentText(), plain);
    EXPECT_EQ(form.FontSize()->text(), QString::number(form.Editor()->fontSize(RichEdit::Attributes::Default)));
    EXPECT_EQ(form.Ruler()->FirstInd()->x(), 2);
}

TEST_F(RichEditFormTest, OpensAtTheDesignSizeAndCanBeResizedAndMaximised)
{
    showForm();
    EXPECT_EQ(form.size(), QSize(602, 364));
    // The note row's last field keeps clear of the window's edge, and takes the room it is given.
    const auto captionRight = [&] { return form.edCaption()->mapTo(&form, QPoint(form.edCaption()->width(), 0)).x(); };
    EXPECT_LE(captionRight(), form.width() - 4);
    const int designWidth = form.edCaption()->width();
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
    form.resize(1000, 700);
    // Waits until the resize has taken effect.
    QTRY_COMPARE(form.size(), QSize(1000, 700));
    EXPECT_EQ(form.Ruler()->width(), 1000);
    // The right marker must sit where RulerArithmetic places it for a 1000-pixel ruler.
    EXPECT_EQ(form.Ruler()->RightInd()->x(), RulerArithmetic::rightMarkerLeft(1000, 0)) << "the ruler follows";
    EXPECT_EQ(form.Ruler()->RulerLine()->width(), 1000 - 8);
    EXPECT_GT(form.Editor()->height(), 500);
    EXPECT_LE(captionRight(), form.width() - 4);
    EXPECT_GT(form.edCaption()->width(), designWidth);

    // Dropped on the wider ruler, the right marker reads its place there.
    QTest::mousePress(form.Ruler()->RightInd(), Qt::LeftButton, {}, QPoint(4, 5));
    QTest::mouseMove(form.Ruler()->RightInd(), QPoint(4 - 20, 5));
    QTest::mouseRelease(form.Ruler()->RightInd(), Qt::LeftButton, {}, QPoint(4, 5));
    EXPECT_EQ(form.Editor()->rightIndent(), 15);
}

TEST_F(RichEditFormTest, KeepsItsSizeBetweenRuns)
{
    testsupport::FakeSettings settings;
    // The settings are empty, so the form keeps its design size.
    form.keepSizeIn(settings);
    EXPECT_EQ(form.size(), QSize(602, 364)) << "nothing kept yet";
    showForm();
    form.resize(900, 650);
    // Saving the note stores the current size.
    form.action("SaveAction")->trigger();
    EXPECT_EQ(settings.values.value("NoteEditorWidth"), "900");
    EXPECT_EQ(settings.values.value("NoteEditorHeight"), "650");

    // Only the first pair is used as stored; a width that is not a number, a width too small or a
    // height too large falls back to the design size.
    const std::pair<std::pair<const char*, const char*>, QSize> cases[] = {
        {{"900", "650"}, QSize(900, 650)},
        {{"wide", "650"}, QSize(602, 364)},
        {{"10", "650"}, QSize(602, 364)},
        {{"900", "99999"}, QSize(602, 364)},
    };
    for (const auto& [stored, size] : cases) {
        SCOPED_TRACE(stored.first);
        settings.values = {{"NoteEditorWidth", stored.first}, {"NoteEditorHeight", stored.second}};
        // A fresh form for each case reads the stored values.
        TRichEditForm next(prompts, errors);
        next.keepSizeIn(settings);
        EXPECT_EQ(next.size(), size);
    }
}

TEST_F(RichEditFormTest, StyleKeysAndRedo)
{
    showForm();
    type(QStringLiteral("a"));
    const struct
    {
        Qt::Key key;
        RichEdit::Style style;
    } keys[] = {{Qt::Key_B, RichEdit::Bold}, {Qt::Key_I, RichEdit::Italic}, {Qt::Key_U, RichEdit::Underline}};
    for (const auto& k : keys) {
        // Each key turns its style on, and the same key again turns it off.
        QTest::keyClick(form.Editor(), k.key, Qt::ControlModifier);
        EXPECT_TRUE(form.Editor()->style(RichEdit::Attributes::Default).testFlag(k.style)) << k.key;
        QTest::keyClick(form.Editor(), k.key, Qt::ControlModifier);
        EXPECT_FALSE(form.Editor()->style(RichEdit::Attributes::Default).testFlag(k.style)) << k.key;
    }

    type(QStringLiteral("bc"));
    const QString typed = text();
    // Nothing is undone yet, so there is nothing to redo.
    EXPECT_FALSE(action("RedoAction")->isEnabled());
    action("UndoAction")->trigger();
    ASSERT_NE(text(), typed);
    EXPECT_TRUE(action("RedoAction")->isEnabled());
    // Ctrl+Y redoes the undone typing.
    QTest::keyClick(form.Editor(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(text(), typed);
    action("UndoAction")->trigger();
    // The Edit menu's Redo item must carry the same Ctrl+Y key and redo the same step.
    QAction* redoItem = menuItem(form, QStringLiteral("&Edit"), QStringLiteral("&Redo"));
    ASSERT_NE(redoItem, nullptr);
    EXPECT_EQ(redoItem->shortcut(), QKeySequence(QStringLiteral("Ctrl+Y")));
    redoItem->trigger();
    EXPECT_EQ(text(), typed);
}

TEST_F(RichEditFormTest, ClearNoteCanBeUndone)
{
    showForm();
    type(QStringLiteral("first\nsecond"));
    action("NewAction")->trigger();
    EXPECT_EQ(text(), "");
    EXPECT_EQ(form.statusPanel(1), "");
    // Clearing the note is one undo step: undo brings the two lines back and marks the note
    // changed again.
    ASSERT_TRUE(action("UndoAction")->isEnabled());
    action("UndoAction")->trigger();
    EXPECT_EQ(text(), "first\nsecond");
    EXPECT_EQ(form.statusPanel(1), "Changed");
}
