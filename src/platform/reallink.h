#pragma once
// Opens web addresses in the user's default browser.
#include "platform/services.h"

class QUrl;

namespace platform {

class RealLink : public LinkOpener {
public:
    // Opens an http or https address; anything else is refused (false)
    // without being handed to the desktop.
    bool open(const QString& url) override;

    // The address as it would be opened, or an invalid QUrl when refused.
    static QUrl acceptedUrl(const QString& url);
};

} // namespace platform
