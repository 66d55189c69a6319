/*
 * Decides whether a link may leave the program and hands an accepted one to the desktop's handler
 * for it. open asks refusal first, then turns either a refusal or the desktop's failure into an
 * OrganizerError.
 */
#include "platform/LinkOpener.h"

#include "platform/ErrorBox.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

std::optional<QString> DesktopLinkOpener::refusal(const QString& link)
{
    const QUrl url(link, QUrl::TolerantMode);
    if (!url.isValid())
        return QStringLiteral("\"%1\" is not a valid address: %2").arg(link, url.errorString());
    // Lowercased, so "MailTo:" and "HTTPS:" are treated as "mailto" and "https".
    const QString scheme = url.scheme().toLower();
    // A mail link names no host, so it is accepted before the host check.
    if (scheme == QLatin1String("mailto"))
        return std::nullopt;
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QStringLiteral("\"%1\" was not opened: only web pages (http, https) and mail links are opened.")
            .arg(link);
    if (url.host().isEmpty())
        return QStringLiteral("\"%1\" was not opened: it names no web site.").arg(link);
    return std::nullopt;
}

void DesktopLinkOpener::open(const QString& link)
{
    if (const auto why = refusal(link))
        throw OrganizerError(*why);
    // The link is parsed again in the same tolerant mode, so the URL opened is the one refusal
    // judged.
    if (!QDesktopServices::openUrl(QUrl(link, QUrl::TolerantMode)))
        throw OrganizerError(QStringLiteral("\"%1\" was not opened: the desktop has no program for it.").arg(link));
}

} // namespace platform
