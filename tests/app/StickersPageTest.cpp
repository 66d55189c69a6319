/*
 * Checks the sticker stretch handle through a page switch. The handle starts as a hidden, disabled
 * child of the board. It attaches to a sticker once that sticker's caption has focus in design
 * mode. Showing another page releases it, and it stays released when the stickers page comes back.
 */
#include "FormFixture.h"
#include "stickers/StickerBoard.h"
#include "stickers/TSticker.h"
#include "stickers/TStretchHandle.h"

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

constexpr int kStickersPage = 3;

TEST_F(FormFixture, TheHandleWaitsHiddenOnTheBoardAndAPageSwitchReleasesIt)
{
    const MainWidgets& w = form->widgets();
    TStretchHandle* handle = w.shSticker;
    EXPECT_EQ(handle->parentWidget(), w.stickerBoard);
    EXPECT_EQ(handle->geometry(), QRect(200, 320, 24, 24));
    // GridX() * 100 + GridY() packs both grid values into one number, so 101 means GridX 1 and
    // GridY 1.
    EXPECT_EQ(handle->GridX() * 100 + handle->GridY(), 101);
    EXPECT_TRUE(!handle->isEnabled() && handle->isHidden());

    showStarted(*form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    w.BodyControl->setCurrentIndex(kStickersPage);
    TSticker* sticker = w.stickerBoard->createSticker();
    form->action(QStringLiteral("acDesign"))->trigger();
    // The caption gets focus only after the sticker exists and design mode is on, and the attach
    // count is read after that focus.
    sticker->CaptionEdit()->setFocus();
    ASSERT_EQ(handle->AttachedCount(), 1);
    EXPECT_TRUE(handle->isVisible());
    EXPECT_TRUE(w.stickerBoard->stickers() == std::vector<TSticker*>{sticker}) << "the handle is not a sticker";

    // Page 0 is any page other than stickers; leaving the page is what detaches the handle, not
    // design mode, which stays checked.
    w.BodyControl->setCurrentIndex(0);
    EXPECT_EQ(handle->AttachedCount(), 0);
    w.BodyControl->setCurrentIndex(kStickersPage);
    EXPECT_EQ(handle->AttachedCount(), 0) << "no handle until a sticker is entered again";
    EXPECT_TRUE(handle->isHidden());
    EXPECT_TRUE(form->action(QStringLiteral("acDesign"))->isChecked());
}

} // namespace
