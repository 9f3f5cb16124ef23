#include "platform/realsettings.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPoint>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QStringList>
#include <QRegularExpression>
#include <vector>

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

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// Whether the path names a regular file (through symlinks) or nothing yet.
// Anything else (a named pipe, a device, a folder) is never opened: opening
// a named pipe blocks until a writer comes.
bool regularOrMissing(const QString& path, int* code = nullptr)
{
    struct stat st {};
    if (::stat(encoded(path).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? true : (code ? (*code = errno, false) : true);
    if (S_ISREG(st.st_mode))
        return true;
    if (code)
        *code = S_ISDIR(st.st_mode) ? EISDIR : 0;
    return false;
}

QString notRegularReason(int code)
{
    return code == 0 ? QStringLiteral("Not a regular file") : QString::fromLocal8Bit(std::strerror(code));
}

// Writes the whole text; 0 or the system's reason.
int writeAll(int fd, const QByteArray& text)
{
    const char* p = text.constData();
    qsizetype left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        p += n;
        left -= n;
    }
    return 0;
}

// Flushes the folder's entries (made, renamed, removed) to the disk.
int syncFolder(const QString& dir)
{
    const int fd = ::open(encoded(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int code = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return code;
}

QByteArray digest(const QByteArray& text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

// The commit file's first and last lines; between them one line per file:
// "<temporary name> <file name> <size> <digest>", names within the folder.
const QByteArray kCommitHead = "slots-settings-commit 1";
const QByteArray kCommitEnd = "end";
const QLatin1String kTemporarySuffix(".new");
const QLatin1String kCommitSuffix(".ini.commit");

} // namespace

struct RealSettings::Pending {
    QString file;        // the INI file
    QString temporary;   // its new text, until renamed over it
    QByteArray text;
};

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
    if (file.isEmpty() || !regularOrMissing(file))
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

bool RealSettings::fail(const QString& file, const QString& reason)
{
    if (error.isEmpty()) {
        errorFile = file;
        error = reason;
    }
    return false;
}

bool RealSettings::writeBatch(const QList<SettingsValue>& values)
{
    error.clear();
    errorFile.clear();
    stopped = false;
    // The values whose names may address the store, and their applications
    // in the order they first appear: one file each.
    // A value with a refused name is skipped; the others are saved, and the
    // call then reports the first refusal.
    QList<SettingsValue> accepted;
    QStringList apps;
    QString refused, refusal;
    bool anyRefused = false;
    for (const SettingsValue& v : values) {
        const bool named = acceptedName(v.section) && acceptedName(v.key);
        if (!named || fileName(v.app).isEmpty()) {
            if (!anyRefused) {
                anyRefused = true;
                refused = named ? v.app : QStringLiteral("%1/%2/%3").arg(v.app, v.section, v.key);
                refusal = named ? QStringLiteral("no settings file for this name")
                                : QStringLiteral("not a name the store takes");
            }
            continue;
        }
        accepted << v;
        if (!apps.contains(v.app))
            apps << v.app;
    }
    if (!apps.isEmpty() && !saveAll(apps, accepted))
        return false;
    if (anyRefused)
        return fail(refused, refusal);
    return true;
}

bool RealSettings::saveAll(const QStringList& apps, const QList<SettingsValue>& accepted)
{
    const QString dir = folderPath();
    QDir().mkpath(dir);
    // A save of this run that was cut off after its commit (a rename that
    // failed) is completed before anything newer is written.
    const QString commitFile = QDir(dir).filePath(apps.first() + kCommitSuffix);
    if (QFileInfo::exists(commitFile))
        finishCommit(commitFile);

    std::vector<Pending> files;
    for (const QString& app : std::as_const(apps)) {
        Pending p;
        p.file = fileName(app);
        p.temporary = p.file + kTemporarySuffix;
        QList<SettingsValue> ofApp;
        for (const SettingsValue& v : std::as_const(accepted))
            if (v.app == app)
                ofApp << v;
        if (!newText(p.file, ofApp, p.text))
            return false;
        files.push_back(std::move(p));
    }

    // Until the commit file is whole, a failure leaves the old files: what
    // was made so far is removed (a kill's leftovers by the next prepare()).
    auto undo = [&](bool withCommit) {
        if (stopped)
            return false;
        for (const Pending& p : files)
            ::unlink(encoded(p.temporary).constData());
        if (withCommit)
            ::unlink(encoded(commitFile).constData());
        return false;
    };
    for (Pending& p : files)
        if (!writeTemporary(p))
            return undo(false);

    QByteArray commit = kCommitHead + '\n';
    for (const Pending& p : files)
        commit += QFile::encodeName(QFileInfo(p.temporary).fileName()) + ' '
            + QFile::encodeName(QFileInfo(p.file).fileName()) + ' ' + QByteArray::number(p.text.size()) + ' '
            + digest(p.text) + '\n';
    commit += kCommitEnd + '\n';
    if (!step(SaveStep::WriteCommit, commitFile))
        return undo(true);
    const int fd = ::open(encoded(commitFile).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        fail(commitFile, systemReason(errno));
        return undo(true);
    }
    int code = writeAll(fd, commit);
    const bool synced = code == 0 && step(SaveStep::SyncCommit, commitFile);
    if (synced && ::fsync(fd) != 0)
        code = errno;
    ::close(fd);
    if (code == 0 && synced)
        code = syncFolder(dir);
    if (code != 0)
        fail(commitFile, systemReason(code));
    if (!error.isEmpty())
        return undo(true);

    // From here the save is decided: the commit file brings it to its end,
    // now or at the next start.
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Pending& p = files[i];
        if (step(SaveStep::Rename, p.file)
            && ::rename(encoded(p.temporary).constData(), encoded(p.file).constData()) != 0)
            fail(p.file, systemReason(errno));
        if (!error.isEmpty()) {
            // Nothing renamed yet: the old files stand and the save is
            // undone. Otherwise the commit file stays, for the next save or
            // start to complete.
            return i == 0 ? undo(true) : false;
        }
    }
    // The new files are in place. A folder that cannot be flushed, or a
    // commit file left behind (it names temporary files that are gone; the
    // next save or start removes it), changes nothing of that.
    if (step(SaveStep::SyncFolder, dir))
        syncFolder(dir);
    if (step(SaveStep::RemoveCommit, commitFile))
        ::unlink(encoded(commitFile).constData());
    return !stopped;
}

bool RealSettings::step(SaveStep at, const QString& file)
{
    if (stopped)
        return false;
    const int code = beforeStep(at, file);
    if (code == kStopHere) {
        stopped = true;
        fail(file, QStringLiteral("the save was stopped"));
        return false;
    }
    if (code != 0) {
        fail(file, systemReason(code));
        return false;
    }
    return true;
}

bool RealSettings::newText(const QString& file, const QList<SettingsValue>& values, QByteArray& text)
{
    // What the file holds now, every section and key of it, as QSettings
    // reads it. A file that exists but cannot be read is not replaced: its
    // other sections would be lost.
    QMap<QString, QVariant> all;
    int code = 0;
    if (!regularOrMissing(file, &code))
        return fail(file, notRegularReason(code));
    if (QFileInfo::exists(file)) {
        const int fd = ::open(encoded(file).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return fail(file, systemReason(errno));
        ::close(fd);
        // A file the player made read-only (or one on a read-only mount) is
        // not replaced, and the save is refused before anything is written:
        // the other file must not change alone.
        if (::access(encoded(file).constData(), W_OK) != 0)
            return fail(file, systemReason(errno));
        const QSettings old(file, QSettings::IniFormat);
        for (const QString& key : old.allKeys())
            all.insert(key, old.value(key));
    }
    for (const SettingsValue& v : values)
        all.insert(v.section + QLatin1Char('/') + v.key, v.value);
    text = iniText(all);
    return true;
}

bool RealSettings::writeTemporary(Pending& p)
{
    if (!step(SaveStep::WriteTemporary, p.file))
        return false;
    // A temporary file of the same name left by a kill is replaced; a folder
    // or anything else of that name fails the save.
    int code = 0;
    if (!regularOrMissing(p.temporary, &code))
        return fail(p.temporary, notRegularReason(code));
    const int fd = ::open(encoded(p.temporary).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(p.file, systemReason(errno));
    QFile out;
    out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    // The new file keeps the old one's permissions.
    struct stat old {};
    if (::stat(encoded(p.file).constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    const QString reason = writeText(out, p.text);
    if (!reason.isEmpty())
        return fail(p.file, reason);
    if (!step(SaveStep::SyncTemporary, p.file))
        return false;
    if (::fsync(fd) != 0)
        return fail(p.file, systemReason(errno));
    stampAfter(fd, p.file);
    return true;
}

void RealSettings::finishCommit(const QString& commitFile)
{
    const QString dir = QFileInfo(commitFile).absolutePath();
    QList<QByteArrayList> entries;
    bool whole = false;
    {
        QFile in(commitFile);
        if (regularOrMissing(commitFile) && in.open(QIODevice::ReadOnly)) {
            const QByteArrayList lines = in.readAll().split('\n');
            // Whole: the head, at least one entry, the end line, nothing after.
            whole = lines.size() >= 4 && lines.first() == kCommitHead && lines.last().isEmpty()
                && lines.at(lines.size() - 2) == kCommitEnd;
            for (qsizetype i = 1; whole && i < lines.size() - 2; ++i) {
                const QByteArrayList parts = lines.at(i).split(' ');
                // Only names of this folder's own files, "<name>.new" beside
                // "<name>".
                whole = parts.size() == 4 && parts.at(0) == parts.at(1) + ".new" && !parts.at(1).contains('/')
                    && !parts.at(1).isEmpty() && !parts.at(1).startsWith('.');
                if (whole)
                    entries << parts;
            }
        }
    }
    if (whole) {
        // Every temporary file still here must be the text the commit names;
        // one that is gone was renamed already.
        for (const QByteArrayList& e : std::as_const(entries)) {
            const QString temporary = QDir(dir).filePath(QFile::decodeName(e.at(0)));
            if (!QFileInfo::exists(temporary))
                continue;
            QFile in(temporary);
            if (!regularOrMissing(temporary) || !in.open(QIODevice::ReadOnly)) {
                whole = false;
                break;
            }
            const QByteArray text = in.readAll();
            if (QByteArray::number(text.size()) != e.at(2) || digest(text) != e.at(3)) {
                whole = false;
                break;
            }
        }
    }
    for (const QByteArrayList& e : std::as_const(entries)) {
        const QByteArray temporary = encoded(QDir(dir).filePath(QFile::decodeName(e.at(0))));
        if (whole)
            ::rename(temporary.constData(), encoded(QDir(dir).filePath(QFile::decodeName(e.at(1)))).constData());
        else
            ::unlink(temporary.constData());
    }
    syncFolder(dir);
    ::unlink(encoded(commitFile).constData());
    syncFolder(dir);
}

bool RealSettings::prepare(const QStringList& apps)
{
    error.clear();
    errorFile.clear();
    for (const QString& app : apps) {
        const QString file = fileName(app);
        int code = 0;
        if (!file.isEmpty() && !regularOrMissing(file, &code))
            return fail(file, notRegularReason(code));
    }
    const QString dir = folderPath();
    if (dir.isEmpty())
        return true;
    for (const QString& app : apps) {
        const QString commitFile = QDir(dir).filePath(app + kCommitSuffix);
        if (!fileName(app).isEmpty() && QFileInfo::exists(commitFile))
            finishCommit(commitFile);
    }
    // Temporary files that no commit names: a save cut off before its
    // commit ("<file>.new"), or one of the earlier writer's leftovers
    // ("<file>.XXXXXX", six random letters and digits; a plain word of six
    // letters in one case, such as a backup the player named, is kept).
    bool removed = false;
    for (const QString& app : apps) {
        const QString file = fileName(app);
        if (file.isEmpty())
            continue;
        const QString base = QFileInfo(file).fileName();
        static const QRegularExpression leftover(
            QStringLiteral("^\\.new$|^\\.(?=[A-Za-z0-9]{6}$)(?=.*[0-9]|.*[A-Z].*[a-z]|.*[a-z].*[A-Z])"));
        for (const QFileInfo& e : QDir(dir).entryInfoList({base + QLatin1String(".*")}, QDir::Files | QDir::Hidden | QDir::System)) {
            if (leftover.match(e.fileName().mid(base.size())).hasMatch() && e.isFile() && !e.isSymLink())
                removed |= ::unlink(encoded(e.filePath()).constData()) == 0;
        }
    }
    // The removals are flushed with the folder. A folder this start did not
    // change is not flushed: that waits for the disk (some 5 ms) before the
    // window shows, for nothing (a commit completed or undone above was
    // flushed there).
    if (removed)
        syncFolder(dir);
    return true;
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

QString RealSettings::writeText(QFileDevice& file, const QByteArray& text)
{
    const char* p = text.constData();
    qint64 left = text.size();
    while (left > 0) {
        errno = 0;
        const qint64 n = file.write(p, left);
        if (n <= 0)
            return errno ? systemReason(errno) : file.errorString();
        p += n;
        left -= n;
    }
    errno = 0;
    if (!file.flush())
        return errno ? systemReason(errno) : file.errorString();
    return QString();
}

int RealSettings::beforeStep(SaveStep, const QString&)
{
    return 0;
}

} // namespace platform
