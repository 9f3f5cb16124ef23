#pragma once
// The per-user settings store: one INI file per application name in the
// user's configuration folder, one group per section, values as plain text.
#include "platform/services.h"

#include <QMap>
#include <QVariant>

class QSaveFile;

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
    // One save per INI file: the whole file is written to a temporary file in
    // the same folder, every write checked, flushed to disk, then renamed
    // over the old one and the folder flushed. A save that fails at any step
    // (a full disk, an I/O error, a read-only folder) leaves the old file as
    // it was, byte for byte; a kill at any moment leaves the old file or the
    // new one. Other sections and keys of the file are kept. No lock file is
    // made or waited on: one running copy per store is ensured by the game's
    // own store lock.
    bool writeBatch(const QList<SettingsValue>& values) override;
    // "<file>: <reason>", e.g. "/home/u/.config/darirarura.ini: No space
    // left on device"; empty after a write that succeeded.
    QString lastError() const override { return error; }

    // The folder that holds the INI files, or an empty string when there is
    // none.
    QString folderPath() const;

    // The INI file that holds the application's values, or an empty string
    // when the name is refused.
    QString fileName(const QString& app) const;

    // Whether a name may address the store: not empty, and no path separator
    // or parent reference that could lead outside the configuration folder.
    static bool acceptedName(const QString& name);

    // The text of an INI file that holds these values ("section/key" -> the
    // value; a key without a section is in [General]), in the form QSettings
    // writes and reads back to the same values: sections and keys in sorted
    // order, names and values escaped as QSettings escapes them.
    static QByteArray iniText(const QMap<QString, QVariant>& values);

protected:
    // Puts the whole text into the opened temporary file; returns the
    // system's reason when it could not, or an empty string. Tests replace
    // it to fail as a full disk or an I/O error does.
    virtual QString writeText(QSaveFile& file, const QByteArray& text);

private:
    // Saves one application's file with the values set; the reason of a
    // failure in `reason`.
    bool saveFile(const QString& file, const QList<SettingsValue>& values, QString& reason);

    QString folder;
    QString error;
};

} // namespace platform
