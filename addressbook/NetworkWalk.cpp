#include "addressbook/NetworkWalk.h"

using platform::NetResource;

NetworkWalk::NetworkWalk(platform::NetworkEnumerator& enumerator, std::function<void(const Node&)> added,
                         const std::atomic_bool& stop)
    : m_enumerator(enumerator), m_added(std::move(added)), m_stop(stop)
{
}

// The root's own picture and expansion are the window's part, done before the walk starts.
void NetworkWalk::EnumerateContainer(int node, int scope, const NetResource* resource, int type)
{
    const std::unique_ptr<platform::NetworkEnumeration> handle = m_enumerator.open(resource);
    if (!handle)
        return; // a container that can't be opened simply has no children
    EnumerateLevel(node, scope, *handle, type);
}

void NetworkWalk::EnumerateLevel(int node, int scope, platform::NetworkEnumeration& handle, int type)
{
    // Each level keeps its own batch: the containers in it are walked while it is still read.
    std::vector<NetResource> batch;
    while (!m_stop && handle.next(batch)) {
        for (const NetResource& entry : batch) {
            if (m_stop)
                return;
            const int child = AddResourceNode(node, entry);
            if (entry.usage & NetResource::Container)
                EnumerateContainer(child, scope, &entry, type);
        }
    }
}

int NetworkWalk::AddResourceNode(int parent, const NetResource& entry)
{
    if (!entry.remoteName)
        return parent;
    const Node node{++m_lastId, parent, nodeText(*entry.remoteName), imageFor(entry.displayType)};
    m_added(node);
    return node.id;
}

QString NetworkWalk::nodeText(const QString& remoteName)
{
    return remoteName.mid(remoteName.lastIndexOf(QLatin1Char('\\')) + 1);
}

int NetworkWalk::imageFor(int displayType)
{
    switch (displayType) {
    case NetResource::Server:
        return ServerImage;
    case NetResource::Domain:
    case NetResource::Generic:
        return DomainImage;
    default:
        return NetworkImage;
    }
}
