/*
 * Presents the SMB network as a tree: open(nullptr) gives the top, and opening any container
 * returned gives its children. below decides what a container holds from its locator and display
 * type, asking SmbDirectory for workgroups, computers or shares, and counts the computers found.
 * The top enumeration yields the SMB network first; its second next call reads that count and,
 * only when it is still zero, fetches the multicast DNS host names into the enumerator's state and
 * offers a second node whose children below builds from those names. So whatever walking the
 * caller does between those two calls decides whether the announced node appears.
 */
#include "platform/SmbNetwork.h"

#include <QUrl>

namespace platform {

const QString SmbNetworkEnumerator::SmbNetworkName = QStringLiteral("Windows Network");
const QString SmbNetworkEnumerator::AnnouncedNetworkName = QStringLiteral("Local network");

namespace {

const QString kSmbTop = QStringLiteral("smb://");
const QString kAnnouncedTop = QStringLiteral("mdns:");
const QString kBackslashes = QStringLiteral("\\\\");

QString smbUrl(const QString& name)
{
    return kSmbTop + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

NetResource computer(const QString& name)
{
    // Used both for workgroup members and for announced hosts, so both open the same way.
    return {kBackslashes + name, NetResource::Server, NetResource::Container, smbUrl(name)};
}

// What the whole listing of a container gives in one batch.
class Listed : public NetworkEnumeration
{
public:
    explicit Listed(std::vector<NetResource> entries) : m_entries(std::move(entries)) {}
    // The first call hands over all entries; later calls end. An empty listing ends at once with
    // no batch.
    bool next(std::vector<NetResource>& batch) override
    {
        if (m_done || m_entries.empty())
            return false;
        m_done = true;
        batch = std::move(m_entries);
        return true;
    }

private:
    std::vector<NetResource> m_entries;
    bool m_done = false;
};

} // namespace

// The top holds the SMB network; the announced computers' node is decided only once the SMB
// network has been walked, so it comes as a second batch.
class SmbNetworkEnumerator::Top : public NetworkEnumeration
{
public:
    explicit Top(SmbNetworkEnumerator& owner) : m_owner(owner) {}
    bool next(std::vector<NetResource>& batch) override
    {
        // First call: the SMB node. Second call: possibly the announced node. Any later call: the
        // end.
        ++m_calls;
        if (m_calls == 1) {
            batch = {{SmbNetworkName, NetResource::Network, NetResource::Container, kSmbTop}};
            return true;
        }
        // Any computer found by a workgroup listing before this call suppresses the announced
        // node.
        if (m_calls > 2 || m_owner.m_computersFound > 0)
            return false;
        // Stored on the owner so below can list them later without asking again; the wait for
        // multicast DNS answers happens here.
        m_owner.m_announcedHosts = m_owner.m_announced.hostNames();
        if (m_owner.m_announcedHosts.isEmpty())
            return false;
        batch = {{AnnouncedNetworkName, NetResource::Network, NetResource::Container, kAnnouncedTop}};
        return true;
    }

private:
    SmbNetworkEnumerator& m_owner;
    int m_calls = 0;
};

SmbNetworkEnumerator::SmbNetworkEnumerator(SmbDirectory& directory, AnnouncedComputers& announced)
    : m_directory(directory), m_announced(announced)
{
}

std::unique_ptr<NetworkEnumeration> SmbNetworkEnumerator::open(const NetResource* container)
{
    if (!container)
        return std::make_unique<Top>(*this);
    std::optional<std::vector<NetResource>> entries = below(*container);
    // nullptr when the container can't be listed or is of a kind that holds nothing.
    if (!entries)
        return nullptr;
    return std::make_unique<Listed>(std::move(*entries));
}

std::optional<std::vector<NetResource>> SmbNetworkEnumerator::below(const NetResource& container)
{
    std::vector<NetResource> entries;
    // Recognised by its locator, not its display type, because it is a Network node like the SMB
    // one.
    if (container.locator == kAnnouncedTop) {
        for (const QString& host : m_announcedHosts)
            entries.push_back(computer(host));
        return entries;
    }
    // The SMB network node: only workgroup entries of its listing are kept.
    if (container.displayType == NetResource::Network) {
        const auto workgroups = m_directory.list(container.locator, SmbDirectory::Level::Network);
        if (!workgroups)
            return std::nullopt;
        for (const SmbEntry& entry : *workgroups) {
            if (entry.type == SmbEntry::Workgroup)
                entries.push_back({entry.name, NetResource::Domain, NetResource::Container, smbUrl(entry.name)});
        }
        return entries;
    }
    if (container.displayType == NetResource::Domain) {
        const auto computers = m_directory.list(container.locator, SmbDirectory::Level::Workgroup);
        if (!computers)
            return std::nullopt;
        for (const SmbEntry& entry : *computers) {
            if (entry.type == SmbEntry::Server) {
                entries.push_back(computer(entry.name));
                // Read by Top's second next call.
                ++m_computersFound;
            }
        }
        return entries;
    }
    // The remote name prefixes each share's name, e.g. "\\pc" and "docs" give "\\pc\docs".
    if (container.displayType == NetResource::Server && container.remoteName) {
        const auto shares = m_directory.list(container.locator, SmbDirectory::Level::Server);
        if (!shares)
            return std::nullopt;
        for (const SmbEntry& entry : *shares) {
            // Disk and printer shares, without the hidden administrative ones.
            const bool shown = entry.type == SmbEntry::FileShare || entry.type == SmbEntry::PrinterShare;
            // Names ending in "$" are dropped. Shares are connectable leaves with no locator, so
            // they are never opened further.
            if (shown && !entry.name.endsWith(QLatin1Char('$')))
                entries.push_back({*container.remoteName + QLatin1Char('\\') + entry.name, NetResource::Share,
                                   NetResource::Connectable, QString()});
        }
        return entries;
    }
    // Any other container, shares included, holds nothing that can be listed.
    return std::nullopt;
}

} // namespace platform
