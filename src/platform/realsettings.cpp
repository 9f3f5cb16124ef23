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
#include <vector>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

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
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar qc = text.at(i);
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
            } else if (qc.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out += QStringView(text).mid(i, 2).toUtf8();
                ++i;
            } else if (qc.isSurrogate()) {
                // Half of a pair alone (a name pasted from elsewhere) has no
                // UTF-8 form: written as an escape, it reads back as it was.
                out += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfDigit = true;
            } else {
                out += QStringView(&qc, 1).toUtf8();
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

// The system's words for an error number. strerror_r: the store saves on a
// thread of its own, beside the window thread.
[[maybe_unused]] const char* errorText(int result, const char* buffer)
{
    return result == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* errorText(const char* result, const char*)
{
    return result;
}

QString systemReason(int code)
{
    char buffer[256] = {};
    return QString::fromLocal8Bit(errorText(::strerror_r(code, buffer, sizeof buffer), buffer));
}

QString notRegularReason(int code)
{
    return code == 0 ? QStringLiteral("Not a regular file") : systemReason(code);
}

QByteArray digest(const QByteArray& text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

// The commit file's first and last lines; between them one line per file:
// "<temporary file> <file> <size> <digest>" (see commitEntryName()). The
// first form named only files of its own folder, by their names, which
// read the same.
const QByteArray kCommitHead = "slots-settings-commit 2";
const QByteArray kCommitHeadByName = "slots-settings-commit 1";
const QByteArray kCommitEnd = "end";
const QLatin1String kTemporarySuffix(".new");
const QLatin1String kCommitSuffix(".ini.commit");

// A file as a commit file names it: by its name alone when it lies in the
// commit's own folder (a folder moved whole keeps its commit), else by its
// whole path; percent-encoded, so that no blank or line break splits it.
QByteArray commitEntryName(const QString& dir, const QString& file)
{
    const QFileInfo info(file);
    const QString name = QDir::cleanPath(info.path()) == QDir::cleanPath(dir) ? info.fileName() : file;
    return QFile::encodeName(name).toPercentEncoding("/");
}

// The file a commit file's entry names.
QString commitEntryPath(const QString& dir, const QByteArray& entry)
{
    const QString name = QFile::decodeName(QByteArray::fromPercentEncoding(entry));
    return QDir::cleanPath(name.contains(QLatin1Char('/')) ? name : QDir(dir).filePath(name));
}

} // namespace

struct RealSettings::Pending {
    QString file;        // the INI file
    QString temporary;   // its new text, until renamed over it
    QByteArray text;
    bool changed = true;   // false when the file already holds the text
};

RealSettings::RealSettings(QString folder, QStringList apps, StoreFiles& files)
    : folder(std::move(folder)), files_(files)
{
    for (const QString& app : apps)
        if (acceptedName(app) && !owned.contains(app))
            owned << app;
}

bool RealSettings::acceptedName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1String(".."));
}

QString RealSettings::userFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString RealSettings::folderPath() const
{
    return folder.isEmpty() ? userFolder() : folder;
}

QString RealSettings::fileName(const QString& app) const
{
    if (!owned.contains(app))
        return QString();
    const QString base = folderPath();
    if (base.isEmpty())
        return QString();
    return QDir(base).filePath(app + QLatin1String(".ini"));
}

bool RealSettings::anyEntry(const QString& path, struct stat* st)
{
    struct stat own {};
    return files_.status(path, false, st ? *st : own) == 0;
}

bool RealSettings::regularOrMissing(const QString& path, int* code)
{
    struct stat st {};
    const int failed = files_.status(path, true, st);
    if (failed != 0) {
        if (failed == ENOENT || failed == ENOTDIR)
            return true;
        if (code)
            *code = failed;
        return !code;
    }
    if (S_ISREG(st.st_mode))
        return true;
    if (code)
        *code = S_ISDIR(st.st_mode) ? EISDIR : 0;
    return false;
}

