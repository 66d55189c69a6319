#pragma once

#include "stickers/TSticker.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QScrollArea;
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

// The sticker commands of the main window.
struct StickerActions
{
    QAction* acStickerAdd = nullptr;
    QAction* acDeleteSticker = nullptr;
    QAction* acStickerEdit = nullptr;
    QAction* acDesign = nullptr;
    QAction* acPrintSticker = nullptr;
    QAction* acStickerColor = nullptr;
};

// The "Stickers" page: adding stickers by clicking on the board, the selected sticker, the
// edit and design modes with the stretch handle, and the commands on the selected sticker.
class StickerPage : public QObject
{
    Q_OBJECT

public:
    StickerPage(const StickerPageWidgets& widgets, const StickerActions& actions, platform::Prompts& prompts);

    // Hands each sticker action's name and handler to bind, which runs the handler when the action fires.
    using BindAction = std::function<void(const QString& name, std::function<void()> handler)>;
    void bindActions(const BindAction& bind);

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
    // The selected sticker, or the message that there is none.
    TSticker* selectedOrTell() const;

    StickerPageWidgets m_widgets;
    StickerActions m_actions;
    platform::Prompts& m_prompts;
    QPointer<TSticker> m_selected;
    QColor m_lastColour{Qt::black}; // the colour dialog opens on the colour last chosen in it
};
