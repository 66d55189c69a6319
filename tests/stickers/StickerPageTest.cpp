/*
 * Tests the Stickers page through StickerFixture: adding stickers by clicking while Add is
 * checked, Design mode with the stretch handle against Edit mode, the delete confirmation,
 * commands with no selection, the colour dialog, printing to PDF checked with pdftotext and
 * pdfinfo, field layout after a resize, fields made only when a sticker is used, accessibility
 * with Tab order, and undo. The scripted prompts hand out their queued answers in order and record
 * each message, print dialog and colour dialog's initial colour for the checks.
 */
#include "tests/stickers/StickerFixture.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

using testsupport::ScriptedPrompts;
using Icon = platform::Prompts::Icon;

TEST_F(StickerFixture, ClicksOnTheEmptyBoardAddStickersWhileAddIsChecked)
{
    // With Add unchecked a click on the empty board does nothing.
    click({30, 40});
    EXPECT_TRUE(board->stickers().empty()) << "nothing is added before Add sticker is checked";

    add->trigger();
    click({30, 40});
    // The right button adds too, and each new sticker has its top-left at the point clicked.
    click({300, 200}, Qt::RightButton);
    ASSERT_EQ(board->stickers().size(), 2u);
    EXPECT_EQ(board->stickers()[0]->geometry(), QRect(30, 40, 200, 150));
    EXPECT_EQ(board->stickers()[1]->geometry(), QRect(300, 200, 200, 150));
    for (TSticker* sticker : board->stickers()) {
        EXPECT_EQ(sticker->Color(), platform::Colours::clBtnFace);
        // New stickers take neither the focus nor the selection, and Add stays checked so several
        // can be placed in a row.
        EXPECT_FALSE(sticker->isAncestorOf(QApplication::focusWidget()));
    }
    EXPECT_EQ(page->SelectedSticker(), nullptr);
    EXPECT_TRUE(add->isChecked());

    click({100, 150}); // into the first sticker's body
    EXPECT_EQ(board->stickers().size(), 2u) << "a click on a sticker adds nothing";
    EXPECT_EQ(page->SelectedSticker(), board->stickers()[0]);

    // Triggering the checked Add action again unchecks it.
    add->trigger();
    click({600, 400});
    EXPECT_EQ(board->stickers().size(), 2u);
}

TEST_F(StickerFixture, DesignModeAttachesTheHandleToTheStickerClickedAndEditModeReleasesIt)
{
    TSticker* first = stickerAt({20, 20});
    TSticker* second = stickerAt({300, 20});

    design->trigger();
    // In Design mode Delete, Print and Colour stay disabled until a sticker is selected.
    EXPECT_FALSE(remove->isEnabled() || print->isEnabled() || colour->isEnabled()) << "design mode without a selection";
    click({40, 30}); // into the first sticker's caption
    EXPECT_EQ(page->SelectedSticker(), first);
    EXPECT_EQ(handle->AttachedCount(), 1);
    // The handle reaches 2 pixels past the sticker at the left and top and 3 at the right and
    // bottom: (20, 20) and 200 x 150 give (18, 18) and 205 x 155.
    EXPECT_EQ(handle->geometry(), QRect(18, 18, 205, 155));
    EXPECT_TRUE(remove->isEnabled() && print->isEnabled() && colour->isEnabled());

    click({320, 30});
    EXPECT_EQ(page->SelectedSticker(), second);
    EXPECT_EQ(handle->geometry(), QRect(298, 18, 205, 155)) << "the handle follows the focus";

    // The drag starts inside the second sticker's body and moves it by (10, 5), from (300, 20) to
    // (310, 25).
    drag({400, 100}, {410, 105});
    EXPECT_EQ(second->pos(), QPoint(310, 25));

    edit->trigger();
    EXPECT_TRUE(design->isChecked() == false && edit->isChecked());
    EXPECT_EQ(handle->AttachedCount(), 0);
    EXPECT_TRUE(handle->isHidden());
    // Edit and Design share an exclusive group, so triggering the checked one again leaves it
    // checked.
    edit->trigger();
    EXPECT_TRUE(edit->isChecked()) << "choosing the checked mode again keeps it";

    // Selection still follows clicks in Edit mode; switching to Design attaches the handle to the
    // sticker already selected.
    click({40, 30});
    EXPECT_EQ(page->SelectedSticker(), first);
    EXPECT_EQ(handle->AttachedCount(), 0) << "no handle in edit mode";
    design->trigger();
    EXPECT_EQ(handle->geometry(), QRect(18, 18, 205, 155));
}

