#pragma once

#include "platform/NetworkEnumerator.h"

#include <atomic>
#include <functional>

// The depth-first walk of the network that builds the computer browser's tree. Nodes are
// numbers handed to a callback, so the walk can run off the window's thread: a container's
// whole subtree is reported before its next sibling.
class NetworkWalk
{
public:
    static constexpr int RootNode = 0;
    static constexpr int ScopeGlobalNet = 2;
    static constexpr int TypeDiskAndPrint = 3;

    // Image indexes in the window's image list.
    enum Image
    {
        NetworkImage = 2,
        RootImage = 3,
        DomainImage = 6,
        ServerImage = 7
    };

    struct Node
    {
        int id;
        int parent;
        QString text;
        int image;
    };

    // stop: when set, the walk ends at the next entry.
    NetworkWalk(platform::NetworkEnumerator& enumerator, std::function<void(const Node&)> added,
                const std::atomic_bool& stop);

    void EnumerateContainer(int node, int scope, const platform::NetResource* resource, int type);
    void EnumerateLevel(int node, int scope, platform::NetworkEnumeration& handle, int type);
    // The node for the entry under parent, or parent itself when the entry has no remote name.
    int AddResourceNode(int parent, const platform::NetResource& entry);

    // What follows the last backslash of a remote name.
    static QString nodeText(const QString& remoteName);
    static int imageFor(int displayType);

private:
    platform::NetworkEnumerator& m_enumerator;
    std::function<void(const Node&)> m_added;
    const std::atomic_bool& m_stop;
    int m_lastId = RootNode;
};
