#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace platform {

// One resource of the network as the computer browser walks it.
struct NetResource
{
    enum DisplayType
    {
        Generic = 0,
        Domain = 1, // a domain or workgroup
        Server = 2, // a computer
        Share = 3,
        Network = 6 // a kind of network as a whole
    };
    enum Usage
    {
        Connectable = 1,
        Container = 2
    };

    std::optional<QString> remoteName; // "\\computer", "\\computer\share", or a bare workgroup name
    int displayType = Generic;
    int usage = 0;
    QString locator; // where the enumerator finds what lies below this resource
};

// An open enumeration of the resources below one container.
class NetworkEnumeration
{
public:
    virtual ~NetworkEnumeration() = default;
    // Replaces batch with the next entries; false at the end of the entries and on every error.
    virtual bool next(std::vector<NetResource>& batch) = 0;
};

// Thrown by an enumerator when the network can't be browsed at all; the text is for the user.
class NetworkError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Opens enumerations of the network; called from the walk's own thread.
class NetworkEnumerator
{
public:
    virtual ~NetworkEnumerator() = default;
    // container null: the top of the network. Null when the container can't be opened; throws
    // NetworkError when nothing of the network can be reached.
    virtual std::unique_ptr<NetworkEnumeration> open(const NetResource* container) = 0;
};

} // namespace platform
