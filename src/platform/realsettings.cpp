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

// A section or key name as QSettings reads it from the file: '\\' is '/',
// %XX and %UXXXX are characters (a '%' that begins neither stays), the rest
// is UTF-8.
QString unescapedKey(const QByteArray& raw)
{
    QString key;
    QByteArray run;
    auto hexValue = [&raw](qsizetype at, int digits) {
        if (at + digits > raw.size())
            return -1;
        bool ok = false;
        const int v = raw.mid(at, digits).toInt(&ok, 16);
        return ok ? v : -1;
    };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char ch = raw.at(i);
        int code = -1;
        int length = 0;
        if (ch == '%') {
            if (i + 1 < raw.size() && raw.at(i + 1) == 'U' && (code = hexValue(i + 2, 4)) >= 0)
                length = 6;
            else if ((code = hexValue(i + 1, 2)) >= 0)
                length = 3;
        }
        if (ch == '\\' || length > 0) {
            key += QString::fromUtf8(run);
            run.clear();
            key += ch == '\\' ? QChar(u'/') : QChar(char16_t(code));
            i += std::max(length, 1) - 1;
        } else {
            run += ch;
        }
    }
    return key + QString::fromUtf8(run);
}

// Whether QSettings gives back the value of this key ("section/key"): it
// drops a slash at either end and folds doubled ones, and answers nothing
// for an empty key.
bool addressable(const QString& key)
{
    return !key.isEmpty() && !key.startsWith(QLatin1Char('/')) && !key.endsWith(QLatin1Char('/'))
        && !key.contains(QLatin1String("//"));
}

