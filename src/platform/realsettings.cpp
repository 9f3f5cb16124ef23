#include "platform/realsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

namespace platform {

RealSettings::RealSettings(QString folder)
    : folder(std::move(folder))
{
}

bool RealSettings::acceptedName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1String(".."));
}

QString RealSettings::folderPath() const
{
    if (!folder.isEmpty())
        return folder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString RealSettings::fileName(const QString& app) const
{
    if (!acceptedName(app))
        return QString();
    const QString base = folderPath();
    if (base.isEmpty())
        return QString();
    return QDir(base).filePath(app + QLatin1String(".ini"));
}

QString RealSettings::read(const QString& app, const QString& section, const QString& key)
{
    if (!acceptedName(section) || !acceptedName(key))
        return QString();
    const QString file = fileName(app);
    if (file.isEmpty())
        return QString();
    QSettings store(file, QSettings::IniFormat);
    store.beginGroup(section);
    const QVariant value = store.value(key);
    store.endGroup();
    if (!value.isValid())
        return QString();
    // Values are written as single strings (QSettings quotes a text with a
    // comma), but a hand-edited line "key=a,b" reads back as a list: give
    // it back as the text it was.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

bool RealSettings::write(const QString& app, const QString& section, const QString& key,
                         const QString& value)
{
    return writeBatch({SettingsValue{app, section, key, value}});
}

bool RealSettings::writeBatch(const QList<SettingsValue>& values)
{
    bool ok = true;
    // The values whose names may address the store, and their applications
    // in the order they first appear: one file each.
    QList<SettingsValue> accepted;
    QStringList apps;
    for (const SettingsValue& v : values) {
        if (!acceptedName(v.section) || !acceptedName(v.key)) {
            ok = false;
            continue;
        }
        accepted << v;
        if (!apps.contains(v.app))
            apps << v.app;
    }
    for (const QString& app : std::as_const(apps)) {
        const QString file = fileName(app);
        if (file.isEmpty()) {
            ok = false;
            continue;
        }
        QDir().mkpath(QFileInfo(file).absolutePath());
        QSettings store(file, QSettings::IniFormat);
        // Saved through a temporary file and a rename, never in place.
        store.setAtomicSyncRequired(true);
        if (!store.isWritable()) {
            ok = false;
            continue;
        }
        for (const SettingsValue& v : std::as_const(accepted)) {
            if (v.app != app)
                continue;
            store.beginGroup(v.section);
            store.setValue(v.key, v.value);
            store.endGroup();
        }
        store.sync();
        if (store.status() != QSettings::NoError)
            ok = false;
    }
    return ok;
}

} // namespace platform
