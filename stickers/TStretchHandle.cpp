/*
 * Keeps a frame widget a small margin larger than one or more controls that share its parent,
 * paints grab squares on it, and moves or resizes those controls by pointer or arrow keys. Attach
 * grows the frame around each new control, shows it and grabs the mouse so the selecting press can
 * turn into a drag. Hovering picks a grab zone: 0 moves, 1 to 8 are the corners and edge middles.
 * A left press over a control starts a drag, moves show a dotted outline at NewBounds, and the
 * release applies it through SetBounds, which emits boundsChanged; presses and releases elsewhere
 * go to the widget beneath.
 */
#include "stickers/TStretchHandle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace {

// Side of each grab square in pixels, and also how close zoneAt needs a point to be to an edge.
constexpr int kSquare = 5;
constexpr int kLeadMargin = 2;  // the handle reaches this far left of and above the control
constexpr int kTrailMargin = 3; // and this far right of and below it
// setGridX and setGridY clamp steps to this range; setSnapToGrid chooses kSnapGrid or kMinGrid for
// both axes.
constexpr int kMinGrid = 1;
constexpr int kMaxGrid = 32;
constexpr int kSnapGrid = 8;

// The dotted rectangle of a drag: a widget of its own over the controls, so that taking it away
// leaves what lies beneath as it was.
class DragOutlineWidget : public QWidget
{
public:
    explicit DragOutlineWidget(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("DragOutline"));
        // Mouse events go through the outline to whatever lies beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // White beneath black dots keeps the outline visible on any colour.
        QPainter painter(this);
        // A drawn rectangle covers one pixel more than its size, so shrinking by one keeps the
        // right and bottom lines inside the widget.
        const QRect frame = rect().adjusted(0, 0, -1, -1);
        painter.setPen(Qt::white);
        painter.drawRect(frame);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(frame);
    }
};

// NewBounds uses this to tell whether the drag zone moves a given edge.
bool follows(int style, std::initializer_list<int> styles)
{
    return std::find(styles.begin(), styles.end(), style) != styles.end();
}

} // namespace

TStretchHandle::TStretchHandle(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StretchHandle"));
    setAccessibleName(QStringLiteral("Stretch handle"));
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true); // the cursor follows the grab zones before any button goes down
    resize(24, 24);
    setEnabled(false);
    hide();
}

void TStretchHandle::setColor(platform::TColor color)
{
    m_color = color;
    update();
}

void TStretchHandle::setSecondaryColor(platform::TColor color)
{
    m_secondaryColor = color;
    update();
}

void TStretchHandle::setGridX(int step)
{
    // For example, a step of 0 becomes 1 and a step of 100 becomes 32.
    m_gridX = std::clamp(step, kMinGrid, kMaxGrid);
}

void TStretchHandle::setGridY(int step)
{
    m_gridY = std::clamp(step, kMinGrid, kMaxGrid);
}

void TStretchHandle::setSnapToGrid(bool snap)
{
    m_gridX = m_gridY = snap ? kSnapGrid : kMinGrid;
}

int TStretchHandle::SnapX(int value) const
{
    const int step = std::max(m_gridX, 1);
    // With a step of 8, 13 snaps to 8 and -13 snaps to -8.
    return value / step * step; // C++ division truncates toward zero, as wanted
}

int TStretchHandle::SnapY(int value) const
{
    const int step = std::max(m_gridY, 1);
    return value / step * step;
}

void TStretchHandle::Attach(QWidget* control)
{
    // A top-level window cannot be framed; the exception is thrown before anything changes.
    if (control && control->isWindow())
        throw EBadChild(QStringLiteral("Handles can not be attached to a Form!"));
    // A null control or one already held is ignored, so each control has only one destroyed
    // connection.
    if (!control || std::find(m_attached.begin(), m_attached.end(), control) != m_attached.end())
        return;
    // Every control held must share the handle's parent; a control from another parent replaces
    // the whole set and is handled by the first-control branch below.
    if (!m_attached.empty() && control->parentWidget() != parentWidget())
        Detach();
    const QRect c = control->geometry();
    if (!m_attached.empty()) {
        // Grow around the new control; nothing attached moves.
        const int left = std::min(x(), c.x() - kLeadMargin);
        const int top = std::min(y(), c.y() - kLeadMargin);
        const int right = std::max(x() + width() - kTrailMargin, c.x() + c.width());
        const int bottom = std::max(y() + height() - kTrailMargin, c.y() + c.height());
        setGeometry(left, top, right - left + kTrailMargin, bottom - top + kTrailMargin);
    } else {
        if (parentWidget() != control->parentWidget()) {
            // The outline belongs to the old parent; deleting it lets ShowDragOutline make a new
            // one in the new parent.
            delete m_outline;
            // setParent hides the widget, which is why show() follows.
            setParent(control->parentWidget());
        }
        m_dragOutline = QRect();
        setEnabled(true);
        show();
        // A control at (10,20) sized 100×50 gives a handle at (8,18) sized 105×55.
        setGeometry(c.x() - kLeadMargin, c.y() - kLeadMargin, c.width() + kLeadMargin + kTrailMargin,
                    c.height() + kLeadMargin + kTrailMargin);
    }
    m_attached.emplace_back(control);
    connect(control, &QObject::destroyed, this, [this, control] {
        // Removes the destroyed control together with any entries already cleared to null, and
        // detaches once nothing is left.
        std::erase_if(m_attached, [control](const QPointer<QWidget>& held) { return !held || held == control; });
        if (m_attached.empty())
            Detach();
        update();
    });
    // Back to a plain move until hovering picks a zone.
    m_dragStyle = 0;
    raise();
    // With the pointer held, a drag can go on from the press that selected the control.
    grabMouse();
    if (isVisible() && isEnabled())
        setFocus(Qt::OtherFocusReason);
    update();
}

