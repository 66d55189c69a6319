/*
 * Runs the Notes page. It lists the notes of TNoteList that pass a filter, shows the selected one
 * in the read-only preview, and opens the editor dialog to add or edit a note. Each list row keeps
 * the note's position in TNoteList in a second column, and storedIndex checks that position
 * against the current count before anyone uses it. Every change is pushed through change() as an
 * undo step whose undo or redo lists the notes again. Edit and Delete take a Handle before their
 * modal wait and look the note up again afterwards. Note text travels through the scratch file
 * unless keepFolderUnwritten was called.
 */
#include "notes/NotesPage.h"

#include "controls/PageCommands.h"
#include "controls/RecordListView.h"
#include "model/DataChange.h"
#include "model/RecordChange.h"
#include "notes/NoteIcons.h"
#include "notes/TRichEditForm.h"
#include "platform/ErrorBox.h"
#include "platform/FileReplacement.h"
#include "platform/Prompts.h"
#include "richtext/RichEdit.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPrinter>
#include <QTreeWidget>

using platform::OrganizerError;
using platform::Prompts;

// m_prompts and m_dataFolder are declared before m_categories, so they read services before it is
// moved into the category tree. Reordering those members would make them read a moved-from object.
NotesPage::NotesPage(const NotesPageWidgets& widgets, PageCommands& commands, TNoteList& noteList,
                     OnFirstUse<TRichEditForm> richEditForm, CategoryTree::Services services)
    : m_widgets(widgets), m_errors(commands.errors()), m_noteList(noteList), m_history(commands.history()),
      m_editor(std::move(richEditForm)), m_prompts(services.prompts), m_dataFolder(services.dataFolder),
      m_categories(widgets.twNotesCategory, m_history, std::move(services))
{
    // The icons are in image index order, so m_icons.value(note.ImageIndex) finds the note's
    // picture. An index outside the list gives an empty icon.
    for (const QPixmap& picture : NoteIcons::NotesImageList())
        m_icons << QIcon(picture);
    m_widgets.NoteRichView->setReadOnly(true);
    m_widgets.NoteRichView->setAccessibleName(QStringLiteral("Note text"));
    // The setup waits until the editor is first created. The lambda holds copies of the tree
    // pointer and the folder, not the page.
    m_editor.whenFirstUsed([tree = m_widgets.twNotesCategory, folder = m_dataFolder](TRichEditForm& editor) {
        editor.setCategoryTree(tree);
        editor.setFileFolder(folder);
    });
    setUpList();
    serveCommands(commands);
    m_categories.setNoteList(&m_noteList);
    connect(&m_categories, &CategoryTree::selectionChanged, this,
            [this](QTreeWidgetItem* node) { run([&] { twNotesCategoryChange(node); }); });
    connect(&m_categories, &CategoryTree::notesRefiled, this,
            [this] { run([this] { refreshForSelectedCategory(); }); });
}

void NotesPage::setUpList()
{
    QTreeWidget* list = m_widgets.lwNotes;
    list->setAccessibleName(QStringLiteral("Notes"));
    // Column 0 shows the caption and StoredIndexColumn holds the note's position as text.
    list->setColumnCount(StoredIndexColumn + 1);
    RecordListView::setUp(list, StoredIndexColumn, RecordListView::Grid::Rows);
    list->setHeaderHidden(true);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { run([this] { lwNotesChange(); }); });
    // A double click anywhere on the list edits, even on its empty part; so does Enter.
    list->viewport()->installEventFilter(this);
    // Key presses arrive at the list itself, not at its viewport, so the list gets its own filter
    // for Enter.
    list->installEventFilter(this);
}

