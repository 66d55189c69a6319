#include "stickers/StickerPage.h"

#include "controls/PageCommands.h"
#include "platform/Colours.h"
#include "platform/Prompts.h"
#include "stickers/StickerBoard.h"
#include "stickers/TSticker.h"
#include "stickers/TStretchHandle.h"

#include <QAction>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <memory>

namespace {

const QString kNoSelection = QStringLiteral("You have not selected stickers");

} // namespace

StickerPage::StickerPage(const StickerPageWidgets& widgets, PageCommands& commands, platform::Prompts& prompts)
    : m_widgets(widgets),
      m_actions{commands.serve(QStringLiteral("acStickerAdd"), [this] { acStickerAddExecute(); }),
                commands.serve(QStringLiteral("acDeleteSticker"), [this] { acDeleteStickerExecute(); }),
                commands.serve(QStringLiteral("acDesign"), [this] { acDesignExecute(); }),
                commands.serve(QStringLiteral("acPrintSticker"), [this] { acPrintStickerExecute(); }),
                commands.serve(QStringLiteral("acStickerColor"), [this] { acStickerColorExecute(); })},
      m_prompts(prompts)
{
    commands.serve(QStringLiteral("acStickerEdit"), [this] { acStickerEditExecute(); });
    connect(m_widgets.board, &StickerBoard::stickerEntered, this, &StickerPage::SelectSticker);
    connect(m_widgets.board, &StickerBoard::mouseReleased, this, &StickerPage::scbStickerMouseUp);
    connect(m_widgets.shSticker, &TStretchHandle::boundsChanged, m_widgets.board,
            &StickerBoard::stickerGeometryChanged);
}

void StickerPage::scbStickerMouseUp(Qt::MouseButton, const QPoint& at)
{
    if (!m_actions.acStickerAdd->isChecked())
        return;
    // Any button adds; the new sticker is neither selected nor focused.
    TSticker* sticker = m_widgets.board->createSticker();
    sticker->move(at);
    m_widgets.board->stickerGeometryChanged();
}

void StickerPage::SelectSticker(TSticker* sticker)
{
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
    if (!m_selected) {
        EnableStickerActions(false);
        return;
    }
    attachHandle(m_selected);
    EnableStickerActions(true);
}

TSticker* StickerPage::selectedOrTell() const
{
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
    if (m_prompts.messageBox(question, QStringLiteral("Warning"), platform::Prompts::Icon::Information,
                             platform::Prompts::Ok | platform::Prompts::Cancel) != platform::Prompts::Ok ||
        !sticker)
        return;
    m_selected = nullptr;
    m_widgets.board->removeSticker(sticker);
    EnableStickerActions(false);
}

void StickerPage::acPrintStickerExecute()
{
    const QPointer<TSticker> sticker = selectedOrTell();
    if (!sticker)
        return;
    QPrinter printer;
    if (!m_prompts.printDialog(printer) || !sticker)
        return;
    printer.setDocName(sticker->Caption());
    // The caption heads the page, above the body as it is formatted.
    const std::unique_ptr<QTextDocument> page(sticker->BodyEdit()->document()->clone());
    QTextCursor start(page.get());
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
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
    const std::optional<QColor> chosen = m_prompts.colorDialog(m_lastColour);
    if (!chosen || !sticker)
        return;
    m_lastColour = *chosen;
    sticker->setColor(platform::Colours::fromQColor(*chosen));
}
