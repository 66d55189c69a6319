/*
 * Turns the blocking DavClient calls into WebDAV, CalDAV and CardDAV requests over QtNetwork. Each
 * call builds an XML body with DavXml, sends it through send or sendTo, which wait in a local
 * event loop for the answer, and reads 207 answers with readMultistatus into responses with merged
 * properties. Failed answers go to fail, which always throws a DavError of the fitting kind.
 * Discovery goes from the well-known address to the principal and then to the homes. The homes and
 * the kinds of collections already seen are cached in the client, so later calls skip those
 * requests.
 */
#include "sync/HttpDavClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>
#include <QUuid>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace davsync {

// One answer of the server, or why there was none.
struct DavAnswer
{
    // 0 also when the answer timed out, the connection failed or the body came short, even if a
    // status line had arrived.
    int status = 0; // 0: no answer
    QByteArray body;
    // The raw ETag header, quotes included, as a later If-Match needs it.
    QByteArray etag;
    // Resolved against the request URL, so a relative Location still gives a full URL to follow.
    QUrl location;
    bool timedOut = false;
    // Checked first by fail, so a refused certificate is reported as such and not as a plain
    // network failure.
    QString sslProblem; // set when the server's certificate was refused
    QString networkProblem;
};

namespace {

const QString davNs = QStringLiteral("DAV:");
const QString caldavNs = QStringLiteral("urn:ietf:params:xml:ns:caldav");
const QString carddavNs = QStringLiteral("urn:ietf:params:xml:ns:carddav");
const QByteArray xmlType = QByteArrayLiteral("application/xml; charset=utf-8");

// The properties of one resource that came with a 2xx propstat.
struct DavProps
{
    // Kept as the server sent it, trimmed, for use in If-Match.
    QByteArray etag;
    // The calendar-data or address-data text, with CR LF line ends restored by withCrLf.
    QByteArray data;
    QString displayName;
    QString principal;
    QString calendarHome;
    QString addressBookHome;
    bool collection = false;
    bool calendar = false;
    bool addressBook = false;
    bool syncReport = false;

    // Folds the properties of a later 2xx propstat into these. Non-empty values replace and flags
    // are OR-ed, so a propstat that leaves a property out never clears what an earlier one gave.
    void merge(const DavProps& other)
    {
        if (!other.etag.isEmpty())
            etag = other.etag;
        if (!other.data.isEmpty())
            data = other.data;
        for (auto [mine, theirs] :
             {std::pair{&displayName, &other.displayName}, std::pair{&principal, &other.principal},
              std::pair{&calendarHome, &other.calendarHome}, std::pair{&addressBookHome, &other.addressBookHome}})
            if (!theirs->isEmpty())
                *mine = *theirs;
        collection |= other.collection;
        calendar |= other.calendar;
        addressBook |= other.addressBook;
        syncReport |= other.syncReport;
    }
};

// One DAV:response of a multistatus. Only properties from 2xx propstats reach props.
struct DavResponse
{
    QString href;
    // Set only from a status directly in the response, not from a propstat status; 0 when the
    // response has none.
    int status = 0; // the response's own status, as a removed member in a sync report has
    DavProps props;
};

struct Multistatus
{
    std::vector<DavResponse> responses;
    // Empty when the multistatus had no top-level sync-token.
    QByteArray syncToken;
};

// Takes the second word of a status line: "HTTP/1.1 404 Not Found" gives 404, and a line with
// fewer than two words gives 0.
int statusOfLine(const QString& line)
{
    const QStringList parts = line.simplified().split(QLatin1Char(' '));
    return parts.size() >= 2 ? parts[1].toInt() : 0;
}

// XML turns the CR LF of a raw line break into LF; iCalendar and vCard lines end in CR LF.
QByteArray withCrLf(const QByteArray& text)
{
    QByteArray lines;
    // At most one CR is added per LF, so the size plus the LF count always suffices.
    lines.reserve(text.size() + text.count('\n'));
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An LF gets a CR only when none precedes it: "A\nB\r\nC" becomes "A\r\nB\r\nC", and
        // existing pairs are not doubled.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            lines += '\r';
        lines += text[i];
    }
    return lines;
}

bool is(const QXmlStreamReader& xml, const QString& ns, QLatin1StringView name)
{
    return xml.namespaceUri() == ns && xml.name() == name;
}

