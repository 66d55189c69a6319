/*
 * Tests TStretchHandle on a plain white parent with yellow RecordingControl children: attaching
 * and detaching, drags that move or resize only on release while an outline shows the result, grid
 * snapping, one-pixel arrow steps, locking, passing on input it does not use, the zones that set
 * the drag style and cursor, painting, and controls with a different parent. The mouse goes
 * through the QWindow, so the handle's mouse grab and the widget beneath take part as with real
 * input. The destructor lets go of any button still held, so that a failed test does not leave a
 * pressed button to the next one.
 */
#include "stickers/TStretchHandle.h"

#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// A control that records the mouse presses and releases it receives.
class RecordingControl : public QWidget
{
public:
    using QWidget::QWidget;
    // Each entry reads "kind button x,y", in the control's own coordinates.
    QStringList received;

protected:
    void mousePressEvent(QMouseEvent* event) override { record("press", event); }
    void mouseReleaseEvent(QMouseEvent* event) override { record("release", event); }

private:
    // Any button but the right one is recorded as left.
    void record(const char* kind, QMouseEvent* event)
    {
        received << QStringLiteral("%1 %2 %3,%4")
                        .arg(QLatin1String(kind))
                        .arg(event->button() == Qt::RightButton ? QStringLiteral("right") : QStringLiteral("left"))
                        .arg(event->position().toPoint().x())
                        .arg(event->position().toPoint().y());
    }
};

// A 600 x 400 window holding one 200 x 150 control at (100, 100); the mouse goes through the
// window, as the window system delivers it, so captures and the control beneath take part.
class StretchHandleTest : public ::testing::Test
{
protected:
    StretchHandleTest()
    {
        parent.resize(600, 400);
        // White parent and yellow controls let the painting test tell each pixel's source apart.
        parent.setAutoFillBackground(true);
        QPalette white = parent.palette();
        white.setColor(QPalette::Window, Qt::white);
        parent.setPalette(white);
        control = addControl(QRect(100, 100, 200, 150));
        parent.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    ~StretchHandleTest() override
    {
        // QTest keeps its own record of held buttons, and a release clears it.
        if (QTestPrivate::qtestMouseButtons != Qt::NoButton)
            QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(0, 0));
    }

    RecordingControl* addControl(const QRect& geometry)
    {
        auto* widget = new RecordingControl(&parent);
        widget->setGeometry(geometry);
        widget->setAutoFillBackground(true);
        QPalette yellow = widget->palette();
        yellow.setColor(QPalette::Window, Qt::yellow);
        widget->setPalette(yellow);
        widget->show();
        return widget;
    }

    QWindow* window() { return parent.windowHandle(); }
    void hover(QPoint at) { QTest::mouseMove(window(), at); }
    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton) { QTest::mousePress(window(), button, {}, at); }
    void moveHeld(QPoint at) { QTest::mouseMove(window(), at); }
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseRelease(window(), button, {}, at); }
    // Points to, presses, drags through the middle and lets go (parent coordinates).
    void drag(QPoint from, QPoint to)
    {
        // Hovering first lets the handle choose its zone from where the pointer rests before the
        // press.
        hover(from);
        press(from);
        moveHeld((from + to) / 2);
        moveHeld(to);
        release(to);
    }

    QWidget parent;
    RecordingControl* control = nullptr;
    // Made in the member initialiser, before the constructor body adds the control, so the control
    // lies above the handle in stacking order until the handle is raised or attached.
    TStretchHandle* handle = new TStretchHandle(&parent);
};

