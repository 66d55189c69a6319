#pragma once

#include "controls/OnFirstUse.h"
#include "model/RecordList.h"
#include "notes/CategoryTree.h"

#include <QObject>
#include <functional>
#include <memory>

class PageCommands;
class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class QUndoCommand;
class QUndoStack;
class RichEdit;
class TRichEditForm;
namespace platform {
class ErrorBox;
}

// The widgets of the "Notes" page, created by the main window.
struct NotesPageWidgets
{
    QTreeWidget* twNotesCategory = nullptr;
    QTreeWidget* lwNotes = nullptr;
    RichEdit* NoteRichView = nullptr;
};

// The "Notes" page: the category tree, the listed notes with their preview, and the note
// commands. Every note text passes through the scratch file "note.dat" on its way between a
// note and a rich-text control, except in a folder the window may not write.
class NotesPage : public QObject
{
    Q_OBJECT
public:
    // Column of the hidden stored index: the note's position in NoteList.
    static constexpr int StoredIndexColumn = 1;
    // What the list shows for a note without a caption.
    static inline const QString NoCaption = QStringLiteral("(no caption)");

    // Serves the note and category commands.
    NotesPage(const NotesPageWidgets& widgets, PageCommands& commands, TNoteList& noteList,
              OnFirstUse<TRichEditForm> richEditForm, CategoryTree::Services services);

    CategoryTree& categories() { return m_categories; }
    QString noteFileName() const;

    // The window holds no lock on the data folder and writes nothing there: no scratch file either.
    void keepFolderUnwritten() { m_folderReadOnly = true; }

    void LoadCategories() { m_categories.LoadCategories(); }
    void SaveCategories() { m_categories.SaveCategories(); }
    void twNotesCategoryChange(QTreeWidgetItem* node);

    void ShowAllNotesActionExecute();
    void FindNoteActionExecute();
    void AddNoteActionExecute();
    void EditNoteActionExecute();
    void DeleteNoteActionExecute();
    void PrintNoteActionExecute();
    void lwNotesChange();
    void lwNotesDblClick();
    void ReadNoteForm(TNote& note);

    // Lists the notes of the note's category (all notes when it has none in the tree) and selects it.
    void selectNote(int index);

    // The position in NoteList of the selected note; -1 when none is selected.
    int selectedIndex() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void serveCommands(PageCommands& commands);
    void setUpList();
    void run(const std::function<void()>& handler);
    // Rebuilds the list with the notes that pass, in NoteList order, as one batch.
    void fillList(const std::function<bool(const TNote&)>& passes);
    // The notes of the selected category, or all of them.
    void refreshForSelectedCategory();
    // Shows "Have not selected note" when nothing is selected.
    int requireSelection();
    QTreeWidgetItem* selectedItem() const;
    int storedIndex(const QTreeWidgetItem* item) const; // -1 when it names no note
    // A note's text into a control and back, through the scratch file where it may be written.
    void showNote(const QByteArray& content, RichEdit& edit) const;
    QByteArray takeNote(const RichEdit& edit) const;
    void writeNoteFile(const QByteArray& content) const;
    QByteArray readNoteFile() const;
    // Pushes the step that makes adds its list changes to; an undo or redo of it lists the notes
    // again.
    void change(const QString& text, const std::function<void(QUndoCommand& step)>& makes);

    NotesPageWidgets m_widgets;
    const platform::ErrorBox& m_errors;
    // The commands whose enabled state follows the selected note.
    QAction* m_EditNoteAction = nullptr;
    QAction* m_DeleteNoteAction = nullptr;
    TNoteList& m_noteList;
    QUndoStack& m_history;
    OnFirstUse<TRichEditForm> m_editor;
    platform::Prompts& m_prompts;
    QString m_dataFolder;
    CategoryTree m_categories;
    QList<QIcon> m_icons; // NotesImageList
    bool m_folderReadOnly = false;
};