// Reads a DAV multistatus. It returns nothing when the root element is not DAV:multistatus or the
// XML is malformed. Responses without an href are dropped.
std::optional<Multistatus> readMultistatus(const QByteArray& bytes)
{
    struct Element
    {
        QString ns;
        QString name;
        bool is(const QString& n, QLatin1StringView local) const { return ns == n && name == local; }
    };
    QXmlStreamReader xml(bytes);
    Multistatus result;
    DavResponse response;
    DavProps props;
    int propstatStatus = 0;
    bool inResponse = false;
    bool inPropstat = false;
    // Stack of the open elements, used to know each element's parent. Elements read whole with
    // readElementText are never pushed, since their end tag is consumed with them and would not
    // pop them.
    std::vector<Element> open;
    auto parentIs = [&](const QString& ns, QLatin1StringView name) {
        return !open.empty() && open.back().is(ns, name);
    };
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // Every end element seen here belongs to a pushed element, so the pop keeps the stack
        // balanced.
        if (token == QXmlStreamReader::EndElement) {
            if (!open.empty())
                open.pop_back();
            if (is(xml, davNs, QLatin1StringView("propstat"))) {
                inPropstat = false;
                // Only 2xx propstats count. A 404 propstat lists properties the server lacks, and
                // its empty values must not reach the response.
                if (propstatStatus / 100 == 2)
                    response.props.merge(props);
            } else if (is(xml, davNs, QLatin1StringView("response"))) {
                inResponse = false;
                if (!response.href.isEmpty())
                    result.responses.push_back(std::move(response));
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        // The first start element decides: anything but DAV:multistatus makes the whole answer
        // unreadable.
        if (open.empty() && !is(xml, davNs, QLatin1StringView("multistatus")))
            return std::nullopt;
        const Element element{xml.namespaceUri().toString(), xml.name().toString()};
        if (element.is(davNs, QLatin1StringView("response"))) {
            // Resets the fields so nothing from the previous response carries over.
            response = {};
            inResponse = true;
        } else if (element.is(davNs, QLatin1StringView("propstat"))) {
            props = {};
            propstatStatus = 0;
            inPropstat = true;
        } else if (element.is(davNs, QLatin1StringView("href"))) {
            // The element is not yet on the stack, so parentIs here tests the element that holds
            // this href.
            const QString text = xml.readElementText().trimmed();
            QString* target = nullptr;
            if (parentIs(davNs, QLatin1StringView("response")))
                target = &response.href;
            else if (!inPropstat)
                target = nullptr;
            else if (parentIs(davNs, QLatin1StringView("current-user-principal")))
                target = &props.principal;
            else if (parentIs(caldavNs, QLatin1StringView("calendar-home-set")))
                target = &props.calendarHome;
            else if (parentIs(carddavNs, QLatin1StringView("addressbook-home-set")))
                target = &props.addressBookHome;
            // The first matching href wins; later ones for the same target are ignored.
            if (target && target->isEmpty())
                *target = text;
            continue;
        } else if (element.is(davNs, QLatin1StringView("status"))) {
            const int status = statusOfLine(xml.readElementText());
            // The status of a propstat goes to that propstat; a status directly in a response is
            // the one a removed member reports in a sync answer.
            if (inPropstat)
                propstatStatus = status;
            else if (inResponse)
                response.status = status;
            continue;
        } else if (element.is(davNs, QLatin1StringView("sync-token")) &&
                   parentIs(davNs, QLatin1StringView("multistatus"))) {
            result.syncToken = xml.readElementText().trimmed().toUtf8();
            continue;
        } else if (inPropstat) {
            if (element.is(davNs, QLatin1StringView("getetag"))) {
                props.etag = xml.readElementText().trimmed().toUtf8();
                continue;
            }
            if (element.is(caldavNs, QLatin1StringView("calendar-data")) ||
                element.is(carddavNs, QLatin1StringView("address-data"))) {
                // Converted to UTF-8 before withCrLf restores the CR LF line ends.
                props.data = withCrLf(xml.readElementText().toUtf8());
                continue;
            }
            if (element.is(davNs, QLatin1StringView("displayname"))) {
                props.displayName = xml.readElementText().trimmed();
                continue;
            }
            // Children of resourcetype and of a supported-report-set report are pushed like other
            // elements, and their own end tags pop them. Only their names are checked here.
            if (parentIs(davNs, QLatin1StringView("resourcetype"))) {
                props.collection |= element.is(davNs, QLatin1StringView("collection"));
                props.calendar |= element.is(caldavNs, QLatin1StringView("calendar"));
                props.addressBook |= element.is(carddavNs, QLatin1StringView("addressbook"));
            } else if (parentIs(davNs, QLatin1StringView("report"))) {
                props.syncReport |= element.is(davNs, QLatin1StringView("sync-collection"));
            }
        }
        open.push_back(element);
    }
    // An unterminated or malformed document ends the loop with an error set, and then the partial
    // result is discarded.
    if (xml.hasError())
        return std::nullopt;
    return result;
}

// Whether an error body carries the DAV:valid-sync-token precondition (RFC 6578, 3.2).
bool namesExpiredToken(const QByteArray& body)
{
    // The precondition element is searched for at any depth, so any element layout of the error
    // body is accepted.
    QXmlStreamReader xml(body);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && is(xml, davNs, QLatin1StringView("valid-sync-token")))
            return true;
    return false;
}

