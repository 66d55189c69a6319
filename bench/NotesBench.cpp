// Show all and Find over many notes, each beside a baseline from the same run: one pass over
// the note list making the same list items without a view.
#include "Timing.h"
#include "notes/NotesPage.h"
#include "notes/TRichEditForm.h"
#include "platform/Clock.h"
#include "platform/QtPrompts.h"
#include "richtext/RichEdit.h"
#include "tests/support/PageActions.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

namespace {

// Answers the find dialog with the text; nothing else is asked here.
class FindPrompts : public platform::QtPrompts
{
public:
    QString text;
    std::optional<QString> inputQuery(const QString&, const QString&, const QString&) override { return text; }
};

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;

    TNoteList notes;
    for (int i = 0; i < count; ++i)
        notes.append(TNote{i % 7, QStringLiteral("%1 note %2").arg(QChar(u'A' + i % 26)).arg(i),
                           QStringLiteral("Category %1").arg(i % 10), QByteArray("{\\rtf1 text}")});

    QTemporaryDir dir;
    FindPrompts prompts;
    platform::SystemClock clock;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* tree = new QTreeWidget;
    auto* list = new QTreeWidget;
    auto* view = new RichEdit;
    layout->addWidget(tree);
    layout->addWidget(list);
    layout->addWidget(view);
    const platform::ErrorBox errors(prompts);
    testsupport::PageActions actions(errors);
    TRichEditForm editor(prompts, errors);
    NotesPage page({tree, list, view}, actions.commands, notes, editor,
                   CategoryTree::Services{prompts, clock, platform::TextEncoding(), dir.path(), QIcon(), QIcon()});
    window.resize(800, 600);
    window.show();

    const QIcon icon;
    const double items = bench::nanosecondsPer(5, [&] {
        QList<QTreeWidgetItem*> made;
        for (int i = 0; i < notes.count(); ++i) {
            auto* item = new QTreeWidgetItem(QStringList{notes.at(i).Caption, QString::number(i)});
            item->setIcon(0, icon);
            made.append(item);
        }
        qDeleteAll(made);
    });
    const double all = bench::nanosecondsPer(5, [&] { page.ShowAllNotesActionExecute(); });
    prompts.text = QStringLiteral("b");
    const double letter = bench::nanosecondsPer(5, [&] { page.FindNoteActionExecute(); });
    prompts.text = QString();
    const double everything = bench::nanosecondsPer(5, [&] { page.FindNoteActionExecute(); });

    std::printf("%d notes, median of 7 rounds\n", count);
    std::printf("make and free the items alone:    %12.0f ns\n", items);
    std::printf("show all:                         %12.0f ns  ratio %.2f\n", all, all / items);
    std::printf("find \"b\" (1 in 26):               %12.0f ns  ratio %.2f\n", letter, letter / items);
    std::printf("find \"\" (every note):             %12.0f ns  ratio %.2f\n", everything, everything / items);
    return 0;
}
