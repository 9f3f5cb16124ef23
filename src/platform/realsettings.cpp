#include "platform/realsettings.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPoint>
#include <QRect>
#include <QSaveFile>
#include <QSettings>
#include <QSize>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const char hexDigits[] = "0123456789ABCDEF";

// A section or key name as QSettings writes it: letters, digits, '_', '-'
// and '.' as they are, '/' as '\', other characters as %XX or %UXXXX.
void escapedKey(const QString& key, QByteArray& out)
{
    for (QChar qc : key) {
        const uint ch = qc.unicode();
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'
                   || ch == '-' || ch == '.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += hexDigits[ch / 16];
            out += hexDigits[ch % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hexDigits[(ch >> shift) & 0xF];
        }
    }
}

// A value's text as QSettings writes it: control characters, '"' and '\'
// escaped, other text as UTF-8, the whole in quotes when it holds ';', ','
// or '=' or begins or ends with a blank.
void escapedString(const QString& text, QByteArray& out)
{
    const bool binary = text.startsWith(QLatin1String("@ByteArray(")) || text.startsWith(QLatin1String("@Variant("))
        || text.startsWith(QLatin1String("@DateTime("));
    const qsizetype start = out.size();
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    for (QChar qc : text) {
        const uint ch = qc.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        // A hex digit after a \x or \0 escape would be read as part of it.
        if (escapeNextIfDigit
            && ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'))) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
        case '\0':
            out += "\\0";
            escapeNextIfDigit = true;
            break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            if (ch <= 0x1F || (ch >= 0x7F && binary)) {
                out += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfDigit = true;
            } else if (binary) {
                out += char(ch);
            } else {
                out += QByteArray(toUtf8(qc));
            }
        }
    }
    if (needsQuotes || (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

// A value as QSettings turns it into text before escaping it.
QString variantText(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray:
        return QLatin1String("@ByteArray(") + QLatin1String(v.toByteArray()) + QLatin1Char(')');
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Float:
    case QMetaType::Double: {
        QString text = v.toString();
        if (text.contains(QChar::Null))
            return QLatin1String("@String(") + text + QLatin1Char(')');
        if (text.startsWith(QLatin1Char('@')))
            text.prepend(QLatin1Char('@'));
        return text;
    }
    case QMetaType::QRect: {
        const QRect r = v.toRect();
        return QStringLiteral("@Rect(%1 %2 %3 %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    case QMetaType::QSize: {
        const QSize s = v.toSize();
        return QStringLiteral("@Size(%1 %2)").arg(s.width()).arg(s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = v.toPoint();
        return QStringLiteral("@Point(%1 %2)").arg(p.x()).arg(p.y());
    }
    default: {
        // Any other value QSettings read from the file (a "@Variant(...)" or
        // "@DateTime(...)" line) is written back in its stream form.
        const bool dateTime = v.userType() == QMetaType::QDateTime;
        QByteArray bytes;
        {
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            stream << v;
        }
        return QLatin1String(dateTime ? "@DateTime(" : "@Variant(") + QLatin1String(bytes) + QLatin1Char(')');
    }
    }
}

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Gives the file about to replace `file` a modification time later than the
// old file's, to the millisecond. QSettings keeps the files it has read and
// reads one again only when its size or modification time (in ms) changed;
// two saves within one tick of the file system's clock could otherwise leave
// it holding the older text.
void stampAfter(int fd, const QString& file)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    qint64 ms = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    struct stat old {};
    if (::stat(QFile::encodeName(file).constData(), &old) == 0)
        ms = std::max(ms, qint64(old.st_mtim.tv_sec) * 1000 + old.st_mtim.tv_nsec / 1000000 + 1);
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(ms / 1000);
    times[1].tv_nsec = long(ms % 1000) * 1000000;
    ::futimens(fd, times);
}

} // namespace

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
    // Reading takes no lock file (QSettings locks only to write, and this
    // object never writes through it).
    QSettings store(file, QSettings::IniFormat);
    store.beginGroup(section);
    const QVariant value = store.value(key);
    store.endGroup();
    if (!value.isValid())
        return QString();
    // Values are written as single strings (a text with a comma is quoted),
    // but a hand-edited line "key=a,b" reads back as a list: give it back as
    // the text it was.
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
    error.clear();
    // The values whose names may address the store, and their applications
    // in the order they first appear: one file each.
    QList<SettingsValue> accepted;
    QStringList apps;
    for (const SettingsValue& v : values) {
        if (!acceptedName(v.section) || !acceptedName(v.key)) {
            if (error.isEmpty())
                error = QStringLiteral("%1/%2/%3: not a name the store takes").arg(v.app, v.section, v.key);
            continue;
        }
        accepted << v;
        if (!apps.contains(v.app))
            apps << v.app;
    }
    for (const QString& app : std::as_const(apps)) {
        const QString file = fileName(app);
        QString reason;
        if (file.isEmpty()) {
            reason = QStringLiteral("%1: no settings file for this name").arg(app);
        } else {
            QList<SettingsValue> ofApp;
            for (const SettingsValue& v : std::as_const(accepted))
                if (v.app == app)
                    ofApp << v;
            if (saveFile(file, ofApp, reason))
                continue;
            reason = file + QLatin1String(": ") + reason;
        }
        if (error.isEmpty())
            error = reason;
    }
    return error.isEmpty();
}

QByteArray RealSettings::iniText(const QMap<QString, QVariant>& values)
{
    // Section -> key within it -> value, both in sorted order.
    QMap<QString, QMap<QString, QVariant>> sections;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        if (slash < 0)
            sections[QString()][it.key()] = it.value();
        else
            sections[it.key().left(slash)][it.key().mid(slash + 1)] = it.value();
    }
    QByteArray text;
    bool first = true;
    for (auto s = sections.cbegin(); s != sections.cend(); ++s) {
        if (!first)
            text += '\n';
        first = false;
        QByteArray name;
        escapedKey(s.key(), name);
        if (name.isEmpty()) {
            name = "General";   // the keys outside any section
        } else if (name.compare("general", Qt::CaseInsensitive) == 0) {
            // "[General]" is read as the keys outside any section: a section
            // of that name is marked by a '%' that the reader drops.
            if (name == "General")
                name = "%General";
            else
                name = '%' + QByteArray(hexDigits + name.at(0) / 16, 1) + QByteArray(hexDigits + name.at(0) % 16, 1)
                    + name.mid(1);
        }
        text += '[' + name + "]\n";
        for (auto k = s->cbegin(); k != s->cend(); ++k) {
            escapedKey(k.key(), text);
            text += '=';
            const QVariant& v = k.value();
            if (v.metaType().id() == QMetaType::QStringList
                || (v.metaType().id() == QMetaType::QVariantList && v.toList().size() != 1)) {
                const QVariantList items = v.toList();
                if (items.isEmpty())
                    text += "@Invalid()";
                for (qsizetype i = 0; i < items.size(); ++i) {
                    if (i)
                        text += ", ";
                    escapedString(variantText(items.at(i)), text);
                }
            } else {
                escapedString(variantText(v), text);
            }
            text += '\n';
        }
    }
    return text;
}

