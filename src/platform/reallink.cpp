/*
 * Hands an address to the desktop only after acceptedUrl() passes it.
 */
#include "platform/reallink.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

QUrl RealLink::acceptedUrl(const QString& url)
{
    // StrictMode refuses ill-formed addresses instead of correcting them.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative())
        return {};
    const QString scheme = parsed.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    // Refuses "http:page", which has no host.
    if (parsed.host().isEmpty())
        return {};
    return parsed;
}

bool RealLink::open(const QString& url)
{
    const QUrl target = acceptedUrl(url);
    if (!target.isValid())
        return false;
    return QDesktopServices::openUrl(target);
}

} // namespace platform