TEST_F(StickerFixture, DeleteAsksWithTheSummaryAndOnlyOkDeletes)
{
    TSticker* sticker = stickerAt({20, 20});
    sticker->setCaption(QStringLiteral("Shop"));
    sticker->appendBodyLine(QStringLiteral("milk"));
    design->trigger();
    page->SelectSticker(sticker);
    ASSERT_EQ(handle->AttachedCount(), 1);

    // The first Delete takes Cancel and the second takes Ok.
    prompts.messageAnswers = {platform::Prompts::Cancel, platform::Prompts::Ok};
    remove->trigger();
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The question quotes the sticker's Summary, its caption and body joined by " : ".
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Do you really want to delete sticker - \"Shop : milk\""));
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Warning"));
    EXPECT_EQ(prompts.messages[0].icon, Icon::Information);
    EXPECT_EQ(prompts.messages[0].buttons, platform::Prompts::Ok | platform::Prompts::Cancel);
    EXPECT_EQ(board->stickers().size(), 1u) << "Cancel keeps the sticker";
    // The handle is released as soon as Delete asks, even when the answer is Cancel.
    EXPECT_EQ(handle->AttachedCount(), 0) << "and the handle stays released";

    remove->trigger();
    EXPECT_TRUE(board->stickers().empty());
    EXPECT_EQ(page->SelectedSticker(), nullptr);
    EXPECT_FALSE(remove->isEnabled() || print->isEnabled() || colour->isEnabled());
}

TEST_F(StickerFixture, CommandsWithoutASelectionSaySo)
{
    stickerAt({20, 20});
    // Each of the three commands shows exactly one error when nothing is selected.
    for (QAction* command : {remove, print, colour}) {
        prompts.messages.clear();
        command->trigger();
        ASSERT_EQ(prompts.messages.size(), 1u) << command->objectName().toStdString();
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("You have not selected stickers"));
        EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Error"));
        EXPECT_EQ(prompts.messages[0].icon, Icon::Error);
        EXPECT_EQ(prompts.messages[0].buttons, int(platform::Prompts::Ok));
    }
    EXPECT_EQ(board->stickers().size(), 1u);
    // Without a selection no print or colour dialog is opened.
    EXPECT_EQ(prompts.printDialogs, 0);
    EXPECT_TRUE(prompts.colorInitials.empty());
}

TEST_F(StickerFixture, TheColourDialogOpensOnTheColourLastChosenInIt)
{
    TSticker* first = stickerAt({20, 20});
    TSticker* second = stickerAt({300, 20});
    second->setColor(platform::Colours::clRed);
    page->SelectSticker(first);
    // std::nullopt stands for cancelling the second dialog.
    prompts.colorAnswers = {QColor(0x40, 0x80, 0xC0), std::nullopt};
    colour->trigger();
    EXPECT_EQ(first->Color(), platform::Colours::fromQColor(QColor(0x40, 0x80, 0xC0)));
    page->SelectSticker(second);
    colour->trigger();
    EXPECT_EQ(second->Color(), platform::Colours::clRed) << "a cancelled dialog changes nothing";
    // The first dialog opens on black although the first sticker was clBtnFace, and the second on
    // the colour chosen in the first rather than on the second sticker's red.
    EXPECT_EQ(prompts.colorInitials, (std::vector<QColor>{QColor(Qt::black), QColor(0x40, 0x80, 0xC0)}));
}

// The print dialog's "print to file": the job goes to a PDF file.
class PdfPrompts : public ScriptedPrompts
{
public:
    QString pdf;
    // Points the printer at a PDF file before the scripted answer, so that every accepted dialog
    // writes that file; the base class counts the dialog and gives the answer.
    bool printDialog(QPrinter& printer) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return ScriptedPrompts::printDialog(printer);
    }
};

// Waits up to 30 seconds and returns standard output as UTF-8; a program that fails to start gives
// empty output, so the checks on it fail.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