TEST_F(StretchHandleTest, StartsDetachedAndSurroundsTheAttachedControl)
{
    EXPECT_EQ(handle->size(), QSize(24, 24));
    // A new handle is 24 x 24, disabled and hidden, with a grid of 1, black squares and grey
    // secondary squares.
    EXPECT_FALSE(handle->isEnabled());
    EXPECT_TRUE(handle->isHidden());
    EXPECT_EQ(handle->GridX(), 1);
    EXPECT_EQ(handle->Color(), platform::Colours::clBlack);
    EXPECT_EQ(handle->SecondaryColor(), 0x808080u);

    handle->Attach(control);
    handle->Attach(control);
    EXPECT_EQ(handle->AttachedCount(), 1) << "attaching an attached control again changes nothing";
    // The control (100, 100, 200 x 150) widened by 2 at left and top and by 3 at right and bottom.
    EXPECT_EQ(handle->geometry(), QRect(98, 98, 205, 155));
    // Attaching shows, enables and focuses the handle and gives it the mouse grab.
    EXPECT_TRUE(handle->isVisible() && handle->isEnabled() && handle->hasFocus());
    EXPECT_EQ(QWidget::mouseGrabber(), handle);

    QWidget window;
    try {
        // A top-level window is refused with EBadChild.
        handle->Attach(&window);
        ADD_FAILURE() << "a window was attached";
    } catch (const EBadChild& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Handles can not be attached to a Form!"));
    }

    handle->setLocked(true);
    // Detach also unlocks the handle, hides it and returns it to 24 x 24.
    handle->Detach();
    EXPECT_EQ(handle->AttachedCount(), 0);
    EXPECT_FALSE(handle->Locked());
    EXPECT_EQ(handle->size(), QSize(24, 24));
    EXPECT_TRUE(handle->isHidden());
    EXPECT_EQ(control->geometry(), QRect(100, 100, 200, 150)) << "the control stays where it is";
}

struct DragCase
{
    const char* name;
    QPoint from; // parent coordinates
    QPoint to;
    // The control's expected geometry after the drag.
    QRect control; // afterwards
};

class StretchHandleDrag : public StretchHandleTest, public ::testing::WithParamInterface<DragCase>
{
};

// The handle lies at (98, 98), 205 x 155: its bottom-right corner zone is around (303, 253).
// Every dragged edge lands where the pointer took it.
const DragCase kDrags[] = {
    {"move from the middle", {200, 175}, {210, 180}, {110, 105, 200, 150}},
    {"move by one pixel right", {200, 175}, {201, 175}, {101, 100, 200, 150}},
    {"bottom-right corner", {301, 251}, {321, 261}, {100, 100, 220, 160}},
    {"top-left corner keeps the bottom-right", {99, 99}, {109, 109}, {110, 110, 190, 140}},
    {"top-right corner", {301, 99}, {311, 109}, {100, 110, 210, 140}},
    {"bottom-left corner", {99, 251}, {89, 261}, {90, 100, 210, 160}},
    {"top edge", {200, 99}, {230, 89}, {100, 90, 200, 160}},
    {"left edge", {99, 175}, {119, 185}, {120, 100, 180, 150}},
    {"bottom edge", {200, 251}, {180, 271}, {100, 100, 200, 170}},
    {"right edge", {301, 175}, {271, 165}, {100, 100, 170, 150}},
    {"corner far up and left never goes negative", {301, 251}, {50, 50}, {100, 100, 0, 0}},
    {"top-left corner far down and right keeps the bottom-right", {99, 99}, {400, 390}, {300, 250, 0, 0}},
    {"press and release in place", {200, 175}, {200, 175}, {100, 100, 200, 150}},
    {"pointer past the right edge is held at it", {200, 175}, {900, 175}, {500, 100, 200, 150}},
    {"pointer past the bottom edge is held at it", {200, 175}, {200, 900}, {100, 325, 200, 150}},
};

TEST_P(StretchHandleDrag, MovesOrResizesOnlyOnTheRelease)
{
    const DragCase& c = GetParam();
    handle->Attach(control);
    // Pointer positions are held inside the 600 x 400 parent: a drag from x 200 to 900 counts as
    // one to 600, moving the control by 400 to x 500, and one to y 900 counts as y 400, moving it
    // by 225 to y 325.
    drag(c.from, c.to);
    EXPECT_EQ(control->geometry(), c.control);
    // The handle follows the new geometry with its usual 2 and 3 pixel borders.
    EXPECT_EQ(handle->geometry(), c.control.adjusted(-2, -2, 3, 3));
    EXPECT_FALSE(handle->Dragging());
    EXPECT_EQ(handle->dragOutline(), nullptr) << "the outline is gone after the release";
}

