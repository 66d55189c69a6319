#pragma once

#include "stickers/TSticker.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <functional>

class PageCommands;
class QAction;
class QScrollArea;
class QUndoCommand;
class QUndoStack;
class StickerBoard;
class TStretchHandle;
namespace platform {
class Prompts;
}

// The widgets of the "Stickers" page.
struct StickerPageWidgets
{
    QScrollArea* scbSticker = nullptr;
    StickerBoard* board = nullptr;
    TStretchHandle* shSticker = nullptr;
};

// The "Stickers" page: adding stickers by clicking on the board, the selected sticker, the
// edit and design modes with the stretch handle, and the commands on the selected sticker.
class StickerPage : public QObject
{
    Q_OBJECT

public:
    // Serves the six sticker commands; adds, deletions, colours, moves and resizes go into history.
    StickerPage(const StickerPageWidgets& widgets, PageCommands& commands, platform::Prompts& prompts,
                QUndoStack& history);

    void scbStickerMouseUp(Qt::MouseButton button, const QPoint& at);
    void SelectSticker(TSticker* sticker);
    void EnableStickerActions(bool on);
    void ReleaseStickerHandle();
    TSticker* SelectedSticker() const { return m_selected; }

    void acStickerAddExecute() {} // the action checks and unchecks itself
    void acDeleteStickerExecute();
    void acStickerEditExecute();
    void acDesignExecute();
    void acPrintStickerExecute();
    void acStickerColorExecute();

private:
    struct Actions
    {
        QAction* acStickerAdd;
        QAction* acDeleteSticker;
        QAction* acDesign;
        QAction* acPrintSticker;
        QAction* acStickerColor;
    };

    void attachHandle(TSticker* sticker);
    void change(const QString& text, const std::function<void(QUndoCommand&)>& makes);
    // After an undo or redo: the handle and the commands follow what the step left.
    void showChange();
    // The handle moved or resized the sticker it holds.
    void handleMoved();
    // The selected sticker, or the message that there is none.
    TSticker* selectedOrTell() const;

    StickerPageWidgets m_widgets;
    Actions m_actions;
    platform::Prompts& m_prompts;
    QUndoStack& m_history;
    QPointer<TSticker> m_selected;
    // Where the handle's sticker lay before the handle's last change.
    QRect m_handledGeometry;
    QColor m_lastColour{Qt::black}; // the colour dialog opens on the colour last chosen in it
};
