/*
 * Tests platform::hasAddressedInterface, which tells whether any interface is up with an address
 * that counts, and the system network enumerator's behaviour when there is none. Interface builds
 * one getifaddrs entry by hand. The test links a vector of them from back to front, so each entry
 * points to the next, and passes the head. The second test is meant for a network namespace
 * without interfaces and skips elsewhere.
 */
#include "platform/NetworkInterfaces.h"

#include "platform/SmbNetwork.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace {

// One interface of a hand-made getifaddrs list; the addresses live as long as the entry.
struct Interface
{
    const char* name;
    unsigned flags;
    int family; // AF_UNSPEC: no address at all
    const char* address;
    sockaddr_storage addr{};
    sockaddr_storage mask{};
    ifaddrs entry{};

    // Call only once the vector has stopped growing: entry points into addr and mask of this same
    // object, and moving it would leave those pointers stale.
    void link(ifaddrs* next)
    {
        entry.ifa_name = const_cast<char*>(name);
        entry.ifa_flags = flags;
        entry.ifa_next = next;
        // With AF_UNSPEC, ifa_addr stays null, as for an interface that has no address.
        if (family == AF_UNSPEC)
            return;
        // The netmask is left zeroed apart from its family.
        addr.ss_family = mask.ss_family = sa_family_t(family);
        // For AF_PACKET neither branch runs, so the address has only its family set.
        if (family == AF_INET)
            inet_pton(AF_INET, address, &reinterpret_cast<sockaddr_in*>(&addr)->sin_addr);
        else if (family == AF_INET6)
            inet_pton(AF_INET6, address, &reinterpret_cast<sockaddr_in6*>(&addr)->sin6_addr);
        entry.ifa_addr = reinterpret_cast<sockaddr*>(&addr);
        entry.ifa_netmask = reinterpret_cast<sockaddr*>(&mask);
    }
};

TEST(NetworkInterfaces, OnlyAnInterfaceThatIsUpWithAnAddressCounts)
{
    struct Case
    {
        const char* what;
        std::vector<Interface> interfaces;
        bool found;
    };
    const unsigned up = IFF_UP | IFF_BROADCAST;
    // Loopback counts only when it is up; a link-local IPv6 address or a packet entry alone does
    // not count.
    std::vector<Case> cases = {
        {"nothing at all", {}, false},
        {"a namespace of its own: loopback down", {{"lo", IFF_LOOPBACK, AF_INET, "127.0.0.1"}}, false},
        {"a link without an address", {{"eth0", up, AF_UNSPEC, nullptr}, {"eth0", up, AF_PACKET, nullptr}}, false},
        {"a link-local IPv6 address only", {{"eth0", up, AF_INET6, "fe80::1"}}, false},
        {"an IPv4 address on a down link", {{"eth0", IFF_BROADCAST, AF_INET, "192.168.1.5"}}, false},
        {"loopback up", {{"lo", IFF_UP | IFF_LOOPBACK, AF_INET, "127.0.0.1"}}, true},
        {"an IPv4 address", {{"eth0", up, AF_PACKET, nullptr}, {"eth0", up, AF_INET, "192.168.1.5"}}, true},
        {"a global IPv6 address", {{"eth0", up, AF_INET6, "2001:db8::5"}}, true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        ifaddrs* next = nullptr;
        // Linking from the back means each entry's successor is already built; next ends as the
        // head of the list, or null for the empty case.
        for (auto it = c.interfaces.rbegin(); it != c.interfaces.rend(); ++it) {
            it->link(next);
            next = &it->entry;
        }
        EXPECT_EQ(platform::hasAddressedInterface(next), c.found);
    }
}

// Run by ctest in a network namespace of its own (tests/platform/CMakeLists.txt): SMB browsing
// would end the whole process there, so the enumerator reports instead.
TEST(SystemNetworkWithoutInterfaces, BrowsingReportsThatItCannotStart)
{
    // Called without a list, it checks the machine's own interfaces.
    if (platform::hasAddressedInterface())
        GTEST_SKIP() << "the machine's interfaces are up; ctest runs this in a namespace without them";
    const std::unique_ptr<platform::NetworkEnumerator> enumerator = platform::makeSystemNetworkEnumerator();
    // open(nullptr) gives the top level, whose first batch holds one resource; opening that
    // resource must throw NetworkError rather than start browsing.
    const std::unique_ptr<platform::NetworkEnumeration> top = enumerator->open(nullptr);
    ASSERT_TRUE(top);
    std::vector<platform::NetResource> batch;
    ASSERT_TRUE(top->next(batch));
    ASSERT_EQ(batch.size(), 1u);
    try {
        enumerator->open(&batch.front());
        FAIL() << "the SMB network opened without an interface";
    } catch (const platform::NetworkError& error) {
        EXPECT_STREQ(error.what(), "Could not determine network interfaces");
    }
}

} // namespace
