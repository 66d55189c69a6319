#pragma once

#include "model/RecordList.h"
#include "notes/CategoryFile.h"
#include "platform/TextEncoding.h"

#include <QIcon>
#include <QObject>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class QUndoCommand;
class QUndoStack;
namespace platform {
class Clock;
class Prompts;
} // namespace platform

// The category tree of the "Notes" page: read from "categories.dat" once at start, changed by
// the category commands, a rename in place and a drag, written back when the main window closes.
// Each change is a step on the history: the nodes before and after, and the notes a rename
// refiled.
class CategoryTree : public QObject
{
    Q_OBJECT
public:
    // The picture numbers every node carries, kept in the item's data under these roles.
    static constexpr int ImageRole = Qt::UserRole;
    static constexpr int SelectedImageRole = Qt::UserRole + 1;
    static constexpr int Image = 34;
    static constexpr int SelectedImage = 35;
    // The name the node's notes are filed under, so a rename in place can take them along.
    static constexpr int FiledNameRole = Qt::UserRole + 2;

    struct Services
    {
        platform::Prompts& prompts;
        const platform::Clock& clock;
        platform::TextEncoding encoding;
        QString dataFolder;
        QIcon image;         // a closed folder
        QIcon selectedImage; // an open folder
    };

    CategoryTree(QTreeWidget* twNotesCategory, QUndoStack& history, Services services);

    // The notes a rename takes along and a delete counts; none until set.
    void setNoteList(TNoteList* notes) { m_notes = notes; }

    QString fileName() const;

    // Throws OrganizerError naming the nesting error and where the file was copied.
    void LoadCategories();
    // Does nothing when the file was never read this run, so it is not emptied by mistake.
    void SaveCategories();

    void acNotesCategoryAddExecute();
    // A child of the selected node.
    void acNoteCategoryAddSubExecute();
    // The node's notes are filed under the new name with it.
    void acNoteCategoryEditExecute();
    // Asks first, naming its sub-categories and how many notes are filed under them all.
    void acNoteCategoryDeleteExecute();

    QTreeWidgetItem* selectedNode() const;
    // Clears the selection; reports the change only when a node was selected.
    void clearSelection();
    std::vector<CategoryFile::Node> nodes() const;

Q_SIGNALS:
    // The selected node changed; null when none is selected.
    void selectionChanged(QTreeWidgetItem* node);
    // Notes were filed under another name, or an undo or redo made the tree anew.
    void notesRefiled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class NodesChange;

    QTreeWidgetItem* makeNode(const QString& text) const;
    // The tree made anew from nodes in tree order, every node open.
    void setNodes(const std::vector<CategoryFile::Node>& nodes);
    // Pushes the change the tree has just had as a step, with the note changes refiled adds.
    void record(const QString& text, const std::function<void(QUndoCommand& step)>& refiled = {});
    // A drag moves nodes through the model alone: once it is over, a tree that differs from the
    // one last recorded was moved.
    void recordMove();
    QTreeWidgetItem* requireSelection() const;
    std::optional<QString> askName(const QString& caption, const QString& initial) const;
    // A node's text changed, by the command or in place: its notes follow it.
    void nodeChanged(QTreeWidgetItem* node);
    // Adds the notes' changes to step; whether any note was filed under from.
    bool refile(QUndoCommand& step, const QString& from, const QString& to);

    QTreeWidget* m_tree;
    Services m_services;
    QIcon m_nodeIcon;
    bool m_loaded = false; // the file was read, or the tree may replace it
    TNoteList* m_notes = nullptr;
    QUndoStack& m_history;
    std::vector<CategoryFile::Node> m_recorded; // the tree as the last step left it
    bool m_moveQueued = false;
};