// Writes a request body in the DAV, CalDAV and CardDAV namespaces.
class DavXml
{
public:
    // m_bytes is declared before m_writer, so the buffer exists before the writer gets a pointer
    // to it.
    DavXml() : m_writer(&m_bytes)
    {
        m_writer.writeStartDocument();
        // The prefixes are declared on the writer, so elements in these namespaces use the short
        // prefixes D, C and CR.
        m_writer.writeNamespace(davNs, QStringLiteral("D"));
        m_writer.writeNamespace(caldavNs, QStringLiteral("C"));
        m_writer.writeNamespace(carddavNs, QStringLiteral("CR"));
    }
    DavXml& open(const QString& ns, const QString& name)
    {
        m_writer.writeStartElement(ns, name);
        return *this;
    }
    DavXml& close()
    {
        m_writer.writeEndElement();
        return *this;
    }
    DavXml& empty(const QString& ns, const QString& name)
    {
        m_writer.writeEmptyElement(ns, name);
        return *this;
    }
    DavXml& text(const QString& ns, const QString& name, const QString& text)
    {
        m_writer.writeTextElement(ns, name, text);
        return *this;
    }
    // Ends the document, closing any elements still open. It is called once per body, after the
    // last element.
    QByteArray bytes()
    {
        m_writer.writeEndDocument();
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    QXmlStreamWriter m_writer;
};

// A PROPFIND body asking for the given DAV properties.
QByteArray propfind(const std::vector<std::pair<QString, QString>>& properties)
{
    // For example, a propfind of DAV:getetag gives
    // <D:propfind><D:prop><D:getetag/></D:prop></D:propfind>.
    DavXml xml;
    xml.open(davNs, QStringLiteral("propfind")).open(davNs, QStringLiteral("prop"));
    for (const auto& [ns, name] : properties)
        xml.empty(ns, name);
    return xml.close().close().bytes();
}

// Collection paths are compared and cached in this form: "/dav/cal" and "/dav/cal/" both become
// "/dav/cal/".
QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// DAV:href values travel percent-encoded: "/a b/x.ics" becomes "/a%20b/x.ics".
QString encodedPath(const QString& path)
{
    QUrl url;
    url.setPath(path, QUrl::DecodedMode);
    return url.path(QUrl::FullyEncoded);
}

QString kindName(CollectionKind kind)
{
    return kind == CollectionKind::Calendar ? QStringLiteral("calendars") : QStringLiteral("address books");
}

// The size of a header line as it goes on the wire.
qint64 headerBytes(const QByteArray& name, const QByteArray& value)
{
    // Name, ": ", value and CR LF: Depth: 0 counts 5 + 2 + 1 + 2 = 10 bytes.
    return name.size() + 2 + value.size() + 2;
}

} // namespace

