#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

// A real CalDAV/CardDAV server for tests: Radicale on 127.0.0.1 with a free port, one htpasswd
// user and its storage in a temporary folder, stopped when the object goes. Usable from any
// test program with a Qt application object.
class RadicaleServer
{
public:
    enum class Transport
    {
        Http,
        Https // a self-signed certificate made for the run, which no system trusts
    };

    // Why no server can run here (no Python with the radicale module), or empty when one can.
    static QString missingReason();
    // The Python interpreter that has the radicale module (and, on Debian, python3-caldav).
    static QString python();

    explicit RadicaleServer(Transport transport = Transport::Http);
    ~RadicaleServer();
    RadicaleServer(const RadicaleServer&) = delete;
    RadicaleServer& operator=(const RadicaleServer&) = delete;

    // Starts the server and waits until it takes connections; false, with error(), when it did not.
    bool start();
    void stop();
    QString error() const { return m_error; }

    QUrl url() const; // the server's root, as a user would type it
    QString user() const { return QStringLiteral("alice"); }
    QString password() const { return QStringLiteral("correct horse"); }

private:
    bool writeConfig(quint16 port);
    bool run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr);

    Transport m_transport;
    QTemporaryDir m_folder;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};
