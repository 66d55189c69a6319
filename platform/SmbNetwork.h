#pragma once

#include "platform/NetworkEnumerator.h"

#include <QStringList>
#include <functional>

namespace platform {

// One entry of an smb:// listing, with libsmbclient's entry type.
struct SmbEntry
{
    enum Type
    {
        Workgroup = 1,
        Server = 2,
        FileShare = 3,
        PrinterShare = 4
    };
    QString name;
    unsigned type = 0;
};

// Lists an smb:// address: the network gives its workgroups, a workgroup its computers, a
// computer its shares. nullopt when it can't be listed.
class SmbDirectory
{
public:
    enum class Level
    {
        Network,
        Workgroup,
        Server
    };
    virtual ~SmbDirectory() = default;
    virtual std::optional<std::vector<SmbEntry>> list(const QString& url, Level level) = 0;
};

// The host names of the computers the local network announces by multicast DNS.
class AnnouncedComputers
{
public:
    virtual ~AnnouncedComputers() = default;
    virtual QStringList hostNames() = 0;
};

// The SMB network as the browser's tree wants it: one network node, its workgroups, their
// computers, their disk and printer shares. When SMB browsing finds no computer at all (modern
// networks often run without the browse service), the computers announced by multicast DNS
// follow under a network node of their own.
class SmbNetworkEnumerator : public NetworkEnumerator
{
public:
    SmbNetworkEnumerator(SmbDirectory& directory, AnnouncedComputers& announced);

    static const QString SmbNetworkName;
    static const QString AnnouncedNetworkName;

    std::unique_ptr<NetworkEnumeration> open(const NetResource* container) override;

private:
    class Top;
    std::optional<std::vector<NetResource>> below(const NetResource& container);

    SmbDirectory& m_directory;
    AnnouncedComputers& m_announced;
    int m_computersFound = 0;
    QStringList m_announcedHosts;
};

// The real network: libsmbclient for SMB, the Avahi daemon for multicast DNS.
std::unique_ptr<NetworkEnumerator> makeSystemNetworkEnumerator();

} // namespace platform