// User info is removed from the server URL, so the credentials travel only in the Basic
// Authorization header. That header is sent with every request, as the base64 of "user:password".
HttpDavClient::HttpDavClient(const QUrl& server, const QString& user, const QString& password,
                             std::chrono::milliseconds timeout)
    : m_server(server.adjusted(QUrl::RemoveUserInfo)),
      m_authorization("Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64()), m_timeout(timeout)
{
}

HttpDavClient::~HttpDavClient() = default;

// The path is set in decoded form so QUrl encodes it. Query and fragment of the server URL are
// cleared, so each request goes to the path alone.
DavAnswer HttpDavClient::send(const QByteArray& verb, const QString& path, const QByteArray& body,
                              const std::vector<Header>& headers)
{
    QUrl url = m_server;
    url.setPath(path, QUrl::DecodedMode);
    url.setQuery(QString());
    url.setFragment(QString());
    return sendTo(verb, url, body, headers);
}

DavAnswer HttpDavClient::sendTo(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                const std::vector<Header>& headers)
{
    // Made on first use, so the manager belongs to the thread that runs the requests, not the one
    // that built the client.
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(url);
    // Redirects are followed by discovery alone, where a PROPFIND must stay a PROPFIND.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Authorization", m_authorization);
    for (const Header& header : headers)
        request.setRawHeader(header.name, header.value);

    m_traffic.requests += 1;
    // Estimates the request line, verb, space, path and " HTTP/1.1" with CR LF (11 bytes), plus
    // the Host header and the blank line ending the headers. The traffic counts are an estimate,
    // not a capture.
    m_traffic.bytesSent += verb.size() + 1 + url.path(QUrl::FullyEncoded).toUtf8().size() + 11 +
                           headerBytes("Host", url.authority().toUtf8()) + 2 + body.size();
    for (const QByteArray& name : request.rawHeaderList())
        m_traffic.bytesSent += headerBytes(name, request.rawHeader(name));

    // The unique_ptr deletes the reply when this call returns, on every path.
    std::unique_ptr<QNetworkReply> reply(m_network->sendCustomRequest(request, verb, body));
    DavAnswer answer;
    // The local loop blocks the caller until the reply finishes. A timeout aborts the reply, which
    // also ends in finished.
    QEventLoop loop;
    QTimer stall;
    stall.setSingleShot(true);
    stall.setInterval(m_timeout);
    // The timeout is for a stalled transfer: a large answer that keeps coming is not cut off.
    auto restart = [&stall] { stall.start(); };
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &stall, restart);
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &stall, restart);
    QObject::connect(&stall, &QTimer::timeout, &loop, [&] {
        answer.timedOut = true;
        reply->abort();
    });
    // The SSL errors are only recorded, never ignored, so the handshake fails and the texts
    // explain why.
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, &loop, [&](const QList<QSslError>& errors) {
        QStringList texts;
        for (const QSslError& error : errors)
            texts << error.errorString();
        answer.sslProblem = texts.join(QStringLiteral("; "));
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    stall.start();
    // A reply that already finished before the connect would never emit finished to the loop, so
    // the loop is skipped then.
    if (!reply->isFinished())
        loop.exec();

    // After an abort the reply may be closed, and then the body stays empty.
    if (reply->isOpen())
        answer.body = reply->readAll();
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Below 200 are failures of the connection (or a proxy), not HTTP statuses: a connection
    // dropped in the middle of an answer leaves a status but not the whole answer. QtNetwork
    // takes a plain body cut short by a closed connection as complete, so its length is checked.
    const QByteArray declaredLength = reply->rawHeader("Content-Length");
    const bool cutShort = !declaredLength.isEmpty() && !reply->hasRawHeader("Content-Encoding") &&
                          declaredLength.toLongLong() > answer.body.size();
    // A timeout, a connection or proxy failure (QtNetwork error codes 1 to 199) or a short body
    // each clear the status, so fail reports no answer and callers never take such an answer as
    // valid.
    if (answer.timedOut || (reply->error() > QNetworkReply::NoError && reply->error() < 200) || cutShort)
        answer.status = 0;
    answer.etag = reply->rawHeader("ETag");
    if (reply->hasRawHeader("Location"))
        answer.location = url.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
    if (reply->error() == QNetworkReply::SslHandshakeFailedError && answer.sslProblem.isEmpty())
        answer.sslProblem = reply->errorString();
    if (cutShort)
        answer.networkProblem = QStringLiteral("the connection closed in the middle of the answer");
    else if (answer.status == 0)
        answer.networkProblem = reply->errorString();

    if (answer.status != 0) {
        // Only a real answer is counted: 13 bytes for "HTTP/1.1 ", the status and a space, then
        // the reason phrase, CR LF, the body and each header line.
        m_traffic.bytesReceived += 13 +
                                   reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray().size() +
                                   2 + answer.body.size();
        for (const auto& [name, value] : reply->rawHeaderPairs())
            m_traffic.bytesReceived += headerBytes(name, value);
    }
    return answer;
}

