#pragma once

#include "model/RecordList.h"
#include "notes/CategoryFile.h"
#include "platform/TextEncoding.h"

#include <QIcon>
#include <QObject>

class QTreeWidget;
class QTreeWidgetItem;
namespace platform {
class Clock;
class Prompts;
} // namespace platform

// The category tree of the "Notes" page: read from "categories.dat" once at start, changed by
// the three category commands, written back when the main window closes.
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

    CategoryTree(QTreeWidget* twNotesCategory, Services services);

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
    // Notes were filed under another name.
    void notesRefiled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* makeNode(const QString& text) const;
    QTreeWidgetItem* requireSelection() const;
    std::optional<QString> askName(const QString& caption, const QString& initial) const;
    // A node's text changed, by the command or in place: its notes follow it.
    void nodeChanged(QTreeWidgetItem* node);
    void refile(const QString& from, const QString& to);

    QTreeWidget* m_tree;
    Services m_services;
    QIcon m_nodeIcon;
    bool m_loaded = false; // the file was read, or the tree may replace it
    TNoteList* m_notes = nullptr;
};
