// Show all and Find over many notes, each beside a baseline from the same run: one pass over
// the note list making the same list items without a view; and one large note shown in the
// preview and in the editor, beside reading its bytes into a document alone.
#include "Timing.h"
#include "notes/NotesPage.h"
#include "notes/TRichEditForm.h"
#include "platform/Clock.h"
#include "platform/QtPrompts.h"
#include "richtext/RichEdit.h"
#include "richtext/RtfReader.h"
#include "tests/support/PageActions.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Answers the find dialog with the text. The note editor is shown until it has painted, timing
// that stretch, and closed without a question.
class FindPrompts : public platform::QtPrompts
{
public:
    QString text;
    QElapsedTimer sinceCommand;
    double beforeShowing = 0; // milliseconds from the command to the window's showing
    double showing = 0;       // milliseconds to show and paint it
    std::optional<QString> inputQuery(const QString&, const QString&, const QString&) override { return text; }
    int messageBox(const QString&, const QString&, Icon, int) override { return Cancel; }
    int showModal(QDialog& dialog, OnQuit) override
    {
        beforeShowing = sinceCommand.nsecsElapsed() / 1e6;
        QElapsedTimer timer;
        timer.start();
        dialog.show();
        QApplication::processEvents();
        dialog.repaint();
        showing = timer.nsecsElapsed() / 1e6;
        dialog.hide();
        return QDialog::Rejected;
    }
};

// About a megabyte of what a long note holds: paragraphs of mixed styles, fonts and colours,
// with bulleted runs between them.
QByteArray largeNote(int bytes)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Sans;}{\\f1 Serif;}}{\\colortbl;\\red200\\green0\\blue0;}\n";
    for (int paragraph = 0; rtf.size() < bytes; ++paragraph) {
        if (paragraph % 10 < 3)
            rtf += "\\pard{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\fi-360\\li720 ";
        else
            rtf += paragraph % 7 == 0 ? "\\pard\\qc " : "\\pard\\li360 ";
        rtf += "Paragraph " + QByteArray::number(paragraph) + " with {\\b bold words}, {\\i some italics}, " +
               "{\\f1\\fs28 a larger serif run} and {\\cf1 coloured text} that goes on for a line or two " +
               "so that the editor has something to wrap at its right edge.\\par\n";
    }
    return rtf + "}";
}

double milliseconds(const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e6;
}

// The median of several runs of a step, in milliseconds; each run is also a freeze, the longest kept.
double medianMs(int runs, const std::function<double()>& step, double& longest)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        times.push_back(step());
        longest = std::max(longest, times.back());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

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

    // One large note, in the preview and in the editor, beside reading its bytes into a document.
    const QByteArray large = largeNote(1 << 20);
    notes.append(TNote{0, QStringLiteral("Large note"), QStringLiteral("Large"), large});
    page.ShowAllNotesActionExecute();
    QApplication::processEvents();
    QTreeWidgetItem* largeItem = list->topLevelItem(list->topLevelItemCount() - 1);
    QTreeWidgetItem* smallItem = list->topLevelItem(0);
    double unused = 0;
    const double reading = medianMs(
        5,
        [&] {
            return milliseconds([&] {
                QTextDocument document;
                RtfReader::read(large, document);
            });
        },
        unused);
    double previewFreeze = 0;
    const double preview = medianMs(
        5,
        [&] {
            list->setCurrentItem(smallItem);
            QApplication::processEvents();
            const double select = milliseconds([&] { list->setCurrentItem(largeItem); });
            const double paint = milliseconds([&] {
                QApplication::processEvents();
                view->repaint();
            });
            previewFreeze = std::max({previewFreeze, select, paint});
            return select + paint;
        },
        unused);
    double editorFreeze = 0;
    const double editing = medianMs(
        5,
        [&] {
            prompts.sinceCommand.start();
            page.EditNoteActionExecute();
            editorFreeze = std::max({editorFreeze, prompts.beforeShowing, prompts.showing});
            return prompts.beforeShowing + prompts.showing;
        },
        unused);

    std::printf("%d notes, median of 7 rounds\n", count);
    std::printf("make and free the items alone:    %12.0f ns\n", items);
    std::printf("show all:                         %12.0f ns  ratio %.2f\n", all, all / items);
    std::printf("find \"b\" (1 in 26):               %12.0f ns  ratio %.2f\n", letter, letter / items);
    std::printf("find \"\" (every note):             %12.0f ns  ratio %.2f\n", everything, everything / items);
    std::printf("a %lld-byte note, median of 5 runs\n", static_cast<long long>(large.size()));
    std::printf("read into a document alone:       %9.1f ms\n", reading);
    std::printf("shown in the preview:             %9.1f ms  ratio %.2f  longest freeze %.1f ms\n", preview,
                preview / reading, previewFreeze);
    std::printf("shown in the editor:              %9.1f ms  ratio %.2f  longest freeze %.1f ms\n", editing,
                editing / reading, editorFreeze);
    return 0;
}