// Always throws. Callers rely on this and go on as if the answer were good after calling it. The
// checks run from the most specific cause to the least: certificate, timeout, no answer,
// credentials, server failure, then anything else.
void HttpDavClient::fail(const DavAnswer& answer, const QString& what) const
{
    using Kind = DavError::Kind;
    if (!answer.sslProblem.isEmpty())
        throw DavError(Kind::Untrusted, 0,
                       QStringLiteral("The connection to the server %1 was refused while %2: this system does "
                                      "not trust the server's certificate (%3).")
                           .arg(host(), what, answer.sslProblem));
    if (answer.timedOut)
        throw DavError(Kind::Timeout, 0,
                       QStringLiteral("The server %1 did not answer in time while %2.").arg(host(), what));
    if (answer.status == 0)
        throw DavError(Kind::Network, 0,
                       QStringLiteral("The server %1 could not be reached while %2: %3.")
                           .arg(host(), what, answer.networkProblem));
    // The text leaves out what was being done, since a refusal of the credentials is the same
    // whatever the request.
    if (answer.status == 401 || answer.status == 403)
        throw DavError(Kind::Unauthorized, answer.status,
                       QStringLiteral("The server %1 refused the user name or password.").arg(host()));
    if (answer.status >= 500)
        throw DavError(
            Kind::Server, answer.status,
            QStringLiteral("The server %1 failed while %2 (HTTP status %3).").arg(host(), what).arg(answer.status));
    throw DavError(Kind::Protocol, answer.status,
                   QStringLiteral("The server %1 gave an unexpected answer while %2 (HTTP status %3).")
                       .arg(host(), what)
                       .arg(answer.status));
}

namespace {

// A 207 answer read, or the error that says why it could not be.
Multistatus multistatusOf(const DavAnswer& answer, const QString& host, const QString& what)
{
    // The status of the answer goes into the error, so a 207 with unreadable XML still reports
    // 207.
    std::optional<Multistatus> read = readMultistatus(answer.body);
    if (!read)
        throw DavError(DavError::Kind::Protocol, answer.status,
                       QStringLiteral("The server %1 gave an answer that could not be read while %2.").arg(host, what));
    return std::move(*read);
}

} // namespace

// Finds the principal path from the well-known address, or the server's own path when that gives
// none. It throws when neither names a principal.
QString HttpDavClient::principal(CollectionKind kind)
{
    const QString what = QStringLiteral("looking for the user's %1").arg(kindName(kind));
    const QByteArray body = propfind({{davNs, QStringLiteral("current-user-principal")}});
    const std::vector<Header> headers{{"Depth", "0"}, {"Content-Type", xmlType}};
    // Only a 207 is looked into. Any other status gives an empty result, so discovery falls back
    // to the server path.
    auto principalIn = [&](const DavAnswer& answer) -> QString {
        if (answer.status != 207)
            return {};
        for (const DavResponse& response : multistatusOf(answer, host(), what).responses)
            if (!response.props.principal.isEmpty())
                return pathOf(response.props.principal);
        return {};
    };

    // A well-known path starts with a slash, so it replaces the whole server path and keeps the
    // host.
    QUrl url = m_server.resolved(QUrl(kind == CollectionKind::Calendar ? QStringLiteral("/.well-known/caldav")
                                                                       : QStringLiteral("/.well-known/carddav")));
    DavAnswer answer = sendTo("PROPFIND", url, body, headers);
    // At most five redirects are followed, each time a 3xx with a usable Location. A longer chain
    // ends with the 3xx answer, which finds no principal and falls back.
    for (int hop = 0; hop < 5 && answer.status / 100 == 3 && answer.location.isValid(); ++hop) {
        url = answer.location;
        answer = sendTo("PROPFIND", url, body, headers);
    }
    // Servers without the well-known address answer 404 or similar there: the address given is
    // then the place to ask. No answer, a refusal or a failure there is final.
    if (answer.status == 0 || answer.status == 401 || answer.status == 403 || answer.status >= 500)
        fail(answer, what);
    if (QString found = principalIn(answer); !found.isEmpty())
        return found;

    // The fallback asks at the path of the server URL itself, in decoded form since send encodes
    // it again.
    answer = send("PROPFIND", m_server.path(QUrl::FullyDecoded), body, headers);
    if (answer.status != 207)
        fail(answer, what);
    if (QString found = principalIn(answer); !found.isEmpty())
        return found;
    throw DavError(DavError::Kind::Protocol, answer.status,
                   QStringLiteral("The server %1 did not name the user's principal while %2.").arg(host(), what));
}