QString RealSettings::read(const QString& app, const QString& section, const QString& key)
{
    if (!acceptedName(section) || !acceptedName(key))
        return QString();
    const QString file = fileName(app);
    // A named pipe would block the reader: only a regular file is opened.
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

void RealSettings::startCall()
{
    error.clear();
    errorFile.clear();
    stopped = false;
    notAFile = false;
    stage = SaveFailure::Unchanged;
    failure = SaveFailure::Unchanged;
    on = FailedOn::File;
}

bool RealSettings::fail(const QString& file, const QString& reason)
{
    if (error.isEmpty()) {
        errorFile = file;
        error = reason;
        failure = stage;
    }
    return false;
}

bool RealSettings::checked(int code, const QString& file)
{
    // True when the step went well; a failure is recorded for the call.
    return code != 0 ? fail(file, systemReason(code)) : true;
}

bool RealSettings::checkedFolder(int code, const QString& dir, FailedOn what)
{
    if (code != 0 && error.isEmpty())
        on = what;
    return checked(code, dir);
}

bool RealSettings::writeBatch(const QList<SettingsValue>& values)
{
    startCall();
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

bool RealSettings::createFresh(const QString& path, int& fd, const QString& blame)
{
    // Whatever has the name (a file a kill left, a link another program put
    // in the shared folder, a named pipe) is removed, never followed or
    // opened, and the file is made anew, refusing a name that appeared
    // meanwhile and a link. A folder of that name fails the save.
    fd = -1;
    const int removed = files_.remove(path);
    if (removed != 0 && removed != ENOENT)
        return fail(path, systemReason(removed));
    return checked(files_.create(path, fd), blame);
}

bool RealSettings::readyFolder(const QString& dir)
{
    // The folders missing on the way to `dir`, nearest first. Anything but a
    // missing name (a file where a folder should be, a read-only disk) is
    // told with the system's own reason when the folder below it is made.
    QStringList missing;
    QString at = QDir::cleanPath(dir);
    struct stat st {};
    const int there = files_.status(at, true, st);
    if (there == 0 && !S_ISDIR(st.st_mode))
        return checkedFolder(ENOTDIR, dir, FailedOn::MakingFolder);
    if (there != 0 && there != ENOENT)
        return checkedFolder(there, dir, FailedOn::MakingFolder);
    while (files_.status(at, true, st) == ENOENT) {
        missing.prepend(at);
        const QString up = QFileInfo(at).path();
        if (up == at)
            break;
        at = up;
    }
    // Each folder made is an entry of the folder above it, which is flushed
    // before a save into it can return true: without that a power cut could
    // take the new folder, and the record in it, away. A flush that fails
    // is tried again by the next save.
    for (const QString& folder : std::as_const(missing)) {
        if (!checkedFolder(files_.makeFolder(folder), folder, FailedOn::MakingFolder))
            return false;
        const QString above = QFileInfo(folder).path();
        if (!unflushedFolders.contains(above))
            unflushedFolders << above;
    }
    while (!unflushedFolders.isEmpty()) {
        if (!checkedFolder(files_.syncFolder(unflushedFolders.last()), unflushedFolders.last()))
            return false;
        unflushedFolders.removeLast();
    }
    return true;
}

QString RealSettings::commitPath() const
{
    // One name for every save, whatever its first file: the first
    // application's. A start looks for no other.
    return owned.isEmpty() ? QString() : QDir(folderPath()).filePath(owned.first() + kCommitSuffix);
}

bool RealSettings::recordFile(const QString& app, QString& real)
{
    // A record file the player keeps as a link (into a folder of dotfiles,
    // a synced folder) is saved where the link leads, and the link stays.
    // Anything else that is not a regular file is never opened or written
    // through: it has to be moved out of the way.
    const QString named = fileName(app);
    real = named;
    struct stat st {};
    const int code = files_.status(named, false, st);
    if (code == ENOENT || code == ENOTDIR)
        return true;   // nothing there yet: the save makes it as named
    if (code != 0)
        return checked(code, named);
    if (S_ISREG(st.st_mode))
        return true;
    if (!S_ISLNK(st.st_mode)) {
        notAFile = true;
        return fail(named, notRegularReason(S_ISDIR(st.st_mode) ? EISDIR : 0));
    }
    QString target;
    const int resolved = files_.resolve(named, target);
    if (resolved != 0) {
        notAFile = true;
        return fail(named, QStringLiteral("a link that leads to no file: %1").arg(systemReason(resolved)));
    }
    struct stat ts {};
    const int there = files_.status(target, false, ts);
    if (there != 0)
        return checked(there, target);
    if (!S_ISREG(ts.st_mode)) {
        notAFile = true;
        return fail(named, QStringLiteral("a link to %1, which is not a regular file").arg(target));
    }
    real = target;
    return true;
}

bool RealSettings::saveAll(const QStringList& apps, const QList<SettingsValue>& accepted)
{
    const QString dir = folderPath();
    if (!readyFolder(dir))
        return false;
    // A save of this run that was cut off after its commit (a rename that
    // failed) is completed before anything newer is written; while it cannot
    // be, nothing newer is: nothing of this save reaches the files.
    const QString commitFile = commitPath();
    if (anyEntry(commitFile) && !finishCommit(commitFile)) {
        failure = SaveFailure::Unchanged;
        return false;
    }
    stage = SaveFailure::Unchanged;

    std::vector<Pending> files;
    for (const QString& app : std::as_const(apps)) {
        Pending p;
        if (!recordFile(app, p.file))
            return false;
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
    // The folders that hold the files: the configuration folder, or where
    // the player's links lead.
    QStringList folders;
    for (const Pending& p : files)
        if (!folders.contains(QFileInfo(p.file).path()))
            folders << QFileInfo(p.file).path();

    // Until the commit file is whole, a failure leaves the old files: what
    // was made so far is removed, the temporary files first (a commit file
    // whose temporary files are gone and whose files hold other texts is
    // undone at the next start). A kill's leftovers go at the next prepare().
    // Once a commit file may have reached the disk, its removal must reach
    // it too: until it has, a power cut may bring it back whole, and the
    // start then completes the save.
    auto undo = [&](bool withCommit) {
        if (stopped)
            return false;
        for (const Pending& p : files)
            files_.remove(p.temporary);
        if (withCommit) {
            int code = files_.remove(commitFile);
            if (code == 0)
                code = files_.syncFolder(dir);
            if (code != 0 && code != ENOENT)
                failure = SaveFailure::Undecided;
        }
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
        if (step(SaveStep::Rename, p.file))
            checked(files_.rename(p.temporary, p.file), p.file);
        if (!error.isEmpty())
            return undo(false);
        // In place: a failure from here leaves the new file, which may not
        // survive a power cut until the folder is flushed.
        stage = SaveFailure::Unflushed;
        if (step(SaveStep::SyncFolder, folders.first()))
            checkedFolder(files_.syncFolder(folders.first()), folders.first());
        return error.isEmpty();
    }

    // The temporary files' names are on the disk before the commit file that
    // names them: a commit file whose temporary file a power cut took away
    // could only be undone, and after a first rename that would leave the
    // files half saved. The commit's own folder is flushed with it below.
    for (const QString& folder : std::as_const(folders))
        if (folder != dir && !checkedFolder(files_.syncFolder(folder), folder))
            return undo(false);

    QByteArray commit = kCommitHead + '\n';
    for (const Pending& p : files)
        commit += commitEntryName(dir, p.temporary) + ' ' + commitEntryName(dir, p.file) + ' '
            + QByteArray::number(p.text.size()) + ' ' + digest(p.text) + '\n';
    commit += kCommitEnd + '\n';
    if (!step(SaveStep::WriteCommit, commitFile))
        return undo(true);
    int fd = -1;
    if (!createFresh(commitFile, fd, commitFile))
        return undo(true);
    // The commit file's text, then the file and the folder flushed: the
    // commit file is on the disk, whole, before the first rename.
    if (checked(files_.write(fd, commit), commitFile) && step(SaveStep::SyncCommit, commitFile))
        checked(files_.sync(fd), commitFile);
    const int closed = files_.close(fd);
    if (error.isEmpty() && checked(closed, commitFile))
        checkedFolder(files_.syncFolder(dir), dir);
    if (!error.isEmpty())
        return undo(true);

    // From here the save is decided: the commit file brings it to its end,
    // now or at the next save or start.
    stage = SaveFailure::Pending;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Pending& p = files[i];
        if (step(SaveStep::Rename, p.file))
            checked(files_.rename(p.temporary, p.file), p.file);
        if (!error.isEmpty()) {
            // Nothing renamed yet: the old files stand and the save is
            // undone. Otherwise the commit file stays, for the next save or
            // start to complete.
            if (i > 0 || stopped)
                return false;
            failure = SaveFailure::Unchanged;
            return undo(true);
        }
    }
    // The new files are in place. The renames are flushed before the commit
    // file goes: until they are on the disk, the commit file is what
    // completes them after a power cut. A flush that fails keeps it, for the
    // next save or start to flush again.
    stage = SaveFailure::Unflushed;
    for (const QString& folder : std::as_const(folders))
        if (error.isEmpty() && step(SaveStep::SyncFolder, folder))
            checkedFolder(files_.syncFolder(folder), folder);
    // The save is whole on the disk; the commit file is no longer needed.
    // Its removal is not flushed: a commit file that a power cut brings back
    // names files that already hold its texts, and the next start or save
    // only removes it again.
    stage = SaveFailure::Untidied;
    if (error.isEmpty() && step(SaveStep::RemoveCommit, commitFile))
        checked(files_.remove(commitFile), commitFile);
    return error.isEmpty();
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
    struct stat st {};
    const bool exists = files_.status(file, true, st) == 0;
    if (exists) {
        if (!checked(files_.read(file, true, current), file))
            return false;
        // A file the player made read-only (or one on a read-only mount) is
        // not replaced, and the save is refused before anything is written:
        // the other file must not change alone.
        if (!checked(files_.writable(file), file))
            return false;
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
    int fd = -1;
    if (!createFresh(p.temporary, fd, p.file))
        return false;
    // The text, the old file's permissions and a later time than its, then
    // the text flushed to the disk before anything can rename the file.
    const QString reason = writeText(fd, p.text);
    if (!reason.isEmpty())
        fail(p.file, reason);
    else if (checked(files_.keepAttributes(fd, p.file), p.file) && step(SaveStep::SyncTemporary, p.file))
        checked(files_.sync(fd), p.file);
    const int closed = files_.close(fd);
    return error.isEmpty() && checked(closed, p.file);
}

bool RealSettings::finishCommit(const QString& commitFile)
{
    stage = SaveFailure::Unchanged;
    const QString dir = QFileInfo(commitFile).path();
    // The files a commit may name: the store's own record files as they
    // resolve now, each with its temporary file "<file>.new" beside it. The
    // folders are shared with every program of the user; no other file is
    // ever renamed or removed.
    QStringList ownFiles;
    for (const QString& app : std::as_const(owned)) {
        QString real;
        if (!recordFile(app, real))
            return false;
        ownFiles << QDir::cleanPath(real);
    }
    struct Entry {
        QString temporary, file;
        QByteArray size, digest;
    };
    QList<Entry> entries;
    QByteArray content;
    // Read without following a link or blocking on a named pipe: anything
    // but a regular file is not a whole commit.
    bool whole = files_.read(commitFile, false, content) == 0;
    if (whole) {
        const QByteArrayList lines = content.split('\n');
        // Whole: the head, at least one entry, the end line, nothing after.
        whole = lines.size() >= 4 && (lines.first() == kCommitHead || lines.first() == kCommitHeadByName)
            && lines.last().isEmpty() && lines.at(lines.size() - 2) == kCommitEnd;
        for (qsizetype i = 1; whole && i < lines.size() - 2; ++i) {
            const QByteArrayList parts = lines.at(i).split(' ');
            whole = parts.size() == 4;
            if (!whole)
                break;
            Entry e;
            e.temporary = commitEntryPath(dir, parts.at(0));
            e.file = commitEntryPath(dir, parts.at(1));
            e.size = parts.at(2);
            e.digest = parts.at(3);
            whole = ownFiles.contains(e.file) && e.temporary == e.file + kTemporarySuffix;
            for (const Entry& other : std::as_const(entries))
                whole = whole && other.file != e.file;
            if (whole)
                entries << e;
        }
    }
    // Each file of a whole commit is either still to be renamed (its
    // temporary file is here, a regular file holding the text the commit
    // names) or renamed already (its temporary file is gone and the file
    // holds that text). Anything else (a temporary file that is not the one
    // named, or one gone while its file holds other text: it never reached
    // the disk) undoes the save, which leaves both files old.
    QList<Entry> toRename;
    for (const Entry& e : std::as_const(entries)) {
        if (!whole)
            break;
        QByteArray text;
        const bool there = anyEntry(e.temporary);
        if (files_.read(there ? e.temporary : e.file, !there, text) != 0)
            whole = false;
        else
            whole = QByteArray::number(text.size()) == e.size && digest(text) == e.digest;
        if (there)
            toRename << e;
    }
    // The folders whose entries this completion changes.
    QStringList folders;
    auto changes = [&folders](const QString& file) {
        if (!folders.contains(QFileInfo(file).path()))
            folders << QFileInfo(file).path();
    };
    if (!whole) {
        // Only the store's own temporary files are removed; prepare() removes
        // any other of its own that the commit did not name.
        for (const Entry& e : std::as_const(entries)) {
            const int code = files_.remove(e.temporary);
            if (code == 0)
                changes(e.temporary);
            else if (code != ENOENT)
                checked(code, e.temporary);
        }
        toRename.clear();
    } else {
        stage = SaveFailure::Pending;
        // Renames a save made before it was cut off may not be on the disk
        // yet either: every file's folder is flushed before the commit goes.
        for (const Entry& e : std::as_const(entries))
            changes(e.file);
    }
    for (const Entry& e : std::as_const(toRename)) {
        if (step(SaveStep::Rename, e.file))
            checked(files_.rename(e.temporary, e.file), e.file);
        if (!error.isEmpty()) {
            // The commit file stays: the files are not read half saved, and
            // the next save or start tries again. What was renamed is
            // flushed (a failure there is the rename's failure still).
            for (const QString& folder : std::as_const(folders))
                files_.syncFolder(folder);
            return false;
        }
        changes(e.file);
    }
    // The renames (or the removals of an undone save) are on the disk before
    // the commit file goes; a flush that fails keeps the commit file, for the
    // next save or start to flush again.
    if (whole)
        stage = SaveFailure::Unflushed;
    for (const QString& folder : std::as_const(folders))
        if (error.isEmpty() && step(SaveStep::SyncFolder, folder))
            checkedFolder(files_.syncFolder(folder), folder);
    // Its removal is not flushed: a commit file that a power cut brings
    // back names files that hold its texts already (or, undone, temporary
    // files that are gone), and is only removed again.
    stage = SaveFailure::Untidied;
    if (error.isEmpty() && step(SaveStep::RemoveCommit, commitFile))
        checked(files_.remove(commitFile), commitFile);
    return error.isEmpty();
}

bool RealSettings::prepare(const QStringList& apps)
{
    startCall();
    // Without a configuration folder there is nothing to ready (and nothing
    // a save can write).
    const QString dir = folderPath();
    if (dir.isEmpty())
        return true;
    // The names a save uses: each record file as it resolves now, with the
    // temporary file beside it (and beside the name in the configuration
    // folder, where it was made before the record became a link), and the
    // commit file. A record file that is not a regular file, or leads to
    // none, is refused; so is a folder at a name the store makes, which no
    // save could replace: the game would play on with nothing kept.
    QStringList temporaries;
    for (const QString& app : apps) {
        if (fileName(app).isEmpty())
            return fail(app, QStringLiteral("no settings file for this name"));
        QString real;
        if (!recordFile(app, real))
            return false;
        for (const QString& file : {real, fileName(app)})
            if (!temporaries.contains(file + kTemporarySuffix))
                temporaries << file + kTemporarySuffix;
    }
    const QStringList names = QStringList(temporaries) << commitPath();
    for (const QString& name : names) {
        struct stat st {};
        if (anyEntry(name, &st) && S_ISDIR(st.st_mode)) {
            notAFile = true;
            return fail(name, systemReason(EISDIR));
        }
    }
    // A save that a kill or a power cut cut off after its commit is
    // completed, one cut off before it undone. A rename that fails stops the
    // start: the files would be read half saved. A flush that fails does not:
    // the files are whole, and the call tells of it once everything is done.
    if (anyEntry(commitPath()) && !finishCommit(commitPath()) && failure == SaveFailure::Pending)
        return false;
    // Temporary files that no commit names: a save cut off before its
    // commit. Removed whatever they are, a link or a named pipe included,
    // without following or opening them. No other name is touched: the
    // folder is shared, and a player may keep copies of a record beside it
    // under any name. The record is whole whatever becomes of them.
    stage = SaveFailure::Untidied;
    QStringList folders;
    for (const QString& temporary : std::as_const(temporaries)) {
        if (!anyEntry(temporary))
            continue;
        const int code = files_.remove(temporary);
        if (code == 0 && !folders.contains(QFileInfo(temporary).path()))
            folders << QFileInfo(temporary).path();
        if (code != ENOENT)
            checked(code, temporary);
    }
    // The removals are flushed with their folders. A folder this start did
    // not change is not flushed: that waits for the disk (some 5 ms) before
    // the window shows, for nothing (a commit completed or undone above was
    // flushed there).
    for (const QString& folder : std::as_const(folders))
        checkedFolder(files_.syncFolder(folder), folder);
    return error.isEmpty();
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


QString RealSettings::writeText(int fd, const QByteArray& text)
{
    const int code = files_.write(fd, text);
    return code == 0 ? QString() : systemReason(code);
}

int RealSettings::beforeStep(SaveStep, const QString&)
{
    return 0;
}

} // namespace platform
