#include "app/WindowCall.h"

#include "app/WindowCallModule.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

using Listen = decltype(&qovWindowCallListen);
using Call = decltype(&qovWindowCallCall);

// Beside the program, or where the build put it (for the tests, which run elsewhere).
QFunctionPointer resolved(const char* function)
{
    for (const QString& folder : {QCoreApplication::applicationDirPath(), QStringLiteral(QOV_MODULE_DIR)}) {
        QLibrary module(folder + QStringLiteral("/qov-window-call"));
        if (const QFunctionPointer found = module.resolve(function))
            return found; // the module stays loaded: QLibrary does not unload on destruction
    }
    qWarning("The module \"qov-window-call\" is missing, so a second start can't call this window.");
    return nullptr;
}

} // namespace

WindowCall::WindowCall(QObject* parent) : QObject(parent) {}

bool WindowCall::listen(const QString& folder)
{
    const auto listen = reinterpret_cast<Listen>(resolved("qovWindowCallListen"));
    return listen && listen(folder, *this, [this] { Q_EMIT called(); });
}

bool WindowCall::call(const QString& folder)
{
    const auto call = reinterpret_cast<Call>(resolved("qovWindowCallCall"));
    return call && call(folder);
}
