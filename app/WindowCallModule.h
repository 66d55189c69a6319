#pragma once

#include <QObject>
#include <QString>
#include <functional>

// What the module "qov-window-call" offers WindowCall, looked up by these names.
extern "C" {
// Listens on the folder's socket (a server owned by owner), running called for each call.
Q_DECL_EXPORT bool qovWindowCallListen(const QString& folder, QObject& owner, const std::function<void()>& called);
// Asks the window listening on the folder to come forward; true once it answered.
Q_DECL_EXPORT bool qovWindowCallCall(const QString& folder);
}
