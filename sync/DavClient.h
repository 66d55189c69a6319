#pragma once

#include "platform/ErrorBox.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The WebDAV requests a two-way sync needs from a CalDAV (RFC 4791) or CardDAV (RFC 6352)
// server. Calls block until the server answered; a sync runs them on a thread of its own or in
// the command-line mode. Every href is the absolute path of a resource on the account's server.
namespace davsync {

enum class CollectionKind
{
    Calendar,
    AddressBook
};

struct DavCollection
{
    QString href;
    QString displayName;
    CollectionKind kind = CollectionKind::Calendar;
    bool offersSyncCollection = false; // the server reports the sync-collection REPORT (RFC 6578)
};

// A member of a collection. body is empty where only the href and ETag were asked for.
struct DavResource
{
    QString href;
    QByteArray etag;
    QByteArray body;
};

// What changed in a collection since a sync token (RFC 6578).
struct DavChanges
{
    std::vector<DavResource> changed; // href and ETag of each added or changed member, no body
    std::vector<QString> removed;     // hrefs of removed members
    QByteArray syncToken;             // the token for the next call
};

// Requests and bytes on the wire, for the status bar and the benchmark.
struct DavTraffic
{
    int requests = 0;
    qint64 bytesSent = 0;
    qint64 bytesReceived = 0;
};

// A request that did not give what was asked. The text names the server and what failed, and is
// shown as it stands.
class DavError : public platform::OrganizerError
{
public:
    enum class Kind
    {
        Network,      // no connection, dropped connection, refused, name not found
        Timeout,      // no answer in time
        Unauthorized, // 401 or 403: a wrong user name or password
        Untrusted,    // the server's certificate is not trusted by the system
        Server,       // a 5xx answer
        TokenExpired, // the server no longer knows the sync token: list the collection whole
        Protocol      // an answer we cannot read, or another unexpected status
    };
    DavError(Kind kind, int status, const QString& text) : OrganizerError(text), m_kind(kind), m_status(status) {}
    Kind kind() const { return m_kind; }
    int status() const { return m_status; } // the HTTP status; 0 when there was no answer

private:
    Kind m_kind;
    int m_status;
};

// Each call throws DavError when the request fails.
class DavClient
{
public:
    virtual ~DavClient() = default;

    // The collections of that kind in the user's home, found through the well-known address
    // (RFC 6764), the current user principal and its calendar-home-set or addressbook-home-set.
    virtual std::vector<DavCollection> collections(CollectionKind kind) = 0;
    // Makes a new collection in the user's home (MKCALENDAR, or an extended MKCOL).
    virtual DavCollection makeCollection(CollectionKind kind, const QString& displayName) = 0;

    // The changes since the token; an empty token gives every member. Throws DavError with
    // Kind::TokenExpired when the server has forgotten the token.
    virtual DavChanges changesSince(const QString& collection, const QByteArray& token) = 0;
    // Every member's href and ETag (PROPFIND, depth 1), for servers without sync-collection.
    virtual std::vector<DavResource> list(const QString& collection) = 0;
    // The bodies and ETags of the given members (calendar-multiget or addressbook-multiget);
    // a member that is gone is left out.
    virtual std::vector<DavResource> fetch(const QString& collection, const std::vector<QString>& hrefs) = 0;

    // Writes a member: with an empty ifMatch only when none exists at href (If-None-Match: *),
    // else only when its ETag is still ifMatch. Gives the new ETag (empty when the server
    // gives none back), or nothing when the condition failed (412: changed on the server).
    virtual std::optional<QByteArray> put(const QString& href, const QByteArray& body, const QByteArray& contentType,
                                          const QByteArray& ifMatch) = 0;
    // Deletes a member only when its ETag is still ifMatch; false when it changed (412). A member
    // already gone (404) counts as deleted.
    virtual bool remove(const QString& href, const QByteArray& ifMatch) = 0;

    virtual DavTraffic traffic() const = 0;
};

} // namespace davsync
