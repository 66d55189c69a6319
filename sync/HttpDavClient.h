#pragma once

#include "sync/DavClient.h"

#include <QHash>
#include <QUrl>
#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace davsync {

struct DavAnswer;

// DavClient over HTTP or HTTPS with QtNetwork. Each call blocks in a local event loop until the
// server answered or the transfer stalled for longer than the timeout. The network access
// manager is made on the first request, so the client belongs to the thread that first uses it:
// use it from that thread only, and destroy it there or once that thread has ended.
//
// Hrefs given and returned are decoded absolute paths on the server ("/user/my calendar/a.ics");
// they are percent-encoded again on the wire.
//
// traffic() counts every request, the bodies sent and received (as decoded by QtNetwork, so a
// compressed answer counts its inflated size) and the header lines of both directions as
// "Name: value\r\n" plus the request or status line; TLS framing is not counted.
class HttpDavClient : public DavClient
{
public:
    HttpDavClient(const QUrl& server, const QString& user, const QString& password,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30));
    ~HttpDavClient() override;
    HttpDavClient(const HttpDavClient&) = delete;
    HttpDavClient& operator=(const HttpDavClient&) = delete;

    std::vector<DavCollection> collections(CollectionKind kind) override;
    DavCollection makeCollection(CollectionKind kind, const QString& displayName) override;
    DavChanges changesSince(const QString& collection, const QByteArray& token) override;
    std::vector<DavResource> list(const QString& collection) override;
    std::vector<DavResource> fetch(const QString& collection, const std::vector<QString>& hrefs) override;
    std::optional<QByteArray> put(const QString& href, const QByteArray& body, const QByteArray& contentType,
                                  const QByteArray& ifMatch) override;
    bool remove(const QString& href, const QByteArray& ifMatch) override;
    DavTraffic traffic() const override { return m_traffic; }

    // The members asked for in one multiget request.
    static constexpr int fetchBatch = 100;

private:
    struct Header
    {
        QByteArray name;
        QByteArray value;
    };
    DavAnswer send(const QByteArray& verb, const QString& path, const QByteArray& body,
                   const std::vector<Header>& headers);
    DavAnswer sendTo(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                     const std::vector<Header>& headers);
    [[noreturn]] void fail(const DavAnswer& answer, const QString& what) const;
    QString host() const { return m_server.host(); }
    QString pathOf(const QString& href) const;

    QString home(CollectionKind kind);
    QString principal(CollectionKind kind);
    std::vector<DavCollection> readCollections(const QString& path, const QByteArray& depth, CollectionKind kind);
    CollectionKind kindOf(const QString& collection);

    QUrl m_server;
    QByteArray m_authorization;
    std::chrono::milliseconds m_timeout;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QHash<int, QString> m_homes;            // by CollectionKind
    QHash<QString, CollectionKind> m_kinds; // by collection path
    DavTraffic m_traffic;
};

} // namespace davsync