void TStretchHandle::Detach()
{
    for (const QPointer<QWidget>& control : m_attached)
        if (control)
            disconnect(control, &QObject::destroyed, this, nullptr);
    m_attached.clear();
    m_locked = false;
    m_dragging = false;
    if (mouseGrabber() == this)
        releaseMouse();
    if (m_outline)
        m_outline->hide();
    m_dragOutline = QRect();
    // The same size the constructor gives.
    resize(24, 24);
    // Let go of the focus first, or disabling would hand it on, perhaps into another sticker.
    if (hasFocus())
        clearFocus();
    setEnabled(false);
    hide();
    // The handle keeps its parent: the parent owns it.
}

void TStretchHandle::SetBounds(int left, int top, int width, int height)
{
    // While locked, neither a drag nor a key press changes anything.
    if (m_locked)
        return;
    const QRect old = geometry();
    for (const QPointer<QWidget>& control : m_attached) {
        if (!control)
            continue;
        const QRect c = control->geometry();
        // Each control moves by the handle's change in position and grows by its change in size.
        // Moving the handle from x 8 to 16 shifts each control 8 to the right, and with several
        // controls a wider handle widens each of them by the same amount.
        control->setGeometry(c.x() + left - old.x(), c.y() + top - old.y(), c.width() + width - old.width(),
                             c.height() + height - old.height());
    }
    setGeometry(left, top, width, height);
    // Emitted on every call that is not locked, even when the rectangle did not change.
    Q_EMIT boundsChanged();
}

bool TStretchHandle::IsOverAttached(const QPoint& point) const
{
    return std::any_of(m_attached.begin(), m_attached.end(), [&](const QPointer<QWidget>& control) {
        // The point is in parent coordinates; widening by 2 covers the grab squares painted just
        // outside the control.
        return control && control->geometry().adjusted(-2, -2, 2, 2).contains(point);
    });
}

void TStretchHandle::PassMouseMessage(Mouse kind, Qt::MouseButton button, const QPoint& point)
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    QWidget* target = parent;
    QPoint local = point;
    // The first visible widget in the parent's child list that contains the point takes the
    // message, and the parent takes it when there is none; other handles and the outline are
    // skipped.
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || qobject_cast<TStretchHandle*>(widget) || widget == m_outline || widget->isHidden())
            continue;
        if (widget->geometry().contains(point)) {
            target = widget;
            local = point - widget->pos();
            break;
        }
    }
    const bool press = kind == Mouse::Press;
    // A synthetic press holds only its own button and a release holds none; modifiers are not
    // passed on.
    QMouseEvent message(press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, QPointF(local),
                        QPointF(target->mapTo(target->window(), local)), QPointF(target->mapToGlobal(local)), button,
                        press ? Qt::MouseButtons(button) : Qt::MouseButtons(Qt::NoButton), Qt::NoModifier);
    QApplication::sendEvent(target, &message);
}

// The point is in handle coordinates and is kept inside the parent; with the handle at x 8, a
// point at x -20 becomes -8, the parent's left edge.
QPoint TStretchHandle::clampToParent(QPoint point) const
{
    const QWidget* parent = parentWidget();
    if (!parent)
        return point;
    if (x() + point.x() < 0)
        point.setX(-x());
    if (x() + point.x() > parent->width())
        point.setX(parent->width() - x());
    if (y() + point.y() < 0)
        point.setY(-y());
    if (y() + point.y() > parent->height())
        point.setY(parent->height() - y());
    return point;
}

