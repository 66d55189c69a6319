/*
 * Builds the Stickers page the way the main window does, for the page and file tests: a window
 * with a zero-margin layout holding a scroll area, the board inside it with the stretch handle as
 * its child, the checkable Add, Edit and Design actions, and a StickerPage wired to those widgets,
 * the commands, the prompts and the undo history. Members are initialised in declaration order,
 * and the order matters: prompts feeds errors, errors feeds actions, and the QAction pointers are
 * looked up in actions. The template parameter lets a test replace the scripted prompts, as the
 * print test does. Clicks go to the window handle at points given in board coordinates.
 */
#pragma once

#include "stickers/StickerBoard.h"
#include "stickers/StickerPage.h"
#include "stickers/TSticker.h"
#include "stickers/TStretchHandle.h"
#include "tests/support/MouseDrag.h"
#include "tests/support/PageActions.h"
#include "tests/support/ScriptedPrompts.h"

#include <QAction>
#include <QActionGroup>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

// The "Stickers" page as the main window builds it: a scroll box holding the board with its
// stretch handle, the six sticker actions and scripted prompts. The mouse goes through the window.
template <typename Prompts = testsupport::ScriptedPrompts> class StickerFixtureT : public ::testing::Test
{
protected:
    StickerFixtureT()
    {
        window.resize(800, 600);
        // Zero margins let the scroll area fill the window.
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        area = new QScrollArea;
        board = new StickerBoard;
        // The handle is the board's child, so it lies among the stickers and uses board
        // coordinates.
        handle = new TStretchHandle(board);
        handle->setGeometry(200, 320, 24, 24);
        area->setWidget(board);
        // A resizable widget is stretched to fill the viewport, while the board's own minimum size
        // lets it grow past the viewport and bring in scroll bars.
        area->setWidgetResizable(true);
        layout->addWidget(area);
        // Only Edit and Design join the exclusive group; Add toggles on its own, and Edit starts
        // checked.
        for (QAction* action : {add, edit, design})
            action->setCheckable(true);
        edit->setChecked(true);
        modes.addAction(edit);
        modes.addAction(design);
        page = std::make_unique<StickerPage>(StickerPageWidgets{area, board, handle}, actions.commands, prompts,
                                             actions.history);
        window.show();
        window.activateWindow();
        // Clicks and focus changes only land once the window is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Mouse actions at a point of the board.
    QPoint onWindow(QPoint boardPoint) const { return board->mapTo(&window, boardPoint); }
    // Sending through the window handle makes Qt deliver the click as real input to whatever
    // widget lies under the point.
    void click(QPoint boardPoint, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(window.windowHandle(), button, {}, onWindow(boardPoint));
    }
    void drag(QPoint from, QPoint to) { testsupport::drag(board, from, to); }

    // Moves the new sticker and then tells the board, so that its size and which stickers are
    // shown follow the new place.
    TSticker* stickerAt(QPoint topLeft)
    {
        TSticker* sticker = board->createSticker();
        sticker->move(topLeft);
        board->stickerGeometryChanged();
        return sticker;
    }

    QWidget window;
    QScrollArea* area = nullptr;
    StickerBoard* board = nullptr;
    TStretchHandle* handle = nullptr;
    Prompts prompts;
    // Shows error messages through the same scripted prompts, so a test sees them in
    // prompts.messages.
    platform::ErrorBox errors{prompts};
    testsupport::PageActions actions{errors};
    QAction* add = actions.action(QStringLiteral("acStickerAdd"));
    QAction* remove = actions.action(QStringLiteral("acDeleteSticker"));
    QAction* edit = actions.action(QStringLiteral("acStickerEdit"));
    QAction* design = actions.action(QStringLiteral("acDesign"));
    QAction* print = actions.action(QStringLiteral("acPrintSticker"));
    QAction* colour = actions.action(QStringLiteral("acStickerColor"));
    // Has no parent; the fixture owns it as a member.
    QActionGroup modes{nullptr};
    std::unique_ptr<StickerPage> page;
};

using StickerFixture = StickerFixtureT<>;