using StickerPrintTest = StickerFixtureT<PdfPrompts>;

TEST_F(StickerPrintTest, PrintsTheCaptionAboveTheBodyAndAsJobTitle)
{
    QTemporaryDir dir;
    prompts.pdf = dir.filePath(QStringLiteral("sticker.pdf"));
    TSticker* sticker = stickerAt({20, 20});
    sticker->setCaption(QStringLiteral("Groceries"));
    sticker->BodyEdit()->setHtml(QStringLiteral("<p>milk</p><p><b>bread</b></p>"));
    page->SelectSticker(sticker);

    // The first Print is cancelled and the second accepted.
    prompts.printAnswers = {false, true};
    print->trigger();
    EXPECT_FALSE(QFile::exists(prompts.pdf)) << "a cancelled print dialog prints nothing";
    print->trigger();
    EXPECT_EQ(prompts.printDialogs, 2);
    // simplified() folds the line breaks between caption and paragraphs into single spaces.
    const QString text = run(QStringLiteral("pdftotext"), {prompts.pdf, QStringLiteral("-")}).simplified();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Groceries milk bread")))
        << "the caption heads the body: " << text.toStdString();
    const QString info = run(QStringLiteral("pdfinfo"), {prompts.pdf});
    // pdfinfo prints the document title, which takes the caption, on its own Title line.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title: +Groceries\n")))) << info.toStdString();
}

TEST_F(StickerFixture, AResizedStickerLaysOutItsFields)
{
    TSticker* sticker = stickerAt({20, 20});
    // Calling CaptionEdit makes the fields, so the resize below has real widgets to lay out.
    sticker->CaptionEdit(); // the fields as they are once used
    design->trigger();
    page->SelectSticker(sticker);
    // The handle is 5 pixels larger than the sticker, so a 305 x 205 handle gives a 300 x 200
    // sticker.
    handle->SetBounds(handle->x(), handle->y(), 305, 205);
    ASSERT_EQ(sticker->size(), QSize(300, 200));
    // 8-pixel margins on each side: 300 - 16 = 284, and the body ends 8 above the sticker's
    // bottom.
    EXPECT_EQ(sticker->CaptionEdit()->width(), 284);
    EXPECT_EQ(sticker->BodyEdit()->width(), 284);
    EXPECT_EQ(sticker->BodyEdit()->geometry().bottom() + 1, 200 - 8);
}

// ---- a sticker as the user finds it

TEST_F(StickerFixture, TheFirstClickIntoTheBodyTypesThereAndMovesNothing)
{
    TSticker* sticker = stickerAt({20, 20});
    sticker->setCaption(QStringLiteral("Shop"));
    sticker->setBodyText(QStringLiteral("milk"));
    // Taken before any fields exist: these are the rectangles the painted sticker uses.
    const QRect caption = sticker->captionRect();
    const QRect body = sticker->bodyRect();
    ASSERT_FALSE(sticker->hasFields());

    // bodyRect is in sticker coordinates, and the sticker's position (20, 20) turns it into board
    // coordinates.
    click(QPoint(20, 20) + body.center());
    ASSERT_TRUE(sticker->hasFields());
    // The click that makes the fields is passed on to them, so the focus goes into the body at
    // once.
    EXPECT_EQ(QApplication::focusWidget(), sticker->BodyEdit()) << "the click goes where it lands";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    EXPECT_EQ(sticker->Caption(), QStringLiteral("Shop"));
    EXPECT_TRUE(sticker->bodyText().contains(QLatin1Char('x'))) << sticker->bodyText().toStdString();
    // The new fields lie exactly on the painted rectangles, so nothing jumps under the pointer.
    EXPECT_EQ(sticker->CaptionEdit()->geometry(), caption) << "the fields lie where they were painted";
    EXPECT_EQ(sticker->BodyEdit()->geometry(), body);
    EXPECT_EQ(page->SelectedSticker(), sticker);
}