void NotesPage::serveCommands(PageCommands& commands)
{
    // Each name must match a command name known to PageCommands, or that handler is never reached.
    const std::pair<const char*, std::function<void()>> handlers[] = {
        {"ShowAllNotesAction", [this] { ShowAllNotesActionExecute(); }},
        {"FindNoteAction", [this] { FindNoteActionExecute(); }},
        {"AddNoteAction", [this] { AddNoteActionExecute(); }},
        {"EditNoteAction", [this] { EditNoteActionExecute(); }},
        {"DeleteNoteAction", [this] { DeleteNoteActionExecute(); }},
        {"PrintNoteAction", [this] { PrintNoteActionExecute(); }},
        {"acNotesCategoryAdd", [this] { m_categories.acNotesCategoryAddExecute(); }},
        {"acNoteCategoryAddSub", [this] { m_categories.acNoteCategoryAddSubExecute(); }},
        {"acNoteCategoryEdit", [this] { m_categories.acNoteCategoryEditExecute(); }},
        {"acNoteCategoryDelete", [this] { m_categories.acNoteCategoryDeleteExecute(); }},
    };
    for (const auto& [name, handler] : handlers)
        commands.serve(QString::fromLatin1(name), handler);
    // Kept so that lwNotesChange can enable these two commands only while a note is selected.
    m_EditNoteAction = commands.action(QStringLiteral("EditNoteAction"));
    m_DeleteNoteAction = commands.action(QStringLiteral("DeleteNoteAction"));
}

void NotesPage::run(const std::function<void()>& handler)
{
    m_errors.run(handler);
}

