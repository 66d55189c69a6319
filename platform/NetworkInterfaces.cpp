/*
 * Scans a getifaddrs list for an interface that is up and has an IPv4 or non-link-local IPv6
 * address. The form without arguments fetches the machine's list, frees it after the scan, and
 * answers false when the list can't be fetched.
 */
#include "platform/NetworkInterfaces.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace platform {

bool hasAddressedInterface(const ifaddrs* interfaces)
{
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        // Entries without an address or netmask, and interfaces that are down, never count.
        if (!entry->ifa_addr || !entry->ifa_netmask || !(entry->ifa_flags & IFF_UP))
            continue;
        if (entry->ifa_addr->sa_family == AF_INET)
            return true;
        // Link-local addresses are stricter than needed: better no browsing than an ended program.
        if (entry->ifa_addr->sa_family == AF_INET6 &&
            !IN6_IS_ADDR_LINKLOCAL(&reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr))
            return true;
    }
    return false;
}

bool hasAddressedInterface()
{
    ifaddrs* interfaces = nullptr;
    // A failed lookup counts as no interface, so browsing is not started.
    if (getifaddrs(&interfaces) != 0)
        return false;
    const bool found = hasAddressedInterface(interfaces);
    freeifaddrs(interfaces);
    return found;
}

} // namespace platform