// The lines of an INI text whose key QSettings reads but cannot give back
// (a line a person wrote with nothing before its '=', "=novalue"), each
// as it stands, by the section it is in ("" outside any section).
QMap<QString, QByteArrayList> unaddressableLines(const QByteArray& text)
{
    QMap<QString, QByteArrayList> lines;
    QString section;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('[')) {
            const qsizetype end = trimmed.indexOf(']');
            const QByteArray raw = trimmed.mid(1, end < 0 ? -1 : end - 1).trimmed();
            if (raw.compare("general", Qt::CaseInsensitive) == 0)
                section.clear();
            else if (raw.compare("%general", Qt::CaseInsensitive) == 0)
                section = QString::fromLatin1(raw.mid(1));
            else
                section = unescapedKey(raw);
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (trimmed.startsWith(';') || equals < 0)
            continue;
        const QString key = unescapedKey(line.left(equals).trimmed());
        if (!addressable(section.isEmpty() ? key : section + QLatin1Char('/') + key))
            lines[section] << line;
    }
    return lines;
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
            } else if (ch == 0xFEFF) {
                // A UTF-8 reader takes U+FEFF at the start of a run of text
                // for a byte order mark and drops it: written as an escape,
                // it reads back wherever it stands.
                out += "\\xfeff";
                escapeNextIfDigit = true;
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

// Whether anything (a file, a link, even one to nowhere, a named pipe, a
// folder) has this name; links are not followed.
bool anyEntry(const QString& path, struct stat* st = nullptr)
{
    struct stat own {};
    return ::lstat(encoded(path).constData(), st ? st : &own) == 0;
}

// The whole text of a regular file, read without blocking on a named pipe;
// links are followed only when `followLink`. False when the file is missing
// or is anything but a regular file, or cannot be read.
bool readRegular(const QString& path, QByteArray& text, bool followLink)
{
    const int fd = ::open(encoded(path).constData(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    text.clear();
    char buffer[16384];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        text.append(buffer, n);
    }
    ::close(fd);
    return ok;
}

// Makes a file of the shared folder afresh for writing: whatever has its
// name (a file a kill left, a link another program put there, a named pipe)
// is removed first, never followed, and the file is made anew, refusing a
// name that appeared meanwhile and a link. -1 with errno set when it cannot
// be made; `inTheWay` then tells whether what has the name could not be
// removed (a folder of that name: EISDIR).
int createFresh(const QString& path, bool* inTheWay = nullptr)
{
    const QByteArray name = encoded(path);
    const bool removable = ::unlink(name.constData()) == 0 || errno == ENOENT;
    if (inTheWay)
        *inTheWay = !removable;
    if (!removable)
        return -1;
    return ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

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
    bool changed = true;   // false when the file already holds the text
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
    notAFile = false;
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
    for (const QString& app : apps)
        if (!owned.contains(app))
            owned << app;
    // A save of this run that was cut off after its commit (a rename that
    // failed) is completed before anything newer is written; while it cannot
    // be, nothing newer is.
    for (const QString& app : std::as_const(owned)) {
        const QString pending = QDir(dir).filePath(app + kCommitSuffix);
        if (!fileName(app).isEmpty() && anyEntry(pending) && !finishCommit(pending))
            return false;
    }
    const QString commitFile = QDir(dir).filePath(apps.first() + kCommitSuffix);

    std::vector<Pending> files;
    for (const QString& app : std::as_const(apps)) {
        Pending p;
        p.file = fileName(app);
        p.temporary = p.file + kTemporarySuffix;
        QList<SettingsValue> ofApp;
        for (const SettingsValue& v : std::as_const(accepted))
            if (v.app == app)
                ofApp << v;
        if (!newText(p, ofApp))
            return false;
        // A file that already holds its new text is left alone: nothing of
        // it is written or flushed.
        if (p.changed)
            files.push_back(std::move(p));
    }
    if (files.empty())
        return true;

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

    if (files.size() == 1) {
        // One file changes: its rename alone replaces it whole, and no commit
        // file is needed. Its text is on the disk before the rename (flushed
        // above), and the rename before the call returns (the folder
        // flushed); a temporary file a kill leaves is removed by prepare().
        const Pending& p = files.front();
        if (step(SaveStep::Rename, p.file)
            && ::rename(encoded(p.temporary).constData(), encoded(p.file).constData()) != 0)
            fail(p.file, systemReason(errno));
        if (!error.isEmpty())
            return undo(false);
        if (step(SaveStep::SyncFolder, dir))
            syncFolder(dir);
        return !stopped;
    }

    QByteArray commit = kCommitHead + '\n';
    for (const Pending& p : files)
        commit += QFile::encodeName(QFileInfo(p.temporary).fileName()) + ' '
            + QFile::encodeName(QFileInfo(p.file).fileName()) + ' ' + QByteArray::number(p.text.size()) + ' '
            + digest(p.text) + '\n';
    commit += kCommitEnd + '\n';
    if (!step(SaveStep::WriteCommit, commitFile))
        return undo(true);
    const int fd = createFresh(commitFile);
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
    // commit file left behind (it names temporary files that are gone and
    // files that hold its texts; the next save or start removes it),
    // changes nothing of that.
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

bool RealSettings::newText(Pending& p, const QList<SettingsValue>& values)
{
    // What the file holds now, every section and key of it, as QSettings
    // reads it. A file that exists but cannot be read is not replaced: its
    // other sections would be lost.
    const QString& file = p.file;
    QMap<QString, QVariant> all;
    QMap<QString, QByteArrayList> kept;
    QByteArray current;
    int code = 0;
    if (!regularOrMissing(file, &code)) {
        notAFile = true;
        return fail(file, notRegularReason(code));
    }
    const bool exists = QFileInfo::exists(file);
    if (exists) {
        if (!readRegular(file, current, true))
            return fail(file, systemReason(errno ? errno : EIO));
        // A file the player made read-only (or one on a read-only mount) is
        // not replaced, and the save is refused before anything is written:
        // the other file must not change alone.
        if (::access(encoded(file).constData(), W_OK) != 0)
            return fail(file, systemReason(errno));
        const QSettings old(file, QSettings::IniFormat);
        for (const QString& key : old.allKeys())
            if (addressable(key))
                all.insert(key, old.value(key));
        // Lines whose key QSettings cannot give back keep their text.
        kept = unaddressableLines(current);
    }
    for (const SettingsValue& v : values)
        all.insert(v.section + QLatin1Char('/') + v.key, v.value);
    p.text = iniText(all, kept);
    p.changed = !exists || p.text != current;
    return true;
}

bool RealSettings::writeTemporary(Pending& p)
{
    if (!step(SaveStep::WriteTemporary, p.file))
        return false;
    // The temporary file is made afresh: whatever has its name (a file a kill
    // left, a link another program put in the shared folder) is removed, not
    // written through. A folder of that name fails the save.
    bool inTheWay = false;
    const int fd = createFresh(p.temporary, &inTheWay);
    if (fd < 0)
        return fail(inTheWay ? p.temporary : p.file, systemReason(errno));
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

bool RealSettings::finishCommit(const QString& commitFile)
{
    const QString dir = QFileInfo(commitFile).absolutePath();
    // The files a commit may name: the store's own, "<app>.ini" with its
    // temporary file "<app>.ini.new". The folder is shared with every
    // program of the user; no other file is ever renamed or removed.
    QList<QByteArray> ownFiles;
    for (const QString& app : std::as_const(owned))
        if (!fileName(app).isEmpty())
            ownFiles << QFile::encodeName(app + QLatin1String(".ini"));
    QList<QByteArrayList> entries;
    QByteArray content;
    // Read without following a link or blocking on a named pipe: anything
    // but a regular file is not a whole commit.
    bool whole = readRegular(commitFile, content, false);
    if (whole) {
        const QByteArrayList lines = content.split('\n');
        // Whole: the head, at least one entry, the end line, nothing after.
        whole = lines.size() >= 4 && lines.first() == kCommitHead && lines.last().isEmpty()
            && lines.at(lines.size() - 2) == kCommitEnd;
        for (qsizetype i = 1; whole && i < lines.size() - 2; ++i) {
            const QByteArrayList parts = lines.at(i).split(' ');
            whole = parts.size() == 4 && ownFiles.contains(parts.at(1)) && parts.at(0) == parts.at(1) + ".new";
            for (const QByteArrayList& e : std::as_const(entries))
                whole = whole && e.at(1) != parts.at(1);
            if (whole)
                entries << parts;
        }
    }
    // Each file of a whole commit is either still to be renamed (its
    // temporary file is here, a regular file holding the text the commit
    // names) or renamed already (its temporary file is gone and the file
    // holds that text). Anything else (a temporary file that is not the one
    // named, or one gone while its file holds other text: it never reached
    // the disk) undoes the save, which leaves both files old.
    QList<QByteArrayList> toRename;
    for (const QByteArrayList& e : std::as_const(entries)) {
        if (!whole)
            break;
        const QString temporary = QDir(dir).filePath(QFile::decodeName(e.at(0)));
        const QString file = QDir(dir).filePath(QFile::decodeName(e.at(1)));
        QByteArray text;
        const bool there = anyEntry(temporary);
        if (there ? !readRegular(temporary, text, false) : !readRegular(file, text, true))
            whole = false;
        else
            whole = QByteArray::number(text.size()) == e.at(2) && digest(text) == e.at(3);
        if (there)
            toRename << e;
    }
    if (!whole) {
        // Only the store's own temporary files are removed; prepare() removes
        // any other of its own that the commit did not name.
        for (const QByteArrayList& e : std::as_const(entries))
            ::unlink(encoded(QDir(dir).filePath(QFile::decodeName(e.at(0)))).constData());
    }
    for (const QByteArrayList& e : std::as_const(toRename)) {
        const QString file = QDir(dir).filePath(QFile::decodeName(e.at(1)));
        if (whole && step(SaveStep::Rename, file)
            && ::rename(encoded(QDir(dir).filePath(QFile::decodeName(e.at(0)))).constData(),
                        encoded(file).constData())
                != 0)
            fail(file, systemReason(errno));
        if (!error.isEmpty()) {
            // The commit file stays: the files are not read half saved, and
            // the next save or start tries again.
            syncFolder(dir);
            return false;
        }
    }
    syncFolder(dir);
    ::unlink(encoded(commitFile).constData());
    syncFolder(dir);
    return true;
}

bool RealSettings::prepare(const QStringList& apps)
{
    error.clear();
    errorFile.clear();
    stopped = false;
    notAFile = false;
    for (const QString& app : apps) {
        if (!owned.contains(app))
            owned << app;
        const QString file = fileName(app);
        int code = 0;
        if (!file.isEmpty() && !regularOrMissing(file, &code)) {
            notAFile = true;
            return fail(file, notRegularReason(code));
        }
    }
    const QString dir = folderPath();
    if (dir.isEmpty())
        return true;
    for (const QString& app : apps) {
        const QString commitFile = QDir(dir).filePath(app + kCommitSuffix);
        if (!fileName(app).isEmpty() && anyEntry(commitFile) && !finishCommit(commitFile))
            return false;
    }
    // Temporary files that no commit names: a save cut off before its
    // commit ("<file>.new", removed whatever it is, a link or a named pipe
    // included, without following or opening it; only a folder, which no
    // save makes, is left), or one of the earlier writer's leftovers
    // ("<file>.XXXXXX", six random letters and digits; a plain word of six
    // letters in one case, such as a backup the player named, is kept).
    bool removed = false;
    for (const QString& app : apps) {
        const QString file = fileName(app);
        if (file.isEmpty())
            continue;
        struct stat st {};
        if (anyEntry(file + kTemporarySuffix, &st) && !S_ISDIR(st.st_mode))
            removed |= ::unlink(encoded(file + kTemporarySuffix).constData()) == 0;
        const QString base = QFileInfo(file).fileName();
        static const QRegularExpression leftover(
            QStringLiteral("^\\.(?=[A-Za-z0-9]{6}$)(?=.*[0-9]|.*[A-Z].*[a-z]|.*[a-z].*[A-Z])"));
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

QByteArray RealSettings::iniText(const QMap<QString, QVariant>& values, const QMap<QString, QByteArrayList>& lines)
{
    // Section -> key within it -> value, both in sorted order.
    QMap<QString, QMap<QString, QVariant>> sections;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        sections[it.key()];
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
        // The lines kept as they stand first, where the empty key they hold
        // sorts.
        for (const QByteArray& line : lines.value(s.key()))
            text += line + '\n';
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