bool NotesPage::eventFilter(QObject* watched, QEvent* event)
{
    // The double click is not consumed and still reaches the list's own handling.
    if (watched == m_widgets.lwNotes->viewport() && event->type() == QEvent::MouseButtonDblClick)
        run([this] { lwNotesDblClick(); });
    if (watched == m_widgets.lwNotes && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad Enter carries KeypadModifier, so that modifier is masked out. Return and keypad
        // Enter both edit, while Shift+Return and similar keys pass through.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            run([this] { lwNotesDblClick(); });
            // Consumed, so the list does not act on the key as well.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QString NotesPage::noteFileName() const
{
    return QDir(m_dataFolder).filePath(QStringLiteral("note.dat"));
}

void NotesPage::writeNoteFile(const QByteArray& content) const
{
    try {
        // A failed write is reported as an OrganizerError naming the file in the platform's path
        // form, with the cause added.
        platform::replaceFile(noteFileName(), content);
    } catch (const platform::FileWriteError& error) {
        throw OrganizerError(QStringLiteral("Cannot create file \"%1\". %2")
                                 .arg(QDir::toNativeSeparators(noteFileName()), error.cause()));
    }
}

void NotesPage::showNote(const QByteArray& content, RichEdit& edit) const
{
    // With an unwritable folder the bytes go straight into the control. Otherwise they are written
    // to note.dat and the control loads that file.
    if (m_folderReadOnly) {
        edit.loadFromBytes(content);
        return;
    }
    writeNoteFile(content);
    edit.loadFromFile(noteFileName());
}

QByteArray NotesPage::takeNote(const RichEdit& edit) const
{
    if (m_folderReadOnly)
        return edit.saveToBytes();
    // The reverse path: the control saves to note.dat and the page reads the bytes back, so a note
    // holds exactly what the file held.
    edit.saveToFile(noteFileName());
    return readNoteFile();
}

QByteArray NotesPage::readNoteFile() const
{
    QFile file(noteFileName());
    if (!file.open(QIODevice::ReadOnly))
        throw OrganizerError(QStringLiteral("Cannot open file \"%1\". %2")
                                 .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    QByteArray content = file.readAll();
    // readAll returns whatever it got even when reading fails, so the error is checked separately.
    if (file.error() != QFileDevice::NoError)
        throw OrganizerError(QStringLiteral("Cannot read file \"%1\". %2")
                                 .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    return content;
}

void NotesPage::fillList(const std::function<bool(const TNote&)>& passes)
{
    QTreeWidget* list = m_widgets.lwNotes;
    // One batch: the list repaints once, and the rebuild is no selection change of its own.
    const QSignalBlocker quiet(list);
    // Painting is held back while every row is replaced, and turned on again only after all rows
    // are added.
    list->setUpdatesEnabled(false);
    list->clear();
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < m_noteList.count(); ++i) {
        const TNote& note = m_noteList.at(i);
        if (!passes(note))
            continue;
        // The stored index is the note's position at the time of filling. Any change to TNoteList
        // makes it stale until the list is filled again, which is why every change relists.
        auto* item = new QTreeWidgetItem(QStringList{note.Caption, QString::number(i)});
        item->setIcon(0, m_icons.value(note.ImageIndex));
        if (note.Caption.isEmpty()) {
            // A row must say what it is; greyed, so it is not taken for a caption.
            item->setText(0, NoCaption);
            // The disabled text colour of the list's own palette.
            item->setForeground(0, list->palette().brush(QPalette::Disabled, QPalette::Text));
        }
        items.append(item);
    }
    list->addTopLevelItems(items);
    list->setUpdatesEnabled(true);
}

void NotesPage::twNotesCategoryChange(QTreeWidgetItem* node)
{
    // The preview is cleared because the relisted rows have no selection.
    m_widgets.NoteRichView->clear();
    // No selected node means all notes are shown.
    if (!node) {
        ShowAllNotesActionExecute();
        return;
    }
    const QString category = node->text(0);
    // Only notes whose category equals the node's text exactly, case included, are shown. Notes
    // filed under a child node do not appear under its parent.
    fillList([&category](const TNote& note) { return note.Category == category; });
}

void NotesPage::refreshForSelectedCategory()
{
    twNotesCategoryChange(m_categories.selectedNode());
}

void NotesPage::ShowAllNotesActionExecute()
{
    fillList([](const TNote&) { return true; });
    m_categories.clearSelection();
}

void NotesPage::selectNote(int index)
{
    const QString& category = m_noteList.at(index).Category;
    const QList<QTreeWidgetItem*> nodes =
        category.isEmpty() ? QList<QTreeWidgetItem*>()
                           : m_widgets.twNotesCategory->findItems(category, Qt::MatchExactly | Qt::MatchRecursive);
    if (nodes.isEmpty())
        ShowAllNotesActionExecute();
    else if (m_categories.selectedNode() != nodes.front())
        m_widgets.twNotesCategory->setCurrentItem(nodes.front()); // lists the category's notes
    else
        refreshForSelectedCategory();
    QTreeWidget* list = m_widgets.lwNotes;
    // If the note is not among the listed rows, nothing is selected.
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        if (storedIndex(list->topLevelItem(row)) == index) {
            list->setCurrentItem(list->topLevelItem(row));
            list->scrollToItem(list->topLevelItem(row));
            return;
        }
    }
}

void NotesPage::FindNoteActionExecute()
{
    const std::optional<QString> text =
        m_prompts.inputQuery(QStringLiteral("Find note"), QStringLiteral("Type part of note caption"), QString());
    // The query was cancelled; the list stays as it is.
    if (!text)
        return;
    const QLocale locale;
    const QString wanted = locale.toUpper(*text);
    const qsizetype length = text->size();
    // A case-insensitive prefix match. "sh" matches "Shopping", because left(2) gives "Sh" and
    // both become "SH". An empty query has length 0 and matches every note.
    fillList([&](const TNote& note) { return locale.toUpper(note.Caption.left(length)) == wanted; });
}

int NotesPage::storedIndex(const QTreeWidgetItem* item) const
{
    if (!item)
        return -1;
    bool ok = false;
    const int index = item->text(StoredIndexColumn).toInt(&ok);
    // Text that is not a number, or a position past the end after TNoteList shrank, gives -1.
    return ok && index >= 0 && index < m_noteList.count() ? index : -1;
}

QTreeWidgetItem* NotesPage::selectedItem() const
{
    const QList<QTreeWidgetItem*> selected = m_widgets.lwNotes->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

int NotesPage::selectedIndex() const
{
    return storedIndex(selectedItem());
}

int NotesPage::requireSelection()
{
    const int index = selectedIndex();
    if (index < 0)
        m_prompts.messageBox(QStringLiteral("Have not selected note"), QStringLiteral("Error"), Prompts::Icon::Error);
    return index;
}

void NotesPage::lwNotesChange()
{
    // Disabled first, so if showNote throws, the commands stay off and the preview stays empty.
    m_EditNoteAction->setEnabled(false);
    m_DeleteNoteAction->setEnabled(false);
    m_widgets.NoteRichView->clear();
    const int index = selectedIndex();
    if (index < 0)
        return;
    showNote(m_noteList.at(index).Content, *m_widgets.NoteRichView);
    m_EditNoteAction->setEnabled(true);
    m_DeleteNoteAction->setEnabled(true);
}

void NotesPage::lwNotesDblClick()
{
    EditNoteActionExecute();
}

void NotesPage::ReadNoteForm(TNote& note)
{
    // The text first: when the scratch file fails, the note stays as it was.
    QByteArray content = takeNote(*m_editor->Editor());
    note.ImageIndex = m_editor->imageIndex();
    note.Caption = m_editor->caption();
    note.Category = m_editor->category();
    note.Content = std::move(content);
}

void NotesPage::AddNoteActionExecute()
{
    // The form is reset for a new note: picture 0, no caption, first category if there is one,
    // empty text.
    m_editor->setImageIndex(0);
    m_editor->setCaption(QString());
    m_editor->FillCategoryList();
    // With no categories the index is -1, and category() then returns an empty string.
    m_editor->cbCategory()->setCurrentIndex(m_editor->cbCategory()->count() > 0 ? 0 : -1);
    m_editor->Editor()->loadFromBytes(QByteArray());
    // A quit keeps what was typed, as OK does.
    if (m_prompts.showModal(*m_editor, Prompts::OnQuit::Accept) != QDialog::Accepted)
        return;
    TNote note;
    ReadNoteForm(note);
    change(QStringLiteral("Add note"),
           [&](QUndoCommand& step) { RecordChange<TNote>::append(step, m_noteList, std::move(note)); });
    refreshForSelectedCategory();
}

void NotesPage::EditNoteActionExecute()
{
    const int index = requireSelection();
    if (index < 0)
        return;
    // The handle lets the note be found again after the modal wait, since other work during that
    // wait may move or remove it.
    const TNoteList::Handle shown = m_noteList.handle(index);
    {
        const TNote& note = m_noteList.at(index);
        m_editor->setImageIndex(note.ImageIndex);
        m_editor->setCaption(note.Caption);
        m_editor->FillCategoryList();
        m_editor->selectCategory(note.Category);
        showNote(note.Content, *m_editor->Editor());
    }
    if (m_prompts.showModal(*m_editor, Prompts::OnQuit::Accept) == QDialog::Accepted) {
        // If the note is gone, find gives -1 and the edit is dropped.
        if (const int at = m_noteList.find(shown); at >= 0) {
            // A copy of the current record is updated. If takeNote throws inside ReadNoteForm, the
            // stored note is left unchanged.
            TNote note = m_noteList.at(at);
            ReadNoteForm(note);
            if (QTreeWidgetItem* item = selectedItem()) {
                item->setText(0, note.Caption.isEmpty() ? NoCaption : note.Caption);
                item->setIcon(0, m_icons.value(note.ImageIndex));
            }
            change(QStringLiteral("Edit note"),
                   [&](QUndoCommand& step) { RecordChange<TNote>::replace(step, m_noteList, at, std::move(note)); });
        }
    }
    // Relisting runs with the list's signals blocked. lwNotesChange is therefore called by hand so
    // the preview and the Edit and Delete commands match what is selected now.
    refreshForSelectedCategory();
    lwNotesChange();
}

void NotesPage::DeleteNoteActionExecute()
{
    const int index = requireSelection();
    if (index < 0)
        return;
    // Found again after the question: its wait may have run other work.
    const TNoteList::Handle shown = m_noteList.handle(index);
    const QString question = QStringLiteral("Do you really want to delete note - ") + m_noteList.at(index).Caption;
    if (m_prompts.messageBox(question, QStringLiteral("Confirm!!!"), Prompts::Icon::Information,
                             Prompts::Ok | Prompts::Cancel) == Prompts::Ok) {
        // Clearing the selection raises lwNotesChange, which empties the preview and disables Edit
        // and Delete before the row's note goes.
        m_widgets.lwNotes->clearSelection();
        if (const int at = m_noteList.find(shown); at >= 0) {
            change(QStringLiteral("Delete note"),
                   [&](QUndoCommand& step) { RecordChange<TNote>::remove(step, m_noteList, at); });
        }
    }
    m_widgets.NoteRichView->clear();
    refreshForSelectedCategory();
}

void NotesPage::change(const QString& text, const std::function<void(QUndoCommand&)>& makes)
{
    // The refresh lambda runs on undo and redo of the step, because stored indexes change with
    // TNoteList.
    pushStep(
        m_history, text,
        [this] {
            refreshForSelectedCategory();
            lwNotesChange();
        },
        makes);
}

void NotesPage::PrintNoteActionExecute()
{
    const int index = requireSelection();
    if (index < 0)
        return;
    // The caption is taken before the print dialog opens. The text printed is the preview's, which
    // lwNotesChange filled for the selected note.
    const QString caption = m_noteList.at(index).Caption;
    QPrinter printer(QPrinter::HighResolution);
    if (!m_prompts.printDialog(printer))
        return;
    m_widgets.NoteRichView->print(printer, caption);
}
