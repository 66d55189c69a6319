/*
 * Serves the sticker page's commands. Every change to the board goes through change, which passes
 * pushStep the history, the step's text, showChange and the function that adds the StickerChange
 * parts. m_selected holds the sticker the focus last entered, and design mode lays the stretch
 * handle on it. The handle's boundsChanged both grows the board and records a move or resize
 * measured from m_handledGeometry. Actions that open a dialog hold the sticker in a QPointer and
 * check it again once the dialog returns.
 */
#include "stickers/StickerPage.h"

#include "controls/PageCommands.h"
#include "model/DataChange.h"
#include "model/RecordIdentity.h"
#include "platform/Colours.h"
#include "platform/Prompts.h"
#include "stickers/StickerBoard.h"
#include "stickers/StickerChange.h"
#include "stickers/TSticker.h"
#include "stickers/TStretchHandle.h"

#include <QAction>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <memory>
#include <utility>

namespace {

const QString kNoSelection = QStringLiteral("You have not selected stickers");

} // namespace

StickerPage::StickerPage(const StickerPageWidgets& widgets, PageCommands& commands, platform::Prompts& prompts,
                         QUndoStack& history)
    : m_widgets(widgets),
      m_actions{commands.serve(QStringLiteral("acStickerAdd"), [this] { acStickerAddExecute(); }),
                commands.serve(QStringLiteral("acDeleteSticker"), [this] { acDeleteStickerExecute(); }),
                commands.serve(QStringLiteral("acDesign"), [this] { acDesignExecute(); }),
                commands.serve(QStringLiteral("acPrintSticker"), [this] { acPrintStickerExecute(); }),
                commands.serve(QStringLiteral("acStickerColor"), [this] { acStickerColorExecute(); })},
      m_prompts(prompts), m_history(history)
{
    // acStickerEdit is not one of m_actions, so EnableStickerActions never switches it.
    commands.serve(QStringLiteral("acStickerEdit"), [this] { acStickerEditExecute(); });
    connect(m_widgets.board, &StickerBoard::stickerEntered, this, &StickerPage::SelectSticker);
    connect(m_widgets.board, &StickerBoard::mouseReleased, this, &StickerPage::scbStickerMouseUp);
    // Slots of one signal run in the order connected: the board grows to the new bounds first,
    // then handleMoved records the step.
    connect(m_widgets.shSticker, &TStretchHandle::boundsChanged, m_widgets.board,
            &StickerBoard::stickerGeometryChanged);
    connect(m_widgets.shSticker, &TStretchHandle::boundsChanged, this, &StickerPage::handleMoved);
}

void StickerPage::change(const QString& text, const std::function<void(QUndoCommand&)>& makes)
{
    pushStep(
        m_history, text, [this] { showChange(); }, makes);
}

void StickerPage::showChange()
{
    // The handle lies where the sticker was; it is laid again over where the step put it.
    if (m_widgets.shSticker->AttachedCount() > 0) {
        ReleaseStickerHandle();
        if (m_selected)
            attachHandle(m_selected);
    }
    EnableStickerActions(m_selected);
}

void StickerPage::handleMoved()
{
    // A step is recorded only when the handle holds exactly one sticker.
    if (m_widgets.shSticker->AttachedCount() != 1)
        return;
    auto* sticker = qobject_cast<TSticker*>(m_widgets.shSticker->attached(0));
    if (!sticker)
        return;
    StickerRecord after = sticker->record();
    StickerRecord before = after;
    // m_handledGeometry is set on attach and after each step, so before holds the bounds at the
    // last step: a drag from 10,10 to 40,25 at the same size gives a Move step whose before is at
    // 10,10.
    const QRect was = std::exchange(m_handledGeometry, sticker->geometry());
    before.Left = was.x();
    before.Top = was.y();
    before.Width = was.width();
    before.Height = was.height();
    // Any change of size makes it a resize, even when the position changed too.
    const bool resized = was.size() != sticker->size();
    change(resized ? QStringLiteral("Resize sticker") : QStringLiteral("Move sticker"), [&](QUndoCommand& step) {
        StickerChange::reshape(step, *m_widgets.board, std::move(before), std::move(after));
    });
}

void StickerPage::scbStickerMouseUp(Qt::MouseButton, const QPoint& at)
{
    if (!m_actions.acStickerAdd->isChecked())
        return;
    // Any button adds; the new sticker is neither selected nor focused.
    StickerRecord record;
    // The release point, in board coordinates, becomes the new sticker's top-left corner.
    record.Left = at.x();
    record.Top = at.y();
    record.Width = TSticker::DefaultWidth;
    record.Height = TSticker::DefaultHeight;
    record.Color = platform::Colours::clBtnFace;
    record.UID = RecordIdentity::newUid();
    change(QStringLiteral("Add sticker"),
           [&](QUndoCommand& step) { StickerChange::add(step, *m_widgets.board, std::move(record)); });
}

