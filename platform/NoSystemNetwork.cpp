#include "platform/SmbNetwork.h"

namespace platform {

namespace {

// Builds without libsmbclient and Avahi (Windows) list the root alone, as a network that
// refuses the enumeration does.
class NoNetwork : public NetworkEnumerator
{
public:
    std::unique_ptr<NetworkEnumeration> open(const NetResource*) override { return nullptr; }
};

} // namespace

std::unique_ptr<NetworkEnumerator> makeSystemNetworkEnumerator()
{
    return std::make_unique<NoNetwork>();
}

} // namespace platform
