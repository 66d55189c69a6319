#pragma once

#include <QObject>
#include <QString>

// How a second start reaches the window that holds the data folder: the window listens on a
// local socket named after its folder, and a start refused by the folder's lock asks it to come
// forward, so the user finds the open window rather than only a message.
//
// The socket lives in a module beside the program ("qov-window-call"), loaded when first
// needed: Qt's network library, which it takes, brings ten more libraries that would otherwise
// slow every start. The window listens once it has been painted.
class WindowCall : public QObject
{
    Q_OBJECT

public:
    explicit WindowCall(QObject* parent = nullptr);

    // Listens for calls on the folder. Called only while holding the folder's lock, so a
    // socket left by a killed window is removed first.
    bool listen(const QString& folder);

    // Asks the window on the folder to come forward; true once it answered.
    static bool call(const QString& folder);

Q_SIGNALS:
    void called();
};