QString HttpDavClient::pathOf(const QString& href) const
{
    return m_server.resolved(QUrl(href)).path(QUrl::FullyDecoded);
}

QString HttpDavClient::home(CollectionKind kind)
{
    // The cache key is the enum's value, one entry for each kind.
    const int key = static_cast<int>(kind);
    if (m_homes.contains(key))
        return m_homes.value(key);
    const QString what = QStringLiteral("looking for the user's %1").arg(kindName(kind));
    // Both homes in one request: a sync asks for the other one next.
    const DavAnswer answer = send("PROPFIND", principal(kind),
                                  propfind({{caldavNs, QStringLiteral("calendar-home-set")},
                                            {carddavNs, QStringLiteral("addressbook-home-set")}}),
                                  {{"Depth", "0"}, {"Content-Type", xmlType}});
    if (answer.status != 207)
        fail(answer, what);
    // Both homes are cached when given, so the second kind later needs no principal lookup or
    // PROPFIND.
    for (const DavResponse& response : multistatusOf(answer, host(), what).responses) {
        if (!response.props.calendarHome.isEmpty())
            m_homes.insert(static_cast<int>(CollectionKind::Calendar), withSlash(pathOf(response.props.calendarHome)));
        if (!response.props.addressBookHome.isEmpty())
            m_homes.insert(static_cast<int>(CollectionKind::AddressBook),
                           withSlash(pathOf(response.props.addressBookHome)));
    }
    // A home missing for the asked kind is not cached, so the next call asks the server again.
    if (!m_homes.contains(key))
        throw DavError(DavError::Kind::Protocol, answer.status,
                       QStringLiteral("The server %1 keeps no %2 for this user.").arg(host(), kindName(kind)));
    return m_homes.value(key);
}

// Lists the calendars and address books at path and returns only those of kind. Depth 1 lists a
// home's children and depth 0 looks at path alone.
std::vector<DavCollection> HttpDavClient::readCollections(const QString& path, const QByteArray& depth,
                                                          CollectionKind kind)
{
    const QString what = QStringLiteral("looking for the user's %1").arg(kindName(kind));
    const DavAnswer answer = send("PROPFIND", path,
                                  propfind({{davNs, QStringLiteral("resourcetype")},
                                            {davNs, QStringLiteral("displayname")},
                                            {davNs, QStringLiteral("supported-report-set")}}),
                                  {{"Depth", depth}, {"Content-Type", xmlType}});
    if (answer.status != 207)
        fail(answer, what);
    std::vector<DavCollection> found;
    for (const DavResponse& response : multistatusOf(answer, host(), what).responses) {
        const DavProps& props = response.props;
        // Plain folders and other resources are skipped; only calendars and address books count.
        if (!props.calendar && !props.addressBook)
            continue;
        DavCollection collection;
        collection.href = withSlash(pathOf(response.href));
        // When a resource claims both types, calendar wins.
        collection.kind = props.calendar ? CollectionKind::Calendar : CollectionKind::AddressBook;
        collection.displayName = props.displayName;
        collection.offersSyncCollection = props.syncReport;
        // Every calendar or address book seen has its kind cached, including those of the other
        // kind, so fetch needs no extra request for them.
        m_kinds.insert(collection.href, collection.kind);
        if (collection.kind == kind)
            found.push_back(collection);
    }
    return found;
}

std::vector<DavCollection> HttpDavClient::collections(CollectionKind kind)
{
    return readCollections(home(kind), "1", kind);
}

DavCollection HttpDavClient::makeCollection(CollectionKind kind, const QString& displayName)
{
    const bool calendar = kind == CollectionKind::Calendar;
    const QString what = QStringLiteral("making the %1 \"%2\"")
                             .arg(calendar ? QStringLiteral("calendar") : QStringLiteral("address book"), displayName);
    // A fresh UUID names the new collection, so it never clashes with an existing one in the home.
    const QString path = home(kind) + QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('/');
    DavXml xml;
    if (calendar) {
        xml.open(caldavNs, QStringLiteral("mkcalendar"))
            .open(davNs, QStringLiteral("set"))
            .open(davNs, QStringLiteral("prop"));
    } else {
        // An extended MKCOL (RFC 5689) must name the new collection's resource type itself.
        // MKCALENDAR implies it.
        xml.open(davNs, QStringLiteral("mkcol")).open(davNs, QStringLiteral("set")).open(davNs, QStringLiteral("prop"));
        xml.open(davNs, QStringLiteral("resourcetype"))
            .empty(davNs, QStringLiteral("collection"))
            .empty(carddavNs, QStringLiteral("addressbook"))
            .close();
    }
    // The three closes end prop, set and the root element, in both cases.
    xml.text(davNs, QStringLiteral("displayname"), displayName).close().close().close();
    const DavAnswer answer = send(calendar ? "MKCALENDAR" : "MKCOL", path, xml.bytes(), {{"Content-Type", xmlType}});
    // Only 201 Created counts as success; any other status fails, even a 2xx.
    if (answer.status != 201)
        fail(answer, what);
    // Read back what the server made of it, whether it offers sync-collection above all.
    std::vector<DavCollection> made = readCollections(path, "0", kind);
    if (made.empty())
        throw DavError(
            DavError::Kind::Protocol, answer.status,
            QStringLiteral("The server %1 did not keep the new %2 \"%3\".")
                .arg(host(), calendar ? QStringLiteral("calendar") : QStringLiteral("address book"), displayName));
    return made.front();
}