void StickerPage::SelectSticker(TSticker* sticker)
{
    // The handle leaves the previous sticker first; it is laid on the new one only in design mode.
    ReleaseStickerHandle();
    m_selected = sticker;
    EnableStickerActions(true);
    if (m_actions.acDesign->isChecked())
        attachHandle(sticker);
}

void StickerPage::attachHandle(TSticker* sticker)
{
    // Moved or resized in front of the others, so it is dropped onto them, not under them.
    m_widgets.board->bringToFront(sticker);
    // Taken after bringing to front, so the next boundsChanged measures from these bounds.
    m_handledGeometry = sticker->geometry();
    m_widgets.shSticker->Attach(sticker);
}

void StickerPage::EnableStickerActions(bool on)
{
    m_actions.acDeleteSticker->setEnabled(on);
    m_actions.acPrintSticker->setEnabled(on);
    m_actions.acStickerColor->setEnabled(on);
}

void StickerPage::ReleaseStickerHandle()
{
    if (m_widgets.shSticker->AttachedCount() > 0)
        m_widgets.shSticker->Detach();
}

void StickerPage::acStickerEditExecute()
{
    ReleaseStickerHandle();
}

void StickerPage::acDesignExecute()
{
    // With nothing selected, entering design mode leaves the sticker actions off.
    if (!m_selected) {
        EnableStickerActions(false);
        return;
    }
    attachHandle(m_selected);
    EnableStickerActions(true);
}

TSticker* StickerPage::selectedOrTell() const
{
    // Tells the user and returns null, so each caller only has to stop.
    if (!m_selected)
        m_prompts.messageBox(kNoSelection, QStringLiteral("Error"), platform::Prompts::Icon::Error);
    return m_selected;
}

void StickerPage::acDeleteStickerExecute()
{
    ReleaseStickerHandle();
    // Held as a guarded pointer across the question: its wait may run other work.
    const QPointer<TSticker> sticker = selectedOrTell();
    if (!sticker)
        return;
    const QString question =
        QStringLiteral("Do you really want to delete sticker - \"") + sticker->Summary() + QLatin1Char('"');
    // The guarded pointer turns null if the sticker was destroyed while the question waited, which
    // ends the delete as Cancel would.
    if (m_prompts.messageBox(question, QStringLiteral("Warning"), platform::Prompts::Icon::Information,
                             platform::Prompts::Ok | platform::Prompts::Cancel) != platform::Prompts::Ok ||
        !sticker)
        return;
    // Cleared before the step, so showChange and later actions find no selection once the sticker
    // is gone.
    m_selected = nullptr;
    change(QStringLiteral("Delete sticker"),
           [&](QUndoCommand& step) { StickerChange::remove(step, *m_widgets.board, *sticker); });
    EnableStickerActions(false);
}

void StickerPage::acPrintStickerExecute()
{
    const QPointer<TSticker> sticker = selectedOrTell();
    if (!sticker)
        return;
    QPrinter printer;
    // Checked again after the print dialog, as the sticker may have gone while it waited.
    if (!m_prompts.printDialog(printer) || !sticker)
        return;
    printer.setDocName(sticker->Caption());
    // The caption heads the page, above the body as it is formatted.
    const std::unique_ptr<QTextDocument> page(sticker->BodyEdit()->document()->clone());
    QTextCursor start(page.get());
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    // The new block splits off an empty first paragraph; the cursor then goes back to it, so the
    // caption stands in bold above the body.
    start.insertBlock(QTextBlockFormat(), heading);
    start.movePosition(QTextCursor::Start);
    start.insertText(sticker->Caption(), heading);
    page->print(&printer);
}

void StickerPage::acStickerColorExecute()
{
    const QPointer<TSticker> sticker = selectedOrTell();
    if (!sticker)
        return;
    // The dialog opens on the colour last chosen on this page.
    const std::optional<QColor> chosen = m_prompts.colorDialog(m_lastColour);
    if (!chosen || !sticker)
        return;
    m_lastColour = *chosen;
    const StickerRecord before = sticker->record();
    StickerRecord after = before;
    // Only the colour differs between before and after, so undoing restores the colour and leaves
    // the geometry as it is.
    after.Color = platform::Colours::fromQColor(*chosen);
    change(QStringLiteral("Sticker color"),
           [&](QUndoCommand& step) { StickerChange::reshape(step, *m_widgets.board, before, std::move(after)); });
}
