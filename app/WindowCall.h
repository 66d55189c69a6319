#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

// How a second start reaches the window that holds the data folder: the window owns a name on
// the desktop's session bus made from its folder, and answers the desktop's
// "org.freedesktop.Application" Activate and Open there, so a start refused by the folder's lock asks it
// to come forward and the user finds the open window rather than only a message. The folder's
// lock stays the authority; the bus only carries the call.
class WindowCall : public QObject
{
    Q_OBJECT

public:
    explicit WindowCall(QObject* parent = nullptr);

    // The folder's name on the bus, "org.qov.Organizer.f" and a hash of its canonical path, and
    // the object path the desktop derives from it.
    static QString busName(const QString& folder);
    static QString objectPath(const QString& folder);

    // What this program was started with that lets a window come forward on the desktop: the
    // launcher's activation token and startup id, as Activate carries them. Read before the
    // application object exists, which takes the startup id from the environment.
    static QVariantMap platformDataOfThisStart();

    // Answers calls for the folder; false when there is no bus or the name is taken.
    bool listen(const QString& folder, QDBusConnection bus = QDBusConnection::sessionBus());

    // Asks the window on the folder to come forward; true once it answered.
    static bool call(const QString& folder, const QVariantMap& platformData,
                     QDBusConnection bus = QDBusConnection::sessionBus());

    // Asks the window on the folder to come forward and import the files; true once it answered.
    static bool open(const QString& folder, const QStringList& files, const QVariantMap& platformData,
                     QDBusConnection bus = QDBusConnection::sessionBus());

    // Called through the bus: takes the token of the call, then asks for the window.
    void activate(const QVariantMap& platformData);
    // Called through the bus with file addresses: as activate, then hands on the local files.
    void openAddresses(const QStringList& uris, const QVariantMap& platformData);

Q_SIGNALS:
    // Raise the window now. On Wayland the call's activation token is in XDG_ACTIVATION_TOKEN by
    // then, where Qt takes it when the window is activated; elsewhere raising needs none.
    void called(const QString& activationToken);
    // Files to import, as absolute paths.
    void filesOpened(const QStringList& paths);

private:
    static bool send(const QString& folder, const QString& method, const QVariantList& arguments, QDBusConnection bus);
};