// The kind of a collection, from the cache filled by readCollections, or from one depth-0 PROPFIND
// of its resourcetype. The result is cached.
CollectionKind HttpDavClient::kindOf(const QString& collection)
{
    // The key uses the trailing slash, the same form readCollections stores.
    const QString key = withSlash(collection);
    if (!m_kinds.contains(key)) {
        const QString what = QStringLiteral("looking at %1").arg(collection);
        const DavAnswer answer = send("PROPFIND", key, propfind({{davNs, QStringLiteral("resourcetype")}}),
                                      {{"Depth", "0"}, {"Content-Type", xmlType}});
        if (answer.status != 207)
            fail(answer, what);
        for (const DavResponse& response : multistatusOf(answer, host(), what).responses) {
            if (response.props.calendar)
                m_kinds.insert(key, CollectionKind::Calendar);
            else if (response.props.addressBook)
                m_kinds.insert(key, CollectionKind::AddressBook);
        }
        if (!m_kinds.contains(key))
            throw DavError(DavError::Kind::Protocol, answer.status,
                           QStringLiteral("On the server %1, %2 is neither a calendar nor an address book.")
                               .arg(host(), collection));
    }
    return m_kinds.value(key);
}

DavChanges HttpDavClient::changesSince(const QString& collection, const QByteArray& token)
{
    const QString what = QStringLiteral("asking for the changes in %1").arg(collection);
    DavXml xml;
    xml.open(davNs, QStringLiteral("sync-collection"))
        .text(davNs, QStringLiteral("sync-token"), QString::fromUtf8(token))
        .text(davNs, QStringLiteral("sync-level"), QStringLiteral("1"))
        .open(davNs, QStringLiteral("prop"))
        .empty(davNs, QStringLiteral("getetag"))
        .close()
        .close();
    // RFC 6578 asks for Depth 0 on this REPORT; sync-level 1 limits the answer to direct members.
    const DavAnswer answer = send("REPORT", collection, xml.bytes(), {{"Depth", "0"}, {"Content-Type", xmlType}});
    // Checked before the 207 test: an expired token comes as a 4xx naming DAV:valid-sync-token,
    // and is reported as TokenExpired so the caller can list the collection whole.
    if (answer.status / 100 == 4 && namesExpiredToken(answer.body))
        throw DavError(DavError::Kind::TokenExpired, answer.status,
                       QStringLiteral("The server %1 no longer knows the last sync of %2.").arg(host(), collection));
    if (answer.status != 207)
        fail(answer, what);
    Multistatus read = multistatusOf(answer, host(), what);
    // A sync answer without a token would leave no way to ask for the next changes, so it is
    // refused.
    if (read.syncToken.isEmpty())
        throw DavError(DavError::Kind::Protocol, answer.status,
                       QStringLiteral("The server %1 gave no sync token while %2.").arg(host(), what));
    DavChanges changes;
    changes.syncToken = read.syncToken;
    const QString self = withSlash(collection);
    for (const DavResponse& response : read.responses) {
        const QString path = pathOf(response.href);
        // The collection itself and any sub-collection are skipped, so only members reach the
        // caller.
        if (withSlash(path) == self || response.props.collection)
            continue;
        // A response with its own 404 status is a removed member. Any other status counts as
        // changed, with the ETag from its propstat.
        if (response.status == 404)
            changes.removed.push_back(path);
        else
            changes.changed.push_back({path, response.props.etag, {}});
    }
    return changes;
}

