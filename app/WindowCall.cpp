/*
 * Lets a second start of the program reach the window already open on the same folder, over D-Bus.
 * listen exports an ApplicationAdaptor at an object path and then claims a bus name; both are
 * derived from the folder's canonical path. call and open send a blocking method call to that name
 * and path through send. Incoming Activate and Open calls reach activate and openAddresses. These
 * put a Wayland activation token into the environment and emit called, then filesOpened for any
 * local files.
 */
#include "app/WindowCall.h"

#include <QCryptographicHash>
#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDir>
#include <QGuiApplication>
#include <QUrl>
#include <utility>

namespace {

// This matches the adaptor's Q_CLASSINFO, so send's calls reach its slots.
const QString Interface = QStringLiteral("org.freedesktop.Application");
// The keys under which a launcher's platform_data carries the window-activation token.
const QString ActivationToken = QStringLiteral("activation-token");
const QString StartupId = QStringLiteral("desktop-startup-id");
// Long enough for a window still loading a large folder on its own thread to answer.
constexpr int WaitMs = 10000;

// "org.freedesktop.Application" as the desktop calls it; actions mean nothing here.
class ApplicationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    // The adaptor is a child of the window object, so it is deleted with it, and ExportAdaptors
    // exposes its slots as the interface's methods.
    explicit ApplicationAdaptor(WindowCall& window) : QDBusAbstractAdaptor(&window), m_window(window) {}

public Q_SLOTS:
    void Activate(const QVariantMap& platform_data) { m_window.activate(platform_data); }
    void Open(const QStringList& uris, const QVariantMap& platform_data)
    {
        m_window.openAddresses(uris, platform_data);
    }

private:
    WindowCall& m_window;
};

} // namespace

WindowCall::WindowCall(QObject* parent) : QObject(parent) {}

QString WindowCall::busName(const QString& folder)
{
    // Named after the folder, so windows on other folders never answer; the letter keeps the
    // last element from starting with a digit, which a bus name may not.
    const QByteArray path = QDir(folder).canonicalPath().toUtf8();
    // The canonical path resolves links, so two spellings of one folder give the same name. The
    // hash is cut to its first 32 hex digits.
    return QStringLiteral("org.qov.Organizer.f") +
           QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(32));
}

QString WindowCall::objectPath(const QString& folder)
{
    // For example, "org.qov.Organizer.fab…" becomes "/org/qov/Organizer/fab…".
    return QLatin1Char('/') + busName(folder).replace(QLatin1Char('.'), QLatin1Char('/'));
}

QVariantMap WindowCall::platformDataOfThisStart()
{
    QVariantMap data;
    // Only variables that are set and non-empty are added, so the map may be empty.
    for (const auto& [key, variable] :
         {std::pair{ActivationToken, "XDG_ACTIVATION_TOKEN"}, std::pair{StartupId, "DESKTOP_STARTUP_ID"}}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            data.insert(key, value);
    }
    return data;
}

bool WindowCall::listen(const QString& folder, QDBusConnection bus)
{
    if (!bus.isConnected())
        return false;
    new ApplicationAdaptor(*this);
    // The object first, so that whoever sees the name finds it.
    if (!bus.registerObject(objectPath(folder), this, QDBusConnection::ExportAdaptors))
        return false;
    if (bus.registerService(busName(folder)))
        return true;
    // If another window owns the name, the object is unregistered again so nothing stays
    // half-registered.
    bus.unregisterObject(objectPath(folder));
    return false;
}

bool WindowCall::call(const QString& folder, const QVariantMap& platformData, QDBusConnection bus)
{
    return send(folder, QStringLiteral("Activate"), {platformData}, bus);
}

bool WindowCall::open(const QString& folder, const QStringList& files, const QVariantMap& platformData,
                      QDBusConnection bus)
{
    QStringList uris;
    for (const QString& file : files)
        uris << QUrl::fromLocalFile(file).toString();
    return send(folder, QStringLiteral("Open"), {uris, platformData}, bus);
}

bool WindowCall::send(const QString& folder, const QString& method, const QVariantList& arguments, QDBusConnection bus)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage message = QDBusMessage::createMethodCall(busName(folder), objectPath(folder), Interface, method);
    // With no auto-start, a name that nobody owns makes the call fail instead of launching a
    // service.
    message.setAutoStartService(false);
    message.setArguments(arguments);
    // This blocks for up to 10 s. An error reply or a timeout gives false, so the caller knows no
    // window answered.
    return bus.call(message, QDBus::Block, WaitMs).type() == QDBusMessage::ReplyMessage;
}

void WindowCall::activate(const QVariantMap& platformData)
{
    // A launcher on Wayland may give the token under either key.
    QString token = platformData.value(ActivationToken).toString();
    if (token.isEmpty())
        token = platformData.value(StartupId).toString();
    // The token goes into the environment only on Wayland; on other platforms it is only passed on
    // with the signal.
    if (!token.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    Q_EMIT called(token);
}

void WindowCall::openAddresses(const QStringList& uris, const QVariantMap& platformData)
{
    // Activating first makes called come before filesOpened.
    activate(platformData);
    QStringList files;
    for (const QString& uri : uris) {
        const QUrl url(uri);
        // Addresses that are not local files are dropped. If none remain, no filesOpened is
        // emitted.
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    if (!files.isEmpty())
        Q_EMIT filesOpened(files);
}

#include "WindowCall.moc"
