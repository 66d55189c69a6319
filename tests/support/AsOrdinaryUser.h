#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

namespace testsupport {

// Runs as an ordinary user while it lives, so that file and folder modes count when the tests run
// as root. The real user changes too, as Qt's writable checks ask with it; root stays the saved
// user, so the destructor can return to it.
class AsOrdinaryUser
{
public:
    AsOrdinaryUser() : m_wasRoot(::geteuid() == 0)
    {
        if (m_wasRoot) {
            EXPECT_EQ(::setresuid(65534, 65534, 0), 0);
        }
    }
    ~AsOrdinaryUser()
    {
        if (m_wasRoot) {
            EXPECT_EQ(::setresuid(0, 0, 0), 0);
        }
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    bool m_wasRoot;
};

} // namespace testsupport
