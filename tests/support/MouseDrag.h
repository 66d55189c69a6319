#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace testsupport {

// A left-button drag as the pointer makes it, through the window, in the coordinates of on:
// over the start, down, half way, to the end, up.
inline void drag(QWidget* on, QPoint from, QPoint to)
{
    QWindow* window = on->window()->windowHandle();
    const auto at = [on](QPoint point) { return on->mapTo(on->window(), point); };
    QTest::mouseMove(window, at(from));
    QTest::mousePress(window, Qt::LeftButton, {}, at(from));
    QTest::mouseMove(window, at((from + to) / 2));
    QTest::mouseMove(window, at(to));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(to));
}

} // namespace testsupport