std::vector<DavResource> HttpDavClient::list(const QString& collection)
{
    const QString what = QStringLiteral("listing %1").arg(collection);
    const DavAnswer answer =
        send("PROPFIND", withSlash(collection),
             propfind({{davNs, QStringLiteral("resourcetype")}, {davNs, QStringLiteral("getetag")}}),
             {{"Depth", "1"}, {"Content-Type", xmlType}});
    if (answer.status != 207)
        fail(answer, what);
    std::vector<DavResource> members;
    const QString self = withSlash(collection);
    for (const DavResponse& response : multistatusOf(answer, host(), what).responses) {
        const QString path = pathOf(response.href);
        // Members that report a 4xx status of their own are left out along with the collection and
        // sub-collections.
        if (withSlash(path) != self && !response.props.collection && response.status / 100 != 4)
            members.push_back({path, response.props.etag, {}});
    }
    return members;
}

std::vector<DavResource> HttpDavClient::fetch(const QString& collection, const std::vector<QString>& hrefs)
{
    const QString what = QStringLiteral("reading from %1").arg(collection);
    // The kind picks the namespace and the report name: calendar-multiget with calendar-data, or
    // addressbook-multiget with address-data.
    const bool calendar = kindOf(collection) == CollectionKind::Calendar;
    const QString ns = calendar ? caldavNs : carddavNs;
    std::vector<DavResource> found;
    // At most fetchBatch hrefs go in one REPORT, so a long list becomes several requests. With 250
    // hrefs and a batch of 100 the requests would cover 0–99, 100–199 and 200–249.
    for (size_t first = 0; first < hrefs.size(); first += fetchBatch) {
        DavXml xml;
        xml.open(ns, calendar ? QStringLiteral("calendar-multiget") : QStringLiteral("addressbook-multiget"))
            .open(davNs, QStringLiteral("prop"))
            .empty(davNs, QStringLiteral("getetag"))
            .empty(ns, calendar ? QStringLiteral("calendar-data") : QStringLiteral("address-data"))
            .close();
        const size_t end = std::min(hrefs.size(), first + fetchBatch);
        // The hrefs are sent encoded and come back through pathOf decoded, so callers always see
        // decoded paths.
        for (size_t i = first; i < end; ++i)
            xml.text(davNs, QStringLiteral("href"), encodedPath(hrefs[i]));
        xml.close();
        const DavAnswer answer =
            send("REPORT", withSlash(collection), xml.bytes(), {{"Depth", "1"}, {"Content-Type", xmlType}});
        if (answer.status != 207)
            fail(answer, what);
        for (DavResponse& response : multistatusOf(answer, host(), what).responses)
            if (response.status / 100 != 4 && !response.props.data.isEmpty())
                found.push_back({pathOf(response.href), response.props.etag, std::move(response.props.data)});
    }
    return found;
}

std::optional<QByteArray> HttpDavClient::put(const QString& href, const QByteArray& body, const QByteArray& contentType,
                                             const QByteArray& ifMatch)
{
    std::vector<Header> headers{{"Content-Type", contentType}};
    // An empty ifMatch makes this a create that fails when the member exists. Otherwise it is an
    // update that fails if the ETag changed.
    headers.push_back(ifMatch.isEmpty() ? Header{"If-None-Match", "*"} : Header{"If-Match", ifMatch});
    const DavAnswer answer = send("PUT", href, body, headers);
    // 412 is checked before the 2xx test, so a lost condition is reported as a conflict and not as
    // an error.
    if (answer.status == 412)
        return std::nullopt;
    if (answer.status / 100 != 2)
        fail(answer, QStringLiteral("saving %1").arg(href));
    // Any 2xx counts. The ETag may be empty when the server sends none, and the caller must then
    // read it again.
    return answer.etag;
}

bool HttpDavClient::remove(const QString& href, const QByteArray& ifMatch)
{
    std::vector<Header> headers;
    // An empty ifMatch sends no condition, and the member is deleted whatever its ETag.
    if (!ifMatch.isEmpty())
        headers.push_back({"If-Match", ifMatch});
    const DavAnswer answer = send("DELETE", href, {}, headers);
    if (answer.status == 412)
        return false;
    // 404 passes as success: the member is already gone, which is what the delete was for.
    if (answer.status / 100 != 2 && answer.status != 404)
        fail(answer, QStringLiteral("deleting %1").arg(href));
    return true;
}

} // namespace davsync
