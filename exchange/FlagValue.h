#pragma once

#include <QStringView>
#include <optional>

namespace exchange {

// A yes/no property as peers write it: TRUE/FALSE or 1/0, in any case; nothing for anything else.
inline std::optional<bool> flagValue(QStringView text)
{
    text = text.trimmed();
    if (text == u"1" || text.compare(u"TRUE", Qt::CaseInsensitive) == 0)
        return true;
    if (text == u"0" || text.compare(u"FALSE", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

} // namespace exchange