QString RealSettings::writeText(QSaveFile& file, const QByteArray& text)
{
    const char* p = text.constData();
    qint64 left = text.size();
    while (left > 0) {
        const qint64 n = file.write(p, left);
        if (n <= 0)
            return file.errorString();
        p += n;
        left -= n;
    }
    if (!file.flush())
        return file.errorString();
    return QString();
}

bool RealSettings::saveFile(const QString& file, const QList<SettingsValue>& values, QString& reason)
{
    const QString dir = QFileInfo(file).absolutePath();
    QDir().mkpath(dir);

    // What the file holds now, every section and key of it, as QSettings
    // reads it. A file that exists but cannot be read is not replaced: its
    // other sections would be lost.
    QMap<QString, QVariant> all;
    if (QFileInfo::exists(file)) {
        QFile probe(file);
        if (!probe.open(QIODevice::ReadOnly)) {
            reason = probe.errorString();
            return false;
        }
        probe.close();
        const QSettings old(file, QSettings::IniFormat);
        for (const QString& key : old.allKeys())
            all.insert(key, old.value(key));
    }
    for (const SettingsValue& v : values)
        all.insert(v.section + QLatin1Char('/') + v.key, v.value);
    const QByteArray text = iniText(all);

    // Written whole to a temporary file beside the old one; never written
    // in place, even where the folder takes no new file.
    QSaveFile out(file);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly)) {
        reason = out.errorString();
        return false;
    }
    reason = writeText(out, text);
    if (reason.isEmpty() && ::fsync(out.handle()) != 0)
        reason = systemReason(errno);
    if (!reason.isEmpty()) {
        out.cancelWriting();
        return false;
    }
    stampAfter(out.handle(), file);
    if (!out.commit()) {
        reason = out.errorString();
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        reason = systemReason(errno);
        return false;
    }
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const int code = errno;
    ::close(fd);
    if (!synced) {
        reason = systemReason(code);
        return false;
    }
    return true;
}

} // namespace platform
