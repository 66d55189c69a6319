#pragma once

#include "sync/DavClient.h"

#include <QStringList>
#include <map>

namespace synctest {

// A calendar and an address book in memory, behind the requests a real server answers: ETags,
// a change log for sync tokens (switchable), and a fault at a chosen request. Every request is
// logged as "METHOD collection-or-href".
class FakeDavServer : public davsync::DavClient
{
public:
    static const QString Calendar;    // "/dav/calendar/"
    static const QString AddressBook; // "/dav/contacts/"

    struct Member
    {
        QByteArray etag;
        QByteArray body;
    };

    bool offersSyncCollection = true;
    int failAt = 0; // the request (counted from 1) that fails with a server error; 0 for none
    QStringList requests;

    davsync::DavCollection collection(davsync::CollectionKind kind) const;
    // The members of a collection, by href.
    const std::map<QString, Member>& members(const QString& collection) const;

    // Changes as another client makes them, unlogged and never failing.
    void store(const QString& href, const QByteArray& body);
    void erase(const QString& href);
    // Tokens given before now are refused from here on.
    void forgetTokens() { m_forgottenBefore = m_version; }

    std::vector<davsync::DavCollection> collections(davsync::CollectionKind kind) override;
    davsync::DavCollection makeCollection(davsync::CollectionKind kind, const QString& displayName) override;
    davsync::DavChanges changesSince(const QString& collection, const QByteArray& token) override;
    std::vector<davsync::DavResource> list(const QString& collection) override;
    std::vector<davsync::DavResource> fetch(const QString& collection, const std::vector<QString>& hrefs) override;
    std::optional<QByteArray> put(const QString& href, const QByteArray& body, const QByteArray& contentType,
                                  const QByteArray& ifMatch) override;
    bool remove(const QString& href, const QByteArray& ifMatch) override;
    davsync::DavTraffic traffic() const override;

private:
    void request(const QString& what);
    static QString collectionOf(const QString& href);

    std::map<QString, std::map<QString, Member>> m_collections{{Calendar, {}}, {AddressBook, {}}};
    struct Change
    {
        int version;
        QString href;
    };
    std::vector<Change> m_log;
    int m_version = 0;
    int m_forgottenBefore = 0;
};

} // namespace synctest
