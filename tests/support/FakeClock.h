#pragma once

#include "platform/Clock.h"

namespace testsupport {

// A clock pinned by the test.
class FakeClock : public platform::Clock
{
public:
    explicit FakeClock(const QDateTime& now = QDateTime(QDate(2026, 12, 13), QTime(14, 10))) : m_now(now) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }

private:
    QDateTime m_now;
};

} // namespace testsupport
