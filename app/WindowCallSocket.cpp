// The module behind WindowCall: the local socket, with Qt's network library.
#include "app/WindowCallModule.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <functional>

namespace {

// The caller waits up to 2 s for each step: connecting, writing, and each read.
constexpr int WaitMs = 2000;
// Both messages end in a newline because each side reads whole lines.
const QByteArray Request = "forward\n";
const QByteArray Answer = "ok\n";

QString socketName(const QString& folder)
{
    // Named after the folder, so windows on other folders never answer.
    const QByteArray path = QDir(folder).canonicalPath().toUtf8();
    return QStringLiteral("qov-organizer-") +
           QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(32));
}

} // namespace

bool qovWindowCallListen(const QString& folder, QObject& owner, const std::function<void()>& called)
{
    auto* server = new QLocalServer(&owner);
    // This limits connections to the same user.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(server, &QLocalServer::newConnection, server, [server, called] {
        // This takes every queued connection, not only the first.
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            // A socket is freed once its peer disconnects.
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, called] {
                // The handler waits until a whole line has arrived; a partial line is left for the
                // next readyRead.
                if (!socket->canReadLine())
                    return;
                // Any other line gets no answer. The caller then reads no "ok\n" and returns
                // false.
                if (socket->readLine() == Request) {
                    called();
                    socket->write(Answer);
                }
                socket->disconnectFromServer();
            });
        }
    });
    const QString name = socketName(folder);
    // This clears a socket left under the name, so that listen can take it.
    QLocalServer::removeServer(name);
    return server->listen(name);
}

bool qovWindowCallCall(const QString& folder)
{
    QLocalSocket socket;
    socket.connectToServer(socketName(folder));
    if (!socket.waitForConnected(WaitMs))
        return false;
    socket.write(Request);
    if (!socket.waitForBytesWritten(WaitMs))
        return false;
    // The loop repeats until a whole line arrives; any wait without data fails the call.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(WaitMs))
            return false;
    }
    return socket.readLine() == Answer;
}
