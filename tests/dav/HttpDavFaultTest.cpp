// How the HTTP client reports a server that refuses, fails, is untrusted, gone or silent.
#include "RadicaleServer.h"
#include "ScriptedServer.h"
#include "sync/HttpDavClient.h"

#include <functional>
#include <gtest/gtest.h>

using davsync::CollectionKind;
using davsync::DavError;
using davsync::HttpDavClient;

namespace {

// The servers a case talks to, kept for the length of the case.
struct Scene
{
    std::unique_ptr<RadicaleServer> radicale;
    std::unique_ptr<ScriptedServer> scripted;
};

// One case of the table: how to reach a failing server, and the DavError kind, status and text the
// client must report for it.
struct Fault
{
    const char* name;
    // Cases needing Radicale are skipped when no Python with the radicale module exists; the
    // scripted cases always run.
    bool needsRadicale;
    // Builds the server into the given Scene, so it lives until the case ends, and returns a
    // client of it. On nullptr it writes the reason into failure.
    std::function<std::unique_ptr<HttpDavClient>(Scene&, QString& failure)> connect;
    DavError::Kind kind;
    int status;
    QString text; // the exact text where it matters; else it must name the host
};

// Every request to the new server gets the same bytes. An empty answer leaves the connection open
// and silent. Any server already held in scene.scripted is replaced.
std::unique_ptr<HttpDavClient> cannedClient(Scene& scene, const QByteArray& answer,
                                            std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    scene.scripted = std::make_unique<ScriptedServer>([answer](const ScriptedServer::Request&) { return answer; });
    return std::make_unique<HttpDavClient>(scene.scripted->url(), QStringLiteral("alice"), QStringLiteral("pw"),
                                           timeout);
}

enum class Radicale
{
    WrongPassword,
    Stopped,
    SelfSigned
};

// A client of a real server in the given state; nullptr with the reason when it could not start.
std::unique_ptr<HttpDavClient> radicaleClient(Scene& scene, QString& failure, Radicale state)
{
    // Only the SelfSigned state serves HTTPS, with a certificate no system trusts.
    scene.radicale = std::make_unique<RadicaleServer>(state == Radicale::SelfSigned ? RadicaleServer::Transport::Https
                                                                                    : RadicaleServer::Transport::Http);
    RadicaleServer& server = *scene.radicale;
    if (!server.start()) {
        failure = server.error();
        return nullptr;
    }
    // Started first so a port was chosen and bound, then stopped, so the URL names a port where
    // nothing listens any more.
    if (state == Radicale::Stopped)
        server.stop();
    // WrongPassword keeps the right user name but sends "wrong" as the password.
    return std::make_unique<HttpDavClient>(
        server.url(), server.user(), state == Radicale::WrongPassword ? QStringLiteral("wrong") : server.password());
}

const Fault faults[] = {
    {"WrongPassword", true,
     [](Scene& scene, QString& failure) { return radicaleClient(scene, failure, Radicale::WrongPassword); },
     DavError::Kind::Unauthorized, 401, QStringLiteral("The server 127.0.0.1 refused the user name or password.")},
    {"StoppedServer",
     true,
     [](Scene& scene, QString& failure) { return radicaleClient(scene, failure, Radicale::Stopped); },
     DavError::Kind::Network,
     0,
     {}},
    {"SelfSignedCertificate",
     true,
     [](Scene& scene, QString& failure) { return radicaleClient(scene, failure, Radicale::SelfSigned); },
     DavError::Kind::Untrusted,
     0,
     {}},
    {"ServerError",
     false,
     [](Scene& scene, QString&) { return cannedClient(scene, ScriptedServer::answer("500 Internal Server Error")); },
     DavError::Kind::Server,
     500,
     {}},
    {"DroppedConnection",
     false,
     [](Scene& scene, QString&) {
         // The header promises 1000 body bytes but only 14 follow. The server then closes the
         // connection, so the body ends short.
         return cannedClient(scene, "HTTP/1.1 207 Multi-Status\r\nContent-Length: 1000\r\n\r\n<d:multistatus");
     },
     DavError::Kind::Network,
     0,
     {}},
    {"NoAnswer",
     false,
     [](Scene& scene, QString&) { return cannedClient(scene, {}, std::chrono::milliseconds(300)); },
     DavError::Kind::Timeout,
     0,
     {}},
    {"UnreadableAnswer",
     false,
     [](Scene& scene, QString&) {
         // A complete 207 answer whose XML breaks off mid-element, so the status arrives but the
         // body cannot be parsed.
         return cannedClient(scene, ScriptedServer::answer("207 Multi-Status", "<multistatus><resp"));
     },
     DavError::Kind::Protocol,
     207,
     {}},
};

class FaultTest : public ::testing::TestWithParam<Fault>
{
};

TEST_P(FaultTest, IsReportedWithItsKindAndTheServersName)
{
    const Fault& fault = GetParam();
    if (fault.needsRadicale && !RadicaleServer::missingReason().isEmpty())
        GTEST_SKIP() << RadicaleServer::missingReason().toStdString();
    // Members are destroyed in reverse order of declaration, so the scripted server goes before
    // Radicale. The scene is declared before the client, so the client is always destroyed first.
    Scene scene;
    QString failure;
    // Only radicaleClient sets failure and returns nullptr, when Radicale could not start.
    // cannedClient always returns a client.
    const std::unique_ptr<HttpDavClient> client = fault.connect(scene, failure);
    ASSERT_TRUE(client) << failure.toStdString();
    try {
        // Listing calendars is the one request each case makes, and every fault must turn it into
        // a thrown DavError. Reaching the next line means the fault went unnoticed.
        client->collections(CollectionKind::Calendar);
        FAIL() << "the request succeeded";
    } catch (const DavError& error) {
        EXPECT_EQ(error.kind(), fault.kind) << error.text().toStdString();
        // status is the HTTP status the client saw. It is 0 when no complete answer arrived:
        // refused, untrusted, cut short or timed out.
        EXPECT_EQ(error.status(), fault.status) << error.text().toStdString();
        // An empty expected text means only the host is checked. A set text must match whole.
        if (fault.text.isEmpty())
            EXPECT_TRUE(error.text().contains(QLatin1String("127.0.0.1"))) << error.text().toStdString();
        else
            EXPECT_EQ(error.text(), fault.text);
        // The message must never carry the real server's password. For WrongPassword the client
        // sent "wrong", so the check guards against the server's own credentials leaking.
        EXPECT_FALSE(error.text().contains(QLatin1String("correct horse")));
    }
}

// The name field becomes the test name, so each name must stay a valid gtest identifier: letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::ValuesIn(faults),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
