#include "platform/SmbNetwork.h"

#include <QDeadlineTimer>
#include <QSet>
#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/simple-watch.h>
#include <libsmbclient.h>
#include <mutex>

namespace platform {

namespace {

// An unreachable computer holds the walk no longer than this.
constexpr int kSmbTimeoutMs = 2000;
// How long the multicast DNS answers are waited for.
constexpr int kAnnouncementMs = 2500;

// libsmbclient keeps process-wide state: one walk at a time uses it.
std::mutex& smbLock()
{
    static std::mutex lock;
    return lock;
}

void anonymous(SMBCCTX*, const char*, const char*, char*, int, char* user, int userLength, char* password,
               int passwordLength)
{
    if (userLength > 0)
        user[0] = '\0';
    if (passwordLength > 0)
        password[0] = '\0';
}

struct ContextDeleter
{
    void operator()(SMBCCTX* context) const { smbc_free_context(context, 1); }
};
using Context = std::unique_ptr<SMBCCTX, ContextDeleter>;

// browseProtocol: the lists of workgroups and computers exist in the first protocol version only.
Context newContext(bool browseProtocol)
{
    Context context(smbc_new_context());
    if (!context)
        return nullptr;
    smbc_setDebug(context.get(), 0);
    smbc_setOptionDebugToStderr(context.get(), true);
    smbc_setFunctionAuthDataWithContext(context.get(), anonymous);
    smbc_setOptionUseKerberos(context.get(), false);
    smbc_setOptionFallbackAfterKerberos(context.get(), true);
    smbc_setOptionUseCCache(context.get(), false);
    smbc_setTimeout(context.get(), kSmbTimeoutMs);
    if (browseProtocol)
        smbc_setOptionProtocols(context.get(), "NT1", "NT1");
    if (!smbc_init_context(context.get()))
        return nullptr;
    return context;
}

class LibSmbDirectory : public SmbDirectory
{
public:
    std::optional<std::vector<SmbEntry>> list(const QString& url, Level level) override
    {
        const std::lock_guard<std::mutex> locked(smbLock());
        Context& context = level == Level::Server ? m_shares : m_browse;
        if (!context)
            context = newContext(level != Level::Server);
        if (!context)
            return std::nullopt;
        SMBCCTX* ctx = context.get();
        SMBCFILE* dir = smbc_getFunctionOpendir(ctx)(ctx, url.toUtf8().constData());
        if (!dir)
            return std::nullopt;
        std::vector<SmbEntry> entries;
        while (const smbc_dirent* entry = smbc_getFunctionReaddir(ctx)(ctx, dir))
            // name is a flexible array: read it up to its end, not as one character
            entries.push_back({QString::fromUtf8(static_cast<const char*>(entry->name)), entry->smbc_type});
        smbc_getFunctionClosedir(ctx)(ctx, dir);
        return entries;
    }

    ~LibSmbDirectory() override
    {
        const std::lock_guard<std::mutex> locked(smbLock());
        m_browse.reset();
        m_shares.reset();
    }

private:
    Context m_browse;
    Context m_shares;
};

// Asks the Avahi daemon for the computers offering file sharing or announcing themselves.
class AvahiComputers : public AnnouncedComputers
{
public:
    QStringList hostNames() override
    {
        AvahiSimplePoll* poll = avahi_simple_poll_new();
        if (!poll)
            return {};
        int error = 0;
        // Without a running daemon this fails at once.
        AvahiClient* client =
            avahi_client_new(avahi_simple_poll_get(poll), AvahiClientFlags(0), nullptr, nullptr, &error);
        if (client) {
            for (const char* type : {"_smb._tcp", "_workstation._tcp"}) {
                if (avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type, nullptr,
                                              AvahiLookupFlags(0), browsed, this))
                    ++m_browsing;
            }
            const QDeadlineTimer deadline(kAnnouncementMs);
            while ((m_browsing > 0 || m_resolving > 0) && !deadline.hasExpired()) {
                if (avahi_simple_poll_iterate(poll, int(deadline.remainingTime())) != 0)
                    break;
            }
            avahi_client_free(client); // frees its browsers and resolvers
        }
        avahi_simple_poll_free(poll);
        return m_hosts;
    }

private:
    static void browsed(AvahiServiceBrowser* browser, AvahiIfIndex interface, AvahiProtocol protocol,
                        AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
                        AvahiLookupResultFlags, void* data)
    {
        auto* self = static_cast<AvahiComputers*>(data);
        switch (event) {
        case AVAHI_BROWSER_NEW:
            if (avahi_service_resolver_new(avahi_service_browser_get_client(browser), interface, protocol, name, type,
                                           domain, AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0), resolved, self))
                ++self->m_resolving;
            break;
        case AVAHI_BROWSER_ALL_FOR_NOW:
        case AVAHI_BROWSER_FAILURE:
            --self->m_browsing;
            break;
        default:
            break;
        }
    }

    static void resolved(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                         const char*, const char*, const char*, const char* hostName, const AvahiAddress*, uint16_t,
                         AvahiStringList*, AvahiLookupResultFlags, void* data)
    {
        auto* self = static_cast<AvahiComputers*>(data);
        if (event == AVAHI_RESOLVER_FOUND && hostName) {
            const QString host = QString::fromUtf8(hostName);
            if (!self->m_seen.contains(host)) {
                self->m_seen.insert(host);
                self->m_hosts << host;
            }
        }
        --self->m_resolving;
        avahi_service_resolver_free(resolver);
    }

    int m_browsing = 0;
    int m_resolving = 0;
    QSet<QString> m_seen;
    QStringList m_hosts;
};

class SystemNetworkEnumerator : public NetworkEnumerator
{
public:
    SystemNetworkEnumerator() : m_smb(m_directory, m_announced) {}
    std::unique_ptr<NetworkEnumeration> open(const NetResource* container) override { return m_smb.open(container); }

private:
    LibSmbDirectory m_directory;
    AvahiComputers m_announced;
    SmbNetworkEnumerator m_smb;
};

} // namespace

std::unique_ptr<NetworkEnumerator> makeSystemNetworkEnumerator()
{
    return std::make_unique<SystemNetworkEnumerator>();
}

} // namespace platform
