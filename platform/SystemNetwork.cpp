/*
 * Supplies the real SmbDirectory and AnnouncedComputers and wires them into the
 * SmbNetworkEnumerator that makeSystemNetworkEnumerator returns. SMB listing goes through
 * libsmbclient loaded at run time. Each list call takes a process-wide lock, builds on first use
 * one of two contexts (one limited to the first protocol for network and workgroup levels, one for
 * a computer's shares), and reads the directory with the library's opendir, readdir and closedir.
 * Host names come from an Avahi simple poll: it browses two service types, resolves each service
 * found, and collects distinct host names until the browsers settle and every resolver has
 * answered, or the deadline passes.
 */
#include "platform/NetworkInterfaces.h"
#include "platform/SmbNetwork.h"

#include <QDeadlineTimer>
#include <QLibrary>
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
    // A function-local static, built on first use and shared by every LibSmbDirectory in the
    // process.
    static std::mutex lock;
    return lock;
}

template <typename Function> bool resolve(QLibrary& library, const char* name, Function& function)
{
    // The cast target comes from decltype of the header's declaration, so each call keeps the
    // library's exact signature.
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

// libsmbclient is opened the first time the network is browsed rather than linked: it brings
// a hundred libraries of its own, which would otherwise slow every start of the program.
struct SmbClient
{
    decltype(&smbc_new_context) newContext = nullptr;
    decltype(&smbc_free_context) freeContext = nullptr;
    decltype(&smbc_init_context) initContext = nullptr;
    decltype(&smbc_setDebug) setDebug = nullptr;
    decltype(&smbc_setOptionDebugToStderr) setOptionDebugToStderr = nullptr;
    decltype(&smbc_setFunctionAuthDataWithContext) setFunctionAuthDataWithContext = nullptr;
    decltype(&smbc_setOptionUseKerberos) setOptionUseKerberos = nullptr;
    decltype(&smbc_setOptionFallbackAfterKerberos) setOptionFallbackAfterKerberos = nullptr;
    decltype(&smbc_setOptionUseCCache) setOptionUseCCache = nullptr;
    decltype(&smbc_setTimeout) setTimeout = nullptr;
    decltype(&smbc_setOptionProtocols) setOptionProtocols = nullptr;
    decltype(&smbc_getFunctionOpendir) getFunctionOpendir = nullptr;
    decltype(&smbc_getFunctionReaddir) getFunctionReaddir = nullptr;
    decltype(&smbc_getFunctionClosedir) getFunctionClosedir = nullptr;

    // nullptr when the library or one of its functions is missing: the network then can't be listed.
    static const SmbClient* get()
    {
        // Runs once per process as a thread-safe static initialiser; a failure is remembered too,
        // so loading is not tried again.
        static const std::optional<SmbClient> loaded = []() -> std::optional<SmbClient> {
            // With version 0, QLibrary on Unix asks for libsmbclient.so.0 rather than the
            // unversioned development link.
            QLibrary library(QStringLiteral("smbclient"), 0);
            SmbClient calls;
            // All fourteen functions must resolve; a single missing one gives nullopt.
            if (resolve(library, "smbc_new_context", calls.newContext) &&
                resolve(library, "smbc_free_context", calls.freeContext) &&
                resolve(library, "smbc_init_context", calls.initContext) &&
                resolve(library, "smbc_setDebug", calls.setDebug) &&
                resolve(library, "smbc_setOptionDebugToStderr", calls.setOptionDebugToStderr) &&
                resolve(library, "smbc_setFunctionAuthDataWithContext", calls.setFunctionAuthDataWithContext) &&
                resolve(library, "smbc_setOptionUseKerberos", calls.setOptionUseKerberos) &&
                resolve(library, "smbc_setOptionFallbackAfterKerberos", calls.setOptionFallbackAfterKerberos) &&
                resolve(library, "smbc_setOptionUseCCache", calls.setOptionUseCCache) &&
                resolve(library, "smbc_setTimeout", calls.setTimeout) &&
                resolve(library, "smbc_setOptionProtocols", calls.setOptionProtocols) &&
                resolve(library, "smbc_getFunctionOpendir", calls.getFunctionOpendir) &&
                resolve(library, "smbc_getFunctionReaddir", calls.getFunctionReaddir) &&
                resolve(library, "smbc_getFunctionClosedir", calls.getFunctionClosedir))
                return calls; // the library stays loaded: QLibrary does not unload on destruction
            return std::nullopt;
        }();
        // Points into the static, so the pointer stays valid for the program's life.
        return loaded ? &*loaded : nullptr;
    }
};

// Answers every credential request with an empty user and password; the lengths are buffer sizes,
// checked so an empty buffer is never written.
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
    // A context exists only after get() succeeded, so get() is never null here; 1 asks the library
    // to shut down its connections as well.
    void operator()(SMBCCTX* context) const { SmbClient::get()->freeContext(context, 1); }
};
using Context = std::unique_ptr<SMBCCTX, ContextDeleter>;

