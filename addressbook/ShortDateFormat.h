#pragma once

#include "platform/DateTime.h"

#include <QString>
#include <functional>
#include <optional>

// The user's short date form, handed in by the main window so the pages and windows of the
// address book show and read birthdays as the rest of the program does.
struct ShortDateFormat
{
    std::function<QString(platform::TDateTime)> format;
    // nullopt when the text is not a date.
    std::function<std::optional<platform::TDateTime>(const QString&)> parse;
};
