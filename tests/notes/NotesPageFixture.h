#pragma once

#include "notes/NotesPage.h"
#include "notes/TRichEditForm.h"
#include "richtext/RichEdit.h"
#include "tests/support/FakeClock.h"
#include "tests/support/PageActions.h"
#include "tests/support/PdfPrompts.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

// The "Notes" page as the main window builds it: the category tree, the note list, the preview,
// the note editor window and the page's actions, on a temporary data folder with scripted prompts.
class NotesPageFixture : public ::testing::Test
{
protected:
    NotesPageFixture();
    ~NotesPageFixture() override;

    // Appends a note whose text is RTF with the words.
    void addNote(const QString& caption, const QString& category, const QString& words, int imageIndex = 0);
    QTreeWidgetItem* addCategory(const QString& name, QTreeWidgetItem* parent = nullptr);
    void selectCategory(QTreeWidgetItem* node) { tree->setCurrentItem(node); }
    void selectNote(int row) { list->setCurrentItem(list->topLevelItem(row)); }

    QStringList listed() const; // captions in list order
    QStringList storedIndexes() const;
    QString preview() const { return view->toPlainText(); }
    QString file(const QString& name) const { return dir.filePath(name); }
    QByteArray fileBytes(const QString& name) const;
    void writeFile(const QString& name, const QByteArray& bytes) const;
    // Runs the action as the main window does: it is bound to the page's handler.
    void trigger(const char* name);
    // Makes the page anew on the same widgets, as a fresh start of the program.
    void makePage();

    QTemporaryDir dir;
    testsupport::FakeClock clock;
    testsupport::PdfPrompts prompts;
    QWidget window;
    QTreeWidget* tree = nullptr;
    QTreeWidget* list = nullptr;
    RichEdit* view = nullptr;
    platform::ErrorBox errors{prompts};
    TRichEditForm editor{prompts, errors};
    std::unique_ptr<testsupport::PageActions> actions;
    TNoteList notes;
    std::unique_ptr<NotesPage> page;
};
