/*
 * Drives SmbNetworkEnumerator against two fakes. One is a directory that answers listings by URL
 * from a map and logs each request with its level. The other is a source of announced host names
 * that counts its calls. read() drains an enumeration batch by batch into text lines, with "--"
 * closing each batch, so whole results compare as lists. The first test walks down from the top
 * through a workgroup, a computer and its shares; the second shows announced hosts taking over
 * when browsing finds no computers.
 */
#include "platform/SmbNetwork.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using platform::NetResource;
using platform::SmbDirectory;
using platform::SmbEntry;

struct FakeDirectory : SmbDirectory
{
    // A URL absent from the map lists as nullopt, which makes open() return null, as the GONE case
    // shows.
    std::map<QString, std::vector<SmbEntry>> listings; // by url; a missing url can't be listed
    QStringList asked;
    std::optional<std::vector<SmbEntry>> list(const QString& url, Level level) override
    {
        // Each request is logged as the URL plus a word for its level, so the tests check which
        // listings were asked for and in what order.
        asked << url + (level == Level::Server ? " shares" : level == Level::Workgroup ? " computers" : " workgroups");
        const auto found = listings.find(url);
        return found == listings.end() ? std::nullopt : std::optional(found->second);
    }
};

struct FakeAnnounced : platform::AnnouncedComputers
{
    QStringList hosts;
    int asked = 0;
    QStringList hostNames() override
    {
        ++asked;
        return hosts;
    }
};

// "remote name|display type|usage|locator" of every entry, read batch by batch.
QStringList read(platform::NetworkEnumeration* enumeration)
{
    QStringList lines;
    // A null enumeration means open() failed; it is shown as one line so the comparison still
    // reads clearly.
    if (!enumeration)
        return {"<can't open>"};
    std::vector<NetResource> batch;
    while (enumeration->next(batch)) {
        for (const NetResource& r : batch)
            lines << QStringLiteral("%1|%2|%3|%4")
                         .arg(r.remoteName.value_or("<none>"))
                         .arg(r.displayType)
                         .arg(r.usage)
                         .arg(r.locator);
        lines << "--";
    }
    return lines;
}

TEST(SmbNetwork, WorkgroupsComputersAndSharesBecomeTheBrowsersEntries)
{
    FakeDirectory directory;
    FakeAnnounced announced;
    announced.hosts = {"laptop.local"};
    // Only entries of the expected kinds come out: "odd" (kind 9), IPC$, comms and even the file
    // share C$ are absent from the expected lines.
    directory.listings = {
        {"smb://", {{"QOVTEST", SmbEntry::Workgroup}, {"MY GROUP", SmbEntry::Workgroup}, {"odd", 9}}},
        {"smb://QOVTEST", {{"PEER", SmbEntry::Server}}},
        {"smb://PEER",
         {{"pub", SmbEntry::FileShare},
          {"IPC$", 6},
          {"C$", SmbEntry::FileShare},
          {"laser", SmbEntry::PrinterShare},
          {"comms", 5}}},
    };
    platform::SmbNetworkEnumerator network(directory, announced);

    const auto top = network.open(nullptr);
    std::vector<NetResource> batch;
    ASSERT_TRUE(top->next(batch));
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(read(network.open(&batch[0]).get()),
              QStringList({"QOVTEST|1|2|smb://QOVTEST", "MY GROUP|1|2|smb://MY%20GROUP", "--"}));
    const NetResource workgroup{"QOVTEST", NetResource::Domain, NetResource::Container, "smb://QOVTEST"};
    EXPECT_EQ(read(network.open(&workgroup).get()), QStringList({"\\\\PEER|2|2|smb://PEER", "--"}));
    const NetResource computer{"\\\\PEER", NetResource::Server, NetResource::Container, "smb://PEER"};
    // Shares come back with an empty locator and a different usage number from the containers
    // above.
    EXPECT_EQ(read(network.open(&computer).get()), QStringList({"\\\\PEER\\pub|3|1|", "\\\\PEER\\laser|3|1|", "--"}));
    const NetResource gone{"\\\\GONE", NetResource::Server, NetResource::Container, "smb://GONE"};
    EXPECT_EQ(read(network.open(&gone).get()), QStringList{"<can't open>"});

    // The top enumeration decides only on its second batch whether to offer announced computers,
    // and the opens made since then found one, so that choice depends on earlier opens through the
    // same enumerator.
    EXPECT_FALSE(top->next(batch)) << "computers were found: the announced ones are not asked for";
    EXPECT_EQ(announced.asked, 0);
    EXPECT_EQ(directory.asked,
              QStringList({"smb:// workgroups", "smb://QOVTEST computers", "smb://PEER shares", "smb://GONE shares"}));
}

TEST(SmbNetwork, AnnouncedComputersStandInWhenBrowsingFindsNone)
{
    FakeDirectory directory;
    FakeAnnounced announced;
    announced.hosts = {"peer.local", "laptop.local"};
    platform::SmbNetworkEnumerator network(directory, announced);
    const auto top = network.open(nullptr);
    // With every listing missing, the top level still offers the browsing root and then, since no
    // computers were found, an mdns: container for the announced hosts.
    EXPECT_EQ(read(top.get()), QStringList({"Windows Network|6|2|smb://", "--", "Local network|6|2|mdns:", "--"}));
    const NetResource local{"Local network", NetResource::Network, NetResource::Container, "mdns:"};
    EXPECT_EQ(read(network.open(&local).get()),
              QStringList({"\\\\peer.local|2|2|smb://peer.local", "\\\\laptop.local|2|2|smb://laptop.local", "--"}));

    FakeAnnounced silent;
    platform::SmbNetworkEnumerator quiet(directory, silent);
    // No announced hosts means no second batch, yet the source is still asked exactly once.
    EXPECT_EQ(read(quiet.open(nullptr).get()), QStringList({"Windows Network|6|2|smb://", "--"}));
    EXPECT_EQ(silent.asked, 1);
}

} // namespace