// browseProtocol: the lists of workgroups and computers exist in the first protocol version only.
Context newContext(const SmbClient& smb, bool browseProtocol)
{
    Context context(smb.newContext());
    if (!context)
        return nullptr;
    smb.setDebug(context.get(), 0);
    smb.setOptionDebugToStderr(context.get(), true);
    smb.setFunctionAuthDataWithContext(context.get(), anonymous);
    // No Kerberos ticket or credential cache is used, so logons rest on the empty credentials from
    // anonymous.
    smb.setOptionUseKerberos(context.get(), false);
    smb.setOptionFallbackAfterKerberos(context.get(), true);
    smb.setOptionUseCCache(context.get(), false);
    smb.setTimeout(context.get(), kSmbTimeoutMs);
    // "NT1" as both the lowest and the highest protocol pins the context to it.
    if (browseProtocol)
        smb.setOptionProtocols(context.get(), "NT1", "NT1");
    // On failure the Context's deleter frees the half-built context.
    if (!smb.initContext(context.get()))
        return nullptr;
    return context;
}

class LibSmbDirectory : public SmbDirectory
{
public:
    std::optional<std::vector<SmbEntry>> list(const QString& url, Level level) override
    {
        const SmbClient* smb = SmbClient::get();
        if (!smb)
            return std::nullopt;
        const std::lock_guard<std::mutex> locked(smbLock());
        // Shares use their own context with the library's default protocols; each context is built
        // once and reused.
        Context& context = level == Level::Server ? m_shares : m_browse;
        // Interfaces are checked only before building a context, and their absence throws
        // NetworkError rather than giving nullopt.
        if (!context && !hasAddressedInterface())
            throw NetworkError("Could not determine network interfaces");
        if (!context)
            context = newContext(*smb, level != Level::Server);
        // A context that failed to build leaves the member empty, so the next call tries again.
        if (!context)
            return std::nullopt;
        SMBCCTX* ctx = context.get();
        // Functions are fetched from the context and called with it; the address is passed as
        // UTF-8.
        SMBCFILE* dir = smb->getFunctionOpendir(ctx)(ctx, url.toUtf8().constData());
        if (!dir)
            return std::nullopt;
        std::vector<SmbEntry> entries;
        // readdir gives null at the end of the listing; each entry keeps its library type for
        // SmbNetworkEnumerator to filter.
        while (const smbc_dirent* entry = smb->getFunctionReaddir(ctx)(ctx, dir))
            // name is a flexible array: read it up to its end, not as one character
            entries.push_back({QString::fromUtf8(static_cast<const char*>(entry->name)), entry->smbc_type});
        smb->getFunctionClosedir(ctx)(ctx, dir);
        return entries;
    }

    // Freed under the listing lock, so no walk uses the library meanwhile.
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
        // The simple poll runs Avahi's event loop on this thread, inside the loop below.
        AvahiSimplePoll* poll = avahi_simple_poll_new();
        if (!poll)
            return {};
        int error = 0;
        // Without a running daemon this fails at once.
        AvahiClient* client =
            avahi_client_new(avahi_simple_poll_get(poll), AvahiClientFlags(0), nullptr, nullptr, &error);
        if (client) {
            for (const char* type : {"_smb._tcp", "_workstation._tcp"}) {
                // Each browser created is counted; browsed lowers the count when it reports
                // all-for-now or failure.
                if (avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type, nullptr,
                                              AvahiLookupFlags(0), browsed, this))
                    ++m_browsing;
            }
            const QDeadlineTimer deadline(kAnnouncementMs);
            // Each iteration waits at most the time left of the 2500 ms; a non-zero result (error
            // or quit) ends the wait early.
            while ((m_browsing > 0 || m_resolving > 0) && !deadline.hasExpired()) {
                if (avahi_simple_poll_iterate(poll, int(deadline.remainingTime())) != 0)
                    break;
            }
            avahi_client_free(client); // frees its browsers and resolvers
        }
        avahi_simple_poll_free(poll);
        // Empty when no poll could be made or no daemon answered.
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
            // Each newly seen service gets a resolver to learn its host name; resolved lowers the
            // count again.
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
            // A computer offering both services, or seen on two interfaces, is listed once, in the
            // order first found.
            if (!self->m_seen.contains(host)) {
                self->m_seen.insert(host);
                self->m_hosts << host;
            }
        }
        --self->m_resolving;
        // Each resolver calls back once, with either its result or a failure, so it is freed here.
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
    // Members are built in declaration order, so the directory and the announced computers exist
    // before m_smb keeps references to them.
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
