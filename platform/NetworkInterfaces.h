#pragma once

struct ifaddrs;

namespace platform {

// Whether the list holds an interface that is up with an IPv4 or routable IPv6 address. SMB
// browsing ends the whole process when it finds none, so it is not started then.
bool hasAddressedInterface(const ifaddrs* interfaces);
// The same for the machine's interfaces now.
bool hasAddressedInterface();

} // namespace platform