// x and y are the pointer in handle coordinates. Zones 1 to 4 are the top-left, top-right,
// bottom-left and bottom-right corners; 5 to 8 are the top, left, bottom and right edges.
QRect TStretchHandle::NewBounds(int x, int y) const
{
    const int dx = x - m_dragOrigin.x();
    const int dy = y - m_dragOrigin.y();
    // The control's edges (right and bottom exclusive) follow the pointer and snap to the grid,
    // so a drag lands where the pointer went.
    const int left = this->x() + kLeadMargin;
    const int top = this->y() + kLeadMargin;
    const int right = this->x() + width() - kTrailMargin;
    const int bottom = this->y() + height() - kTrailMargin;
    int newLeft = left;
    int newTop = top;
    int newRight = right;
    int newBottom = bottom;
    const int style = m_dragStyle;
    if (style == 0) {
        // Snapping uses parent coordinates. With a control left edge of 10, a pointer moved 13 and
        // a grid of 8, the new left is SnapX(23), which is 16, and the size stays the same.
        newLeft = SnapX(left + dx);
        newTop = SnapY(top + dy);
        newRight = newLeft + (right - left);
        newBottom = newTop + (bottom - top);
    }
    if (follows(style, {1, 3, 6}))
        newLeft = SnapX(left + dx);
    if (follows(style, {1, 2, 5}))
        newTop = SnapY(top + dy);
    if (follows(style, {2, 4, 8}))
        newRight = SnapX(right + dx);
    if (follows(style, {3, 4, 7}))
        newBottom = SnapY(bottom + dy);
    // Never smaller than what a single control asks as its least useful size, nor negative; the
    // edge that was not dragged stays.
    QSize least(0, 0);
    // Only a single live control sets a least size; for a sticker that is its minimumSizeHint.
    if (m_attached.size() == 1 && m_attached.front())
        least = least.expandedTo(m_attached.front()->minimumSizeHint());
    if (newRight - newLeft < least.width()) {
        // For example, dragging the left edge past the right one puts the left edge exactly one
        // least width before the right edge.
        if (follows(style, {1, 3, 6}))
            newLeft = newRight - least.width();
        else
            newRight = newLeft + least.width();
    }
    if (newBottom - newTop < least.height()) {
        if (follows(style, {1, 2, 5}))
            newTop = newBottom - least.height();
        else
            newBottom = newTop + least.height();
    }
    // Adding the margins back gives the handle's rectangle and not the control's.
    return {newLeft - kLeadMargin, newTop - kLeadMargin, newRight - newLeft + kLeadMargin + kTrailMargin,
            newBottom - newTop + kLeadMargin + kTrailMargin};
}

QWidget* TStretchHandle::dragOutline() const
{
    return m_outline && m_outline->isVisible() ? m_outline.data() : nullptr;
}

void TStretchHandle::ShowDragOutline(int x, int y, bool show)
{
    // m_dragOutline is set only together with a shown outline, so the outline exists whenever this
    // is true.
    if (!m_dragOutline.isNull()) {
        m_outline->hide();
        m_dragOutline = QRect();
    }
    if (show) {
        if (!m_outline)
            m_outline = new DragOutlineWidget(parentWidget());
        const QRect bounds = NewBounds(x, y);
        // The outline is the attached control's rectangle after the drag.
        m_outline->setGeometry(bounds.adjusted(kLeadMargin, kLeadMargin, -kTrailMargin, -kTrailMargin));
        m_outline->raise();
        m_outline->show();
        m_dragOutline = bounds;
        return;
    }
    // When the outline is taken away, the parent and the handle are repainted.
    if (parentWidget())
        parentWidget()->update();
    update();
}

int TStretchHandle::zoneAt(int x, int y) const
{
    // Grab zones exist only for a single control; with several, every point means a move.
    if (m_attached.size() != 1)
        return 0;
    const int w = width();
    const int h = height();
    // near means within 4 pixels. middle means within 2.5 pixels of the centre: for a width of
    // 105, x from 50 to 55.
    const auto near = [](int a, int b) { return std::abs(a - b) < kSquare; };
    // Compared doubled, so that the halves stay exact for odd sizes.
    const auto middle = [](int a, int size) { return std::abs(2 * a - size) < 6; };
    // Later zones override earlier ones.
    int style = 0;
    // Where zones overlap on a small handle, an edge-middle zone wins over a corner zone.
    if (near(x, 0) && near(y, 0))
        style = 1;
    if (near(x, w) && near(y, h))
        style = 4;
    if (near(x, w) && near(y, 0))
        style = 2;
    if (near(x, 0) && near(y, h))
        style = 3;
    if (middle(x, w) && near(y, 0))
        style = 5;
    if (middle(x, w) && near(y, h))
        style = 7;
    if (middle(y, h) && near(x, 0))
        style = 6;
    if (middle(y, h) && near(x, w))
        style = 8;
    return style;
}