TEST_F(StickerFixture, AStickerNotYetUsedLooksExactlyAsAUsedOne)
{
    TSticker* light = stickerAt({20, 20});
    TSticker* used = stickerAt({300, 20});
    for (TSticker* sticker : {light, used}) {
        sticker->setCaption(QStringLiteral("Shopping for the weekend"));
        sticker->setBodyText(
            QStringLiteral("milk\nbread and butter and a line long enough to wrap twice over\n\n1\n2\n3"));
    }
    // Only the second sticker gets fields; the first stays painted.
    used->CaptionEdit();
    QApplication::processEvents();
    // As the screen shows them: painted into the window, each at its own place on the board.
    window.repaint();
    const auto onScreen = [&](const TSticker* sticker) {
        const QRect at(sticker->mapTo(&window, QPoint()), sticker->size());
        return window.screen()->grabWindow(window.winId(), at.x(), at.y(), at.width(), at.height()).toImage();
    };
    const QImage lightLook = onScreen(light);
    const QImage usedLook = onScreen(used);
    EXPECT_EQ(lightLook, usedLook);
    EXPECT_EQ(lightLook, light->grab().toImage());
    EXPECT_FALSE(light->hasFields()) << "painting makes no fields";
}

TEST_F(StickerFixture, AStickerIsNeverSmallerThanItsCaption)
{
    TSticker* sticker = stickerAt({100, 100});
    // The least size covers the caption plus the margin below it, and more than the two side
    // margins across.
    const QSize least = sticker->minimumSizeHint();
    EXPECT_GE(least.height(), sticker->captionRect().bottom() + 1 + TSticker::Margin);
    EXPECT_GT(least.width(), 2 * TSticker::Margin);

    design->trigger();
    page->SelectSticker(sticker);
    // The sticker at (100, 100), 200 x 150, has its handle reaching 302 x 252 at the bottom right,
    // so (301, 251) lies in that corner's zone.
    drag({301, 251}, {50, 50}); // the bottom-right corner far up and left
    EXPECT_EQ(sticker->geometry(), QRect(QPoint(100, 100), least));
    // The sticker is already at its least size, so a top-left drag cannot shrink it and its
    // top-left stays where the bottom-right minus the least size puts it.
    drag({101, 101}, {500, 500}); // the top-left corner far down and right keeps the bottom-right
    EXPECT_EQ(sticker->geometry(), QRect(QPoint(100, 100), least));

    // A sticker stored without a size is shown at that least size.
    StickerRecord stored;
    stored.Left = 400;
    stored.Top = 300;
    stored.Width = 0;
    stored.Height = 0;
    // A record with zero width and height is raised to the least size.
    board->createStickers({stored});
    EXPECT_EQ(board->stickers().back()->geometry(), QRect(QPoint(400, 300), least));
}

TEST_F(StickerFixture, TheStickerMovedInDesignModeLiesOnTopAndLandsWhereThePointerWent)
{
    TSticker* under = stickerAt({100, 100});
    TSticker* over = stickerAt({250, 150});
    design->trigger();
    // The lower sticker spans 100 to 299 across and the upper one starts at 250, so (150, 200)
    // lies only on the lower.
    click({150, 200}); // into the lower sticker's body, where the other does not cover it
    ASSERT_EQ(page->SelectedSticker(), under);
    // Moving by (100, 90) takes the lower sticker from (100, 100) to (200, 190).
    drag({120, 150}, {220, 240});
    EXPECT_EQ(under->pos(), QPoint(200, 190)) << "moved by (100, 90)";
    edit->trigger(); // the handle gone, what lies on top is what the user sees
    // (300, 250) now lies inside both stickers, so whichever widget is found there shows which one
    // is on top.
    const QWidget* seen = board->childAt(300, 250);
    EXPECT_TRUE(seen == under || under->isAncestorOf(seen)) << "the sticker dropped lies on the other";
    // The sticker that was moved goes to the end of the list, which is also its place in the save
    // order.
    EXPECT_EQ(board->stickers(), (std::vector<TSticker*>{over, under})) << "and is saved after it";
}

