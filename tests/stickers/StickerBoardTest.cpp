#include "stickers/StickerBoard.h"

#include "model/TSticker.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

TEST(StickerBoard, CreatesStickersAtTheOriginInTheDefaultSizeAndColourInOrder)
{
    StickerBoard board;
    TSticker* first = board.createSticker();
    TSticker* second = board.createSticker();
    EXPECT_EQ(board.stickers(), (std::vector<TSticker*>{first, second}));
    EXPECT_EQ(second->geometry(), QRect(0, 0, 200, 150));
    EXPECT_EQ(second->Color(), platform::Colours::clBtnFace);
    EXPECT_EQ(second->parentWidget(), &board);
}

TEST(StickerBoard, FocusSelectsTheStickerAndRemovingItClearsTheSelection)
{
    StickerBoard board;
    TSticker* first = board.createSticker();
    TSticker* second = board.createSticker();
    QSignalSpy changed(&board, &StickerBoard::selectionChanged);
    EXPECT_EQ(board.SelectedSticker(), nullptr);

    Q_EMIT second->entered(second);
    EXPECT_EQ(board.SelectedSticker(), second);
    board.removeSticker(first);
    EXPECT_EQ(board.SelectedSticker(), second) << "removing another sticker keeps the selection";
    board.removeSticker(second);
    EXPECT_EQ(board.SelectedSticker(), nullptr);
    EXPECT_TRUE(board.stickers().empty());
    EXPECT_EQ(changed.count(), 2);
}

TEST(StickerBoard, GrowsSoThatFarStickersCanBeScrolledTo)
{
    StickerBoard board;
    TSticker* sticker = board.createSticker();
    sticker->move(900, 700);
    board.createSticker();
    EXPECT_EQ(board.minimumSize(), QSize(1100, 850));
}

} // namespace
