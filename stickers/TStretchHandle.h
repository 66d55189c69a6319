#pragma once

#include "platform/Colours.h"
#include "platform/ErrorBox.h"

#include <QCursor>
#include <QPointer>
#include <QWidget>
#include <vector>

// Raised when a top-level window is offered to a handle.
class EBadChild : public platform::OrganizerError
{
public:
    using OrganizerError::OrganizerError;
};

// Lets the user move and resize controls at run time. Attached to controls of one parent, it
// lies over them as a transparent widget that paints only its grab squares, and turns drags and
// the arrow keys into moves and resizes. During a drag only a dotted outline of the result is
// shown; the controls change once, on the release.
class TStretchHandle : public QWidget
{
    Q_OBJECT

public:
    enum class Mouse
    {
        Press,
        Release
    };

    explicit TStretchHandle(QWidget* parent = nullptr);

    void Attach(QWidget* control);
    void Detach();
    int AttachedCount() const { return int(m_attached.size()); }
    QWidget* attached(int index) const { return m_attached[std::size_t(index)]; }

    // Moves and resizes every attached control by the amounts the handle changes; nothing while Locked.
    void SetBounds(int left, int top, int width, int height);
    void SetBounds(const QRect& bounds) { SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height()); }

    bool Locked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }
    platform::TColor Color() const { return m_color; }
    void setColor(platform::TColor color);
    platform::TColor SecondaryColor() const { return m_secondaryColor; }
    void setSecondaryColor(platform::TColor color);
    int GridX() const { return m_gridX; }
    void setGridX(int step);
    int GridY() const { return m_gridY; }
    void setGridY(int step);
    bool SnapToGrid() const { return m_gridX > 1 || m_gridY > 1; }
    void setSnapToGrid(bool snap);
    QCursor DragCursor() const { return m_dragCursor; }
    void setDragCursor(const QCursor& cursor) { m_dragCursor = cursor; }

    // The handle bounds a drag from the drag origin to (x, y), in handle coordinates, produces.
    QRect NewBounds(int x, int y) const;
    int SnapX(int value) const;
    int SnapY(int value) const;

    // 0 for a move, 1 to 8 for the corner and edge resizes.
    int DragStyle() const { return m_dragStyle; }
    bool Dragging() const { return m_dragging; }
    // The outline shown during a drag (parent coordinates), or null when none is shown.
    QWidget* dragOutline() const;

Q_SIGNALS:
    // The attached controls were moved or resized.
    void boundsChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool IsOverAttached(const QPoint& point) const;
    void PassMouseMessage(Mouse kind, Qt::MouseButton button, const QPoint& point);
    void ShowDragOutline(int x, int y, bool show);
    QPoint clampToParent(QPoint point) const;
    int zoneAt(int x, int y) const;

    QPoint m_dragOrigin;
    int m_dragStyle = 0;
    bool m_dragging = false;
    QRect m_dragOutline; // handle bounds of the outline shown; null when none
    bool m_locked = false;
    platform::TColor m_color = platform::Colours::clBlack;
    platform::TColor m_secondaryColor = 0x808080;
    int m_gridX = 1;
    int m_gridY = 1;
    QCursor m_dragCursor{Qt::DragMoveCursor};
    std::vector<QPointer<QWidget>> m_attached; // not owned
    QPointer<QWidget> m_outline;
};