TEST_F(StickerFixture, StickersAreAccessibleObjectsWithCaptionAndTextAndTabGoesThroughThem)
{
    TSticker* light = stickerAt({20, 20});
    TSticker* used = stickerAt({300, 20});
    light->setCaption(QStringLiteral("Shop"));
    light->setBodyText(QStringLiteral("milk"));
    used->setCaption(QStringLiteral("Post"));
    used->setBodyText(QStringLiteral("stamps"));
    used->CaptionEdit();

    QAccessibleInterface* boardObject = QAccessible::queryAccessibleInterface(board);
    ASSERT_NE(boardObject, nullptr);
    QStringList seen;
    // Only children with the Note role are stickers; each gives its caption as Name and its body
    // as Description, with or without fields.
    for (int i = 0; i < boardObject->childCount(); ++i) {
        QAccessibleInterface* child = boardObject->child(i);
        if (child->role() == QAccessible::Note)
            seen << child->text(QAccessible::Name) + QLatin1Char('/') + child->text(QAccessible::Description);
    }
    EXPECT_EQ(seen, QStringList({"Shop/milk", "Post/stamps"}));
    QAccessibleInterface* usedObject = QAccessible::queryAccessibleInterface(used);
    ASSERT_EQ(usedObject->childCount(), 2) << "a used sticker's fields are its children";
    EXPECT_EQ(usedObject->child(0)->text(QAccessible::Name), QStringLiteral("Sticker caption"));
    // A sticker without fields can still take the focus, which is how Tab reaches it.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(light)->state().focusable);

    // From the board, Tab reaches each sticker in turn, through its caption and text.
    area->setFocus();
    // Tab from the scroll area goes into the first sticker and makes its fields, then goes on to
    // its body and to the next sticker's caption.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(light->hasFields());
    EXPECT_EQ(QApplication::focusWidget(), light->CaptionEdit());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), light->BodyEdit());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), used->CaptionEdit());
    EXPECT_EQ(light->bodyText(), QStringLiteral("milk")) << "Tab is no typing in the text";
    // The selection follows the focus.
    EXPECT_EQ(page->SelectedSticker(), used);
}

} // namespace

// Stickers are widgets made again from their records on an undo: a deleted one comes back at
// its place in the order, under the ones after it, and undoing a move leaves what the steps
// since it did (here a colour chosen before the move) alone.
TEST_F(StickerFixture, UndoPutsStickersBackWhereTheyLayAndKeepsLaterSteps)
{
    TSticker* under = stickerAt({20, 20});
    under->setCaption(QStringLiteral("Under"));
    under->appendBodyLine(QStringLiteral("typed"));
    TSticker* over = stickerAt({100, 60});
    page->SelectSticker(under);
    remove->trigger();
    ASSERT_EQ(board->stickers(), std::vector<TSticker*>{over});
    // Undo makes the sticker again from its record, so the test reads it back from the list rather
    // than through under.
    actions.history.undo();
    ASSERT_EQ(board->stickers().size(), 2u);
    const TSticker* back = board->stickers()[0];
    EXPECT_EQ(back->Caption(), QStringLiteral("Under"));
    EXPECT_EQ(back->bodyText(), QStringLiteral("typed"));
    EXPECT_EQ(back->geometry(), QRect(20, 20, 200, 150));
    EXPECT_EQ(board->stickers()[1], over);
    const QWidget* seen = board->childAt(150, 100);
    // (150, 100) lies in both stickers; the restored one is first in the list and so under the
    // other.
    EXPECT_TRUE(seen == over || over->isAncestorOf(seen)) << "the one back lies under the other";

    design->trigger();
    page->SelectSticker(over);
    prompts.colorAnswers = {QColor(Qt::red)};
    colour->trigger();
    // The colour is set first and then the sticker is moved by (20, 10), from (100, 60) to (120,
    // 70).
    drag({150, 100}, {170, 110});
    ASSERT_EQ(over->pos(), QPoint(120, 70));
    ASSERT_EQ(actions.history.undoText(), QStringLiteral("Move sticker"));
    // Undoing only the move leaves the red colour, and the colour step becomes the next one to
    // undo.
    actions.history.undo();
    EXPECT_EQ(over->pos(), QPoint(100, 60));
    EXPECT_EQ(over->Color(), platform::Colours::fromQColor(Qt::red));
    // The handle is 2 pixels left of and above the sticker, back at (100, 60).
    EXPECT_EQ(handle->geometry(), QRect(98, 58, 205, 155)) << "the handle follows the sticker back";
    EXPECT_EQ(actions.history.undoText(), QStringLiteral("Sticker color"));
}
