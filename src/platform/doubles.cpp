#include "platform/doubles.h"

namespace platform {

int ScriptedRandom::pick(int n)
{
    asked.append(n);
    if (n < 1)
        n = 1;
    if (script.empty())
        return 1;
    int v = script.front();
    script.pop_front();
    if (v < 1)
        v = 1;
    return ((v - 1) % n) + 1;
}

QString MemorySettings::read(const QString& app, const QString& section, const QString& key)
{
    reads << path(app, section, key);
    return values.value(path(app, section, key));
}

bool MemorySettings::write(const QString& app, const QString& section, const QString& key,
                           const QString& value)
{
    lastFailure = failure;
    if (!failure.isEmpty())
        return false;
    values[path(app, section, key)] = value;
    writes << path(app, section, key) + "=" + value;
    return true;
}

bool MemorySettings::writeBatch(const QList<SettingsValue>& values)
{
    lastFailure = failure;
    if (!failure.isEmpty())
        return false;
    for (const SettingsValue& v : values)
        write(v.app, v.section, v.key, v.value);
    batches.append(int(values.size()));
    return true;
}

bool RecordingDisplay::change(int width, int height)
{
    changes.append({width, height});
    if (allow)
        isSwitched = true;
    return allow;
}

void RecordingDisplay::restore()
{
    if (!isSwitched)
        return;
    ++restores;
    isSwitched = false;
}

} // namespace platform
