#pragma once

#include <QString>

// The maker's addresses, shown in the About window and opened by the help commands.
// They stand on a reserved domain, so nothing real is ever contacted by accident.
namespace MakerInfo {

inline QString homePage()
{
    return QStringLiteral("https://www.qov-labs.example/organizer/");
}

inline QString mailAddress()
{
    return QStringLiteral("organizer@qov-labs.example");
}

} // namespace MakerInfo
