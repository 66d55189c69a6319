#include "platform/LinkOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

void DesktopLinkOpener::open(const QString& link)
{
    QDesktopServices::openUrl(QUrl(link, QUrl::TolerantMode));
}

} // namespace platform
