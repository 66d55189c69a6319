#include "RadicaleServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

// Debian's radicale lives in the system Python; a Python of the user's own may come first on PATH.
QStringList pythonCandidates()
{
    // /usr/bin/python3 is tried first. The one found on PATH is added only when it is a different
    // file name.
    QStringList candidates{QStringLiteral("/usr/bin/python3")};
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!onPath.isEmpty() && !candidates.contains(onPath))
        candidates << onPath;
    return candidates;
}

// True only when "import module" exits normally with code 0 within 30 seconds. A hang past that
// counts as missing.
bool imports(const QString& python, const QString& module)
{
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QStringLiteral("import ") + module});
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Binding port 0 lets the system choose an unused port. The probe closes when it goes out of
// scope, freeing the port again. 0 means even the probe could not listen.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

QString RadicaleServer::python()
{
    // The static lambda runs its search only once per program. Later calls return the cached
    // result, an empty one included.
    static const QString found = [] {
        for (const QString& candidate : pythonCandidates())
            if (QFile::exists(candidate) && imports(candidate, QStringLiteral("radicale")))
                return candidate;
        return QString();
    }();
    return found;
}

QString RadicaleServer::missingReason()
{
    // An empty string is the signal that a server can run; the test checks isEmpty().
    return python().isEmpty() ? QStringLiteral("no python3 with the radicale module (Debian package radicale)")
                              : QString();
}

RadicaleServer::RadicaleServer(Transport transport) : m_transport(transport)
{
    // Merging stderr into stdout lets start() read Radicale's error messages, such as "Address
    // already in use", from one readAll().
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

RadicaleServer::~RadicaleServer()
{
    // m_process is declared after m_folder and so is destroyed first, and stop() has ended it
    // before the temporary folder is removed.
    stop();
}

QUrl RadicaleServer::url() const
{
    // Before start() m_port is 0, so the URL names no usable port.
    QUrl url;
    url.setScheme(m_transport == Transport::Https ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    url.setPath(QStringLiteral("/"));
    return url;
}

// Waits up to 60 seconds. Success needs a normal exit with code 0. On failure m_error holds the
// program and everything it printed. On success the trimmed output, without print's trailing
// newline, goes to output when one is given.
bool RadicaleServer::run(const QString& program, const QStringList& arguments, QByteArray* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool done =
        process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    const QByteArray said = process.readAll();
    if (!done)
        m_error = QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(said));
    else if (output)
        *output = said.trimmed();
    return done;
}

// The password reaches Python as sys.argv[1], not inside the script text, so its characters need
// no quoting. run() leaves the hash it printed in hash.
bool RadicaleServer::writeConfig(quint16 port)
{
    const QString folder = m_folder.path();
    QByteArray hash;
    // passlib comes with radicale; md5 needs nothing more, unlike bcrypt.
    if (!run(python(),
             {QStringLiteral("-c"),
              QStringLiteral(
                  "import sys; from passlib.hash import apr_md5_crypt; print(apr_md5_crypt.hash(sys.argv[1]))"),
              password()},
             &hash))
        return false;
    // Opened write-only, the file is rewritten on each start attempt, holding the single line
    // "alice:<hash>".
    QFile users(folder + QStringLiteral("/users"));
    if (!users.open(QIODevice::WriteOnly) || users.write(user().toUtf8() + ':' + hash + '\n') < 0)
        return false;
    users.close();

    QString server = QStringLiteral("[server]\nhosts = 127.0.0.1:%1\n").arg(port);
    if (m_transport == Transport::Https) {
        const QString key = folder + QStringLiteral("/key.pem");
        const QString certificate = folder + QStringLiteral("/certificate.pem");
        // The certificate is made only once per folder, so a retry after a taken port reuses it.
        // -nodes leaves the key without a passphrase, and the certificate is valid for 30 days for
        // 127.0.0.1.
        if (!QFile::exists(certificate) &&
            !run(QStringLiteral("openssl"),
                 {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                  QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                  QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate, QStringLiteral("-days"),
                  QStringLiteral("30"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}))
            return false;
        server += QStringLiteral("ssl = True\ncertificate = %1\nkey = %2\n").arg(certificate, key);
    }
    // Every %1 in the text is replaced by the folder, so the users file and the collections both
    // live inside the temporary folder.
    const QString config = server + QStringLiteral("[auth]\ntype = htpasswd\nhtpasswd_filename = %1/users\n"
                                                   "htpasswd_encryption = md5\ndelay = 0\n"
                                                   "[rights]\ntype = owner_only\n"
                                                   "[storage]\nfilesystem_folder = %1/collections\n"
                                                   "[web]\ntype = none\n"
                                                   "[logging]\nlevel = warning\n")
                                        .arg(folder);
    QFile file(folder + QStringLiteral("/config"));
    // Success needs the whole config written: the byte count returned must equal its UTF-8 size.
    return file.open(QIODevice::WriteOnly) && file.write(config.toUtf8()) == config.toUtf8().size();
}

bool RadicaleServer::start()
{
    // Checks python() again, so start() fails with the same reason missingReason() gives.
    if (python().isEmpty()) {
        m_error = missingReason();
        return false;
    }
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    // The port is free when probed but may be taken before the server binds it: try again then.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freePort();
        // run() may already have written a detailed reason into m_error. The generic one is used
        // only when none is there.
        if (m_port == 0 || !writeConfig(m_port)) {
            if (m_error.isEmpty())
                m_error = QStringLiteral("cannot prepare the server's folder");
            return false;
        }
        m_process.start(python(), {QStringLiteral("-m"), QStringLiteral("radicale"), QStringLiteral("--config"),
                                   m_folder.filePath(QStringLiteral("config"))});
        if (!m_process.waitForStarted(30000)) {
            m_error = m_process.errorString();
            return false;
        }
        // Each try waits up to 500 ms for a connection and then 50 ms more. The loop stops early
        // once the process has exited, for example after failing to bind.
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, m_port);
            if (probe.waitForConnected(500))
                return true;
            QThread::msleep(50);
        }
        // After giving up, the process gets a second to finish, so its last words can be read
        // before stop() ends it.
        m_process.waitForFinished(1000);
        const QByteArray said = m_process.readAll();
        stop();
        m_error = QStringLiteral("radicale did not start: %1").arg(QString::fromLocal8Bit(said));
        // Only a port taken between the probe and the bind leads to another attempt. Any other
        // failure is final.
        if (!said.contains("Address already in use"))
            return false;
    }
    // Reached after five attempts all lost their port, with m_error from the last one.
    return false;
}

void RadicaleServer::stop()
{
    // Nothing to do when no process runs, so calling stop() again, or from the destructor, is
    // harmless.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The process is asked to end first. Only if it is still running after 10 seconds is it
    // killed, with another 10 seconds allowed.
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}