namespace {

Qt::CursorShape zoneCursor(int style)
{
    // Indexed by the zone number from zoneAt, so style has to be between 0 and 8.
    static constexpr Qt::CursorShape cursors[] = {Qt::ArrowCursor,     Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,
                                                  Qt::SizeBDiagCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                  Qt::SizeHorCursor,   Qt::SizeVerCursor,   Qt::SizeHorCursor};
    return cursors[style];
}

} // namespace

void TStretchHandle::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const QPoint inParent = at + pos();
    if (IsOverAttached(inParent)) {
        // Other buttons, or a locked handle, leave the press over a control unused.
        if (event->button() == Qt::LeftButton && !m_locked) {
            m_dragOrigin = at;
            m_dragging = true;
        }
        return;
    }
    setCursor(Qt::ArrowCursor);
    // A press off the controls goes on to whatever lies beneath, such as the board or another
    // sticker.
    PassMouseMessage(Mouse::Press, event->button(), inParent);
}

void TStretchHandle::mouseMoveEvent(QMouseEvent* event)
{
    QPoint at = event->position().toPoint();
    const bool leftDown = event->buttons() & Qt::LeftButton;
    if (leftDown && !m_dragging && !m_locked) {
        // The button went down before the handle took the mouse: the drag starts here.
        m_dragOrigin = at;
        m_dragging = true;
        return;
    }
    // The mouse grab taken in Attach only lasts until the selecting press ends.
    if (!leftDown && mouseGrabber() == this)
        releaseMouse();
    const int style = zoneAt(at.x(), at.y());
    QCursor cursor(zoneCursor(style));
    if (m_locked)
        cursor = QCursor(Qt::ForbiddenCursor);
    if (m_dragging) {
        at = clampToParent(at);
        // During a drag the zone picked while hovering stays; a plain move shows m_dragCursor.
        if (m_dragStyle == 0)
            cursor = m_dragCursor;
        setCursor(cursor);
        ShowDragOutline(at.x(), at.y(), true);
    } else {
        // Hovering records the zone that the next drag will use.
        m_dragStyle = style;
        setCursor(cursor);
    }
}

void TStretchHandle::mouseReleaseEvent(QMouseEvent* event)
{
    // Nothing to apply, for example when the last control was destroyed during the drag.
    if (m_attached.empty())
        return;
    QPoint at = event->position().toPoint();
    if (!m_dragging || event->button() != Qt::LeftButton) {
        PassMouseMessage(Mouse::Release, event->button(), at + pos());
        return;
    }
    at = clampToParent(at);
    // A click that did not move leaves the bounds alone, and boundsChanged is not emitted.
    if (at != m_dragOrigin) {
        update();
        SetBounds(NewBounds(at.x(), at.y()));
    }
    // The outline is hidden only after the new bounds are set.
    ShowDragOutline(at.x(), at.y(), false);
    if (isVisible() && isEnabled())
        setFocus(Qt::MouseFocusReason);
    m_dragging = false;
    setCursor(Qt::ArrowCursor);
    if (mouseGrabber() == this)
        releaseMouse();
}

void TStretchHandle::keyPressEvent(QKeyEvent* event)
{
    QRect bounds = geometry();
    switch (event->key()) {
    case Qt::Key_Left:
        bounds.translate(-1, 0);
        break;
    case Qt::Key_Up:
        bounds.translate(0, -1);
        break;
    case Qt::Key_Right:
        bounds.translate(1, 0);
        break;
    case Qt::Key_Down:
        bounds.translate(0, 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Single pixels whatever the grid, and not held inside the parent.
    update();
    SetBounds(bounds);
}

void TStretchHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A single control gets all eight squares in the main colour; several get four corner squares
    // each in the secondary colour.
    const bool single = m_attached.size() == 1;
    const QColor brush = platform::Colours::toQColor(single ? m_color : m_secondaryColor);
    for (const QPointer<QWidget>& control : m_attached) {
        if (!control)
            continue;
        // The control widened by 2, in handle coordinates; right and bottom are exclusive.
        const QRect c = control->geometry().translated(-pos());
        const int left = c.x() - 2;
        const int top = c.y() - 2;
        const int right = c.x() + c.width() + 2;
        const int bottom = c.y() + c.height() + 2;
        const auto square = [&](int x, int y) { painter.fillRect(x, y, kSquare, kSquare, brush); };
        square(left, top);
        square(right - kSquare, top);
        square(left, bottom - kSquare);
        square(right - kSquare, bottom - kSquare);
        if (!single)
            continue;
        // Subtracting 2 centres the 5-pixel square on the midpoint.
        const int mx = left + (right - left) / 2;
        const int my = top + (bottom - top) / 2;
        square(mx - 2, top);
        square(mx - 2, bottom - kSquare);
        square(left, my - 2);
        square(right - kSquare, my - 2);
    }
}
