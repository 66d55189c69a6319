#include "app/WindowCall.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

constexpr int WaitMs = 2000;
const QByteArray Request = "forward\n";
const QByteArray Answer = "ok\n";

} // namespace

WindowCall::WindowCall(QObject* parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine())
                    return;
                if (socket->readLine() == Request) {
                    Q_EMIT called();
                    socket->write(Answer);
                }
                socket->disconnectFromServer();
            });
        }
    });
}

QString WindowCall::socketName(const QString& folder)
{
    // Named after the folder, so windows on other folders never answer.
    const QByteArray path = QDir(folder).canonicalPath().toUtf8();
    return QStringLiteral("qov-organizer-") +
           QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(32));
}

bool WindowCall::listen(const QString& folder)
{
    const QString name = socketName(folder);
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

bool WindowCall::call(const QString& folder)
{
    QLocalSocket socket;
    socket.connectToServer(socketName(folder));
    if (!socket.waitForConnected(WaitMs))
        return false;
    socket.write(Request);
    if (!socket.waitForBytesWritten(WaitMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(WaitMs))
            return false;
    }
    return socket.readLine() == Answer;
}
