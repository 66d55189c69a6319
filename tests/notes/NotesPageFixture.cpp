/*
 * Builds the notes page on three widgets in one window and a temporary folder, with helpers that
 * add notes and categories through the page's own actions and read the list, preview and files
 * back. makePage can run again to rebuild the page on the same widgets.
 */
#include "NotesPageFixture.h"

#include <QFile>
#include <QVBoxLayout>

namespace {

// Note content is the bytes a RichEdit saves for the plain words, the same widget class the page's
// preview uses.
QByteArray rtf(const QString& words)
{
    RichEdit edit;
    edit.setPlainText(words);
    return edit.saveToBytes();
}

} // namespace

NotesPageFixture::NotesPageFixture()
{
    prompts.pdf = dir.filePath(QStringLiteral("note.pdf"));
    auto* layout = new QVBoxLayout(&window);
    tree = new QTreeWidget;
    list = new QTreeWidget;
    view = new RichEdit;
    layout->addWidget(tree);
    layout->addWidget(list);
    layout->addWidget(view);
    makePage();
    window.resize(600, 500);
}

NotesPageFixture::~NotesPageFixture()
{
    editor.setResult(QDialog::Accepted);
}

void NotesPageFixture::makePage()
{
    // The old page goes before the actions are replaced, since it was built on the old actions'
    // commands.
    page.reset();
    actions = std::make_unique<testsupport::PageActions>(errors);
    page = std::make_unique<NotesPage>(
        NotesPageWidgets{tree, list, view}, actions->commands, notes, editor,
        CategoryTree::Services{prompts, clock, platform::TextEncoding(), dir.path(), QIcon(), QIcon()});
}

void NotesPageFixture::addNote(const QString& caption, const QString& category, const QString& words, int imageIndex)
{
    notes.append(TNote{imageIndex, caption, category, rtf(words)});
}

QTreeWidgetItem* NotesPageFixture::addCategory(const QString& name, QTreeWidgetItem* parent)
{
    // The name is queued as the answer to the input prompt the add action asks; the new node is
    // taken as the last top-level item and moved under parent when one is given.
    prompts.inputAnswers.push_back(name);
    trigger("acNotesCategoryAdd");
    QTreeWidgetItem* node = tree->topLevelItem(tree->topLevelItemCount() - 1);
    if (parent) {
        tree->takeTopLevelItem(tree->topLevelItemCount() - 1);
        parent->addChild(node);
    }
    return node;
}

QStringList NotesPageFixture::listed() const
{
    QStringList captions;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        captions << list->topLevelItem(row)->text(0);
    return captions;
}

QStringList NotesPageFixture::storedIndexes() const
{
    QStringList indexes;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        indexes << list->topLevelItem(row)->text(NotesPage::StoredIndexColumn);
    return indexes;
}

QByteArray NotesPageFixture::fileBytes(const QString& name) const
{
    QFile bytes(file(name));
    // A file that cannot be opened reads as "<missing>", so comparisons with expected content fail
    // with a readable value.
    if (!bytes.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return bytes.readAll();
}

void NotesPageFixture::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile out(file(name));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << name.toStdString();
}

void NotesPageFixture::trigger(const char* name)
{
    actions->trigger(QLatin1String(name));
}
