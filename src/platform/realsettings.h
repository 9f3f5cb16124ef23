#pragma once
// The per-user settings store: one INI file per application name in the
// user's configuration folder, one group per section, values as plain text.
#include "platform/services.h"

namespace platform {

class RealSettings : public SettingsStore {
public:
    // folder: where the INI files live; empty means the user's configuration
    // folder ($XDG_CONFIG_HOME, usually ~/.config), looked up on every call.
    explicit RealSettings(QString folder = QString());

    QString read(const QString& app, const QString& section, const QString& key) override;
    // One value is a batch of one.
    bool write(const QString& app, const QString& section, const QString& key,
               const QString& value) override;
    // One save per INI file: the file is written whole to a temporary file in
    // the same folder, flushed to disk and renamed over the old one, so a
    // kill at any moment leaves either the old file or the new one. Other
    // sections and keys of the file are kept.
    bool writeBatch(const QList<SettingsValue>& values) override;

    // The folder that holds the INI files, or an empty string when there is
    // none.
    QString folderPath() const;

    // The INI file that holds the application's values, or an empty string
    // when the name is refused.
    QString fileName(const QString& app) const;

    // Whether a name may address the store: not empty, and no path separator
    // or parent reference that could lead outside the configuration folder.
    static bool acceptedName(const QString& name);

private:
    QString folder;
};

} // namespace platform