INSTANTIATE_TEST_SUITE_P(Drags, StretchHandleDrag, ::testing::ValuesIn(kDrags), [](const auto& info) {
    // Test names may only hold letters, digits and underscores, so every other character becomes
    // '_'.
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST_F(StretchHandleTest, DuringADragOnlyTheOutlineShowsTheResult)
{
    handle->Attach(control);
    hover({301, 251});
    press({301, 251});
    // The outline is set to the control's new rectangle at once, while the control itself waits
    // for the release.
    moveHeld({321, 261});
    ASSERT_NE(handle->dragOutline(), nullptr);
    EXPECT_EQ(handle->dragOutline()->geometry(), QRect(100, 100, 220, 160)) << "exactly the control's new rectangle";
    EXPECT_EQ(control->geometry(), QRect(100, 100, 200, 150)) << "nothing moves before the release";
    moveHeld({311, 256});
    EXPECT_EQ(handle->dragOutline()->geometry(), QRect(100, 100, 210, 155));
    release({311, 256});
    EXPECT_EQ(handle->dragOutline(), nullptr);
    EXPECT_EQ(control->geometry(), QRect(100, 100, 210, 155));

    // The drag cursor shows only while a move drag runs; hovering over the middle shows the arrow.
    handle->setDragCursor(QCursor(Qt::ClosedHandCursor));
    hover({200, 175});
    EXPECT_EQ(handle->cursor().shape(), Qt::ArrowCursor);
    press({200, 175});
    moveHeld({220, 185});
    EXPECT_EQ(handle->cursor().shape(), Qt::ClosedHandCursor) << "a move drag shows the drag cursor";
    release({220, 185});
    EXPECT_EQ(handle->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(StretchHandleTest, ADragGoesOnFromAPressMadeBeforeTheAttach)
{
    press({150, 150});
    // Before the attach the press reaches the control, at (50, 50) in its own coordinates.
    EXPECT_EQ(control->received, QStringList{"press left 50,50"});
    handle->Attach(control); // as the focus entering the control attaches it in design mode
    moveHeld({160, 160});
    moveHeld({190, 180});
    release({190, 180});
    // The drag counts from the first move after the attach, not from the press: (160, 160) to
    // (190, 180) is (30, 20), giving (130, 120).
    EXPECT_EQ(control->geometry(), QRect(130, 120, 200, 150));
    // The mouse grab that Attach took ends with the release.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "the capture ends with the drag";
}

struct SnapCase
{
    int grid;
    int value;
    int snapped;
};

TEST(StretchHandleSnap, TruncatesTowardZero)
{
    // Snapping divides by the grid and truncates toward zero: 22 / 8 gives 2 and so 16, -3 gives
    // 0, -9 gives -8, and 63 with a grid of 32 gives 32.
    const SnapCase cases[] = {{1, 37, 37}, {1, -3, -3}, {8, 22, 16}, {8, 24, 24},
                              {8, -3, 0},  {8, -9, -8}, {32, 63, 32}};
    TStretchHandle handle;
    for (const SnapCase& c : cases) {
        handle.setGridX(c.grid);
        handle.setGridY(c.grid);
        EXPECT_EQ(handle.SnapX(c.value), c.snapped) << c.grid << " " << c.value;
        EXPECT_EQ(handle.SnapY(c.value), c.snapped) << c.grid << " " << c.value;
    }
    // A grid of 0 is raised to 1 and one of 40 is held at 32.
    handle.setGridX(0);
    handle.setGridY(40);
    EXPECT_EQ(handle.GridX(), 1);
    EXPECT_EQ(handle.GridY(), 32);
    EXPECT_TRUE(handle.SnapToGrid());
    handle.setSnapToGrid(false);
    // GridX * 100 + GridY packs both values: 101 means a grid of 1 on each axis, and 808 further
    // down means 8 on each.
    EXPECT_EQ(handle.GridX() * 100 + handle.GridY(), 101);
    handle.setSnapToGrid(true);
    EXPECT_EQ(handle.GridX() * 100 + handle.GridY(), 808);
}

TEST_F(StretchHandleTest, SnapsTheControlsEdgesToTheGrid)
{
    control->setGeometry(16, 16, 200, 150);
    handle->setSnapToGrid(true);
    handle->Attach(control);
    // A move of 5 from x 16 gives 21, which SnapX brings back to 16.
    drag({116, 91}, {121, 91});
    EXPECT_EQ(control->x(), 16) << "SnapX(21) is where it was";
    drag({116, 91}, {124, 91});
    EXPECT_EQ(control->x(), 24) << "a whole grid step moves it one step";
    drag({120, 91}, {130, 91});
    EXPECT_EQ(control->x(), 32) << "SnapX(34)";
    // The control now runs from 32 to 231, so its right edge's middle zone lies at 233; moving it
    // by 13 gives 245, which snaps to 240.
    drag({233, 91}, {246, 91}); // the middle of the right edge, from 232
    EXPECT_EQ(control->geometry().right() + 1, 240) << "the right edge snaps too: SnapX(245)";
}

TEST_F(StretchHandleTest, ArrowKeysStepOnePixelWhateverTheGrid)
{
    control->setGeometry(0, 0, 200, 150);
    handle->setSnapToGrid(true);
    handle->Attach(control);
    // Arrow keys step by one pixel with snapping on, and nothing holds them inside the parent, so
    // the position can go negative.
    QTest::keyClick(handle, Qt::Key_Right);
    QTest::keyClick(handle, Qt::Key_Down);
    QTest::keyClick(handle, Qt::Key_Down);
    EXPECT_EQ(control->pos(), QPoint(1, 2));
    QTest::keyClick(handle, Qt::Key_Left);
    QTest::keyClick(handle, Qt::Key_Left);
    QTest::keyClick(handle, Qt::Key_Up);
    EXPECT_EQ(control->pos(), QPoint(-1, 1)) << "the keys are not held inside the parent";
}

TEST_F(StretchHandleTest, LockedHandleNeitherDragsNorStepsAndShowsNoDrop)
{
    handle->Attach(control);
    handle->setLocked(true);
    // Neither a move drag nor a corner drag nor an arrow key changes a locked handle's control.
    drag({200, 175}, {240, 200});
    drag({301, 251}, {350, 300});
    QTest::keyClick(handle, Qt::Key_Right);
    EXPECT_EQ(control->geometry(), QRect(100, 100, 200, 150));
    hover({200, 175});
    // Hovering over a locked handle shows the forbidden cursor.
    EXPECT_EQ(handle->cursor().shape(), Qt::ForbiddenCursor);
}

TEST_F(StretchHandleTest, PassesOnWhatItDoesNotUse)
{
    handle->Attach(control);
    press({200, 175}, Qt::RightButton);
    release({200, 175}, Qt::RightButton);
    // The right press does not reach the control while its release is passed on, at (100, 75) in
    // control coordinates.
    EXPECT_EQ(control->received, QStringList{"release right 100,75"}) << "the right button starts no drag";
    EXPECT_EQ(control->geometry(), QRect(100, 100, 200, 150));

    // The handle's outermost pixel lies outside the control widened by 2: the press goes beneath.
    control->received.clear();
    // The handle's last pixel is 98 + 205 - 1 = 302, while the control widened by 2 ends at 301;
    // raise puts the handle above this newer widget so the handle gets the press first and passes
    // it on.
    RecordingControl* beneath = addControl(QRect(302, 252, 50, 50));
    handle->raise();
    press({302, 252});
    release({302, 252});
    EXPECT_EQ(beneath->received, QStringList({"press left 0,0", "release left 0,0"}));
    EXPECT_TRUE(control->received.isEmpty());
}

struct ZoneCase
{
    int controlWidth;
    QPoint at; // handle coordinates
    int style;
    Qt::CursorShape cursor;
};

TEST_F(StretchHandleTest, ZonesDecideTheDragAndTheCursor)
{
    // A 200-wide control makes a 205-wide handle: its middle zone is six pixels wide; 201 makes it five.
    const ZoneCase cases[] = {
        {200, {0, 0}, 1, Qt::SizeFDiagCursor},   {200, {204, 154}, 4, Qt::SizeFDiagCursor},
        {200, {204, 0}, 2, Qt::SizeBDiagCursor}, {200, {0, 154}, 3, Qt::SizeBDiagCursor},
        {200, {100, 2}, 5, Qt::SizeVerCursor},   {200, {105, 2}, 5, Qt::SizeVerCursor},
        {200, {99, 2}, 0, Qt::ArrowCursor},      {200, {106, 2}, 0, Qt::ArrowCursor},
        {200, {102, 152}, 7, Qt::SizeVerCursor}, {200, {2, 77}, 6, Qt::SizeHorCursor},
        {200, {202, 80}, 8, Qt::SizeHorCursor},  {200, {50, 50}, 0, Qt::ArrowCursor},
        {201, {100, 2}, 0, Qt::ArrowCursor},     {201, {101, 2}, 5, Qt::SizeVerCursor},
        {201, {105, 2}, 5, Qt::SizeVerCursor},   {201, {106, 2}, 0, Qt::ArrowCursor},
        {6, {3, 3}, 6, Qt::SizeHorCursor}, // on a small control the last zone that matches wins
    };
    for (const ZoneCase& c : cases) {
        // Detach first so that the next Attach measures the new control size.
        handle->Detach();
        control->setGeometry(100, 100, c.controlWidth, c.controlWidth == 6 ? 6 : 150);
        handle->Attach(control);
        // Adds the handle's position to turn handle coordinates into the parent coordinates the
        // window takes.
        hover(handle->pos() + c.at);
        EXPECT_EQ(handle->DragStyle(), c.style) << c.controlWidth << " at " << c.at.x() << "," << c.at.y();
        EXPECT_EQ(handle->cursor().shape(), c.cursor) << c.controlWidth << " at " << c.at.x() << "," << c.at.y();
    }
}

TEST_F(StretchHandleTest, PaintsOnlyItsSquaresOverTheControls)
{
    handle->Attach(control);
    // Squares at the corners and edge middles are black, the handle's inside shows the control
    // through it, and the parent shows between the squares.
    QImage image = parent.grab().toImage();
    const auto colour = [&](int x, int y) { return image.pixelColor(x, y); };
    // Corner, edge middle and the control's inside (parent coordinates).
    EXPECT_EQ(colour(98, 98), QColor(Qt::black));
    EXPECT_EQ(colour(301, 251), QColor(Qt::black));
    EXPECT_EQ(colour(200, 98), QColor(Qt::black));
    EXPECT_EQ(colour(98, 175), QColor(Qt::black));
    EXPECT_EQ(colour(200, 175), QColor(Qt::yellow)) << "the control shows through";
    EXPECT_EQ(colour(150, 98), QColor(Qt::white)) << "nothing between the squares";

    RecordingControl* second = addControl(QRect(350, 120, 100, 100));
    // With two controls the handle spans both and draws grey squares only at each control's
    // corners, such as (348, 118), 2 pixels outside the second one's top-left.
    handle->Attach(second);
    EXPECT_EQ(handle->geometry(), QRect(98, 98, 355, 155));
    image = parent.grab().toImage();
    const QColor grey(0x80, 0x80, 0x80);
    EXPECT_EQ(colour(98, 98), grey);
    EXPECT_EQ(colour(348, 118), grey);
    EXPECT_EQ(colour(451, 221), grey);
    EXPECT_EQ(colour(200, 98), QColor(Qt::white)) << "with two controls only corners";

    // A drag on the first control moves both by (20, 10).
    drag({150, 150}, {170, 160});
    EXPECT_EQ(control->geometry(), QRect(120, 110, 200, 150));
    EXPECT_EQ(second->geometry(), QRect(370, 130, 100, 100)) << "both move together";
}

TEST_F(StretchHandleTest, AControlOfAnotherParentTakesTheHandleAlone)
{
    handle->Attach(control);
    QWidget other(&parent);
    other.setGeometry(0, 0, 80, 80);
    auto* elsewhere = new QWidget(&other);
    elsewhere->setGeometry(10, 10, 30, 30);
    other.show();
    // A control of another parent replaces the attached one and takes the handle into that parent:
    // (10, 10, 30 x 30) gives (8, 8, 35 x 35).
    handle->Attach(elsewhere);
    EXPECT_EQ(handle->AttachedCount(), 1);
    EXPECT_EQ(handle->parentWidget(), &other);
    EXPECT_EQ(handle->geometry(), QRect(8, 8, 35, 35));
    // Deleting an attached control detaches it from the handle.
    delete elsewhere;
    EXPECT_EQ(handle->AttachedCount(), 0) << "a destroyed control is let go";
}

} // namespace
