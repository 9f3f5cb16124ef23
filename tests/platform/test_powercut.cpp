// The settings store against a power cut at every point of its work: every
// file operation the store makes is recorded on its way to the disk while a
// row's saves and starts run for real, then replayed on a model of the disk;
// after each operation every tree of folders that a power cut there may
// leave is built under the test's root and the store started on it. It must
// read the record of a save that returned true, or a record that a save
// since then was making, never a mix, never anything older.
//
// What a power cut keeps, folder by folder and file by file:
// - a folder's entries as of its last flush, plus any of the entry changes
//   made in it since (made, renamed, removed), in any combination: nothing
//   orders them on the disk until the folder is flushed. A folder made is an
//   entry of the folder above it: until that one is flushed the new folder
//   may be gone, with everything in it;
// - a file's data as of its last flush, followed by any prefix of what was
//   written since (a torn write). The prefixes tried: none of it, its first
//   byte, half of it, each that ends a line, all but its last byte, all of
//   it. Every prefix would be hundreds of trees to start the store on for
//   each file; these tell a reader's checks apart: an empty and a one-byte
//   file, a cut inside a line, and the files of whole lines that a reader
//   line by line takes for a shorter file, which only a check of what ends
//   it (the commit file's end line) or of the whole text (a temporary
//   file's size and digest) refuses. The files are a few lines long.
// Links that the row places before the store runs stay as they are: the
// store must neither replace nor remove them.
#include "common/testmain.h"
#include "platform/realsettings.h"
#include "platform/storefiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using platform::RealSettings;
using platform::SaveFailure;
using platform::SettingsValue;
using platform::StoreFiles;
using SaveStep = RealSettings::SaveStep;

namespace {

const QStringList kApps{"darirarura", "davivuz"};

// One operation that changed the disk. Paths are within the test's root,
// with every link on the way to the entry followed ("" is the root).
struct Op {
    enum Kind { MakeFolder, Create, Write, Sync, Close, Rename, Remove, SyncFolder } kind;
    QString path;      // MakeFolder, Create, Rename (from), Remove, SyncFolder
    QString to;        // Rename
    int fd = -1;       // Create, Write, Sync, Close
    QByteArray data;   // Write
};

// The real file system without flushes: what a flush keeps is the disk
// model's to tell, and waiting for the disk would only slow the test.
class UnflushedFiles : public StoreFiles {
public:
    int status(const QString& p, bool f, struct stat& st) override { return real.status(p, f, st); }
    int read(const QString& p, bool f, QByteArray& text) override { return real.read(p, f, text); }
    int writable(const QString& p) override { return real.writable(p); }
    int resolve(const QString& p, QString& r) override { return real.resolve(p, r); }
    int makeFolder(const QString& d) override { return real.makeFolder(d); }
    int create(const QString& p, int& fd) override { return real.create(p, fd); }
    int write(int fd, const QByteArray& t) override { return real.write(fd, t); }
    int keepAttributes(int fd, const QString& r) override { return real.keepAttributes(fd, r); }
    int sync(int) override { return 0; }
    int close(int fd) override { return real.close(fd); }
    int rename(const QString& a, const QString& b) override { return real.rename(a, b); }
    int remove(const QString& p) override { return real.remove(p); }
    int syncFolder(const QString&) override { return 0; }

private:
    StoreFiles& real = StoreFiles::system();
};

// Passes every operation on to the real file system (flushes aside) and
// keeps, in order, those that changed the disk (a failed one changed
// nothing).
class RecordingFiles : public StoreFiles {
public:
    explicit RecordingFiles(const QString& root) : root(root) {}

    QList<Op> ops;

    int status(const QString& path, bool followLink, struct stat& st) override
    {
        return real.status(path, followLink, st);
    }
    int read(const QString& path, bool followLink, QByteArray& text) override
    {
        return real.read(path, followLink, text);
    }
    int writable(const QString& path) override { return real.writable(path); }
    int resolve(const QString& path, QString& resolved) override { return real.resolve(path, resolved); }
    int makeFolder(const QString& dir) override
    {
        const int code = real.makeFolder(dir);
        return keep(code, [&] { return Op{Op::MakeFolder, entry(dir), {}, -1, {}}; });
    }
    int create(const QString& path, int& fd) override
    {
        const int code = real.create(path, fd);
        return keep(code, [&] { return Op{Op::Create, entry(path), {}, fd, {}}; });
    }
    int write(int fd, const QByteArray& text) override
    {
        return keep(real.write(fd, text), [&] { return Op{Op::Write, {}, {}, fd, text}; });
    }
    int keepAttributes(int fd, const QString& replaced) override { return real.keepAttributes(fd, replaced); }
    int sync(int fd) override
    {
        return keep(real.sync(fd), [&] { return Op{Op::Sync, {}, {}, fd, {}}; });
    }
    int close(int fd) override
    {
        return keep(real.close(fd), [&] { return Op{Op::Close, {}, {}, fd, {}}; });
    }
    int rename(const QString& from, const QString& to) override
    {
        // Where the names are, looked up before the rename moves them.
        const QString a = entry(from), b = entry(to);
        return keep(real.rename(from, to), [&] { return Op{Op::Rename, a, b, -1, {}}; });
    }
    int remove(const QString& path) override
    {
        const QString name = entry(path);
        return keep(real.remove(path), [&] { return Op{Op::Remove, name, {}, -1, {}}; });
    }
    int syncFolder(const QString& dir) override
    {
        return keep(real.syncFolder(dir), [&] { return Op{Op::SyncFolder, within(dir), {}, -1, {}}; });
    }

private:
    // A folder that exists, within the root (the disk model knows no other).
    QString within(const QString& dir)
    {
        const QString path = QFileInfo(dir).canonicalFilePath();
        if (path.isEmpty())
            return "(missing) " + dir;
        const QString inside = QDir(root).relativeFilePath(path);
        return inside == QLatin1String(".") ? QString() : inside;
    }
    // An entry: its folder within the root, and its own name.
    QString entry(const QString& path)
    {
        const QFileInfo info(path);
        const QString dir = within(info.path());
        return dir.isEmpty() ? info.fileName() : dir + '/' + info.fileName();
    }
    int keep(int code, const std::function<Op()>& op)
    {
        if (code == 0)
            ops << op();
        return code;
    }
    QString root;
    UnflushedFiles real;
};

// A tree of folders under the root, by path within it.
struct Node {
    enum Kind { File, Folder, Link } kind = File;
    QByteArray content;   // a file's data, a link's target
};
using Tree = QMap<QString, Node>;

QByteArray keyOf(const Tree& tree)
{
    QByteArray key;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it)
        key += it.key().toUtf8() + '\0' + char('0' + it->kind) + QByteArray::number(it->content.size()) + '\0'
            + it->content;
    return key;
}

QString describe(const Tree& tree)
{
    QStringList parts;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        if (it->kind == Node::Folder)
            parts << it.key() + '/';
        else if (it->kind == Node::Link)
            parts << it.key() + " -> " + QString::fromUtf8(it->content);
        else
            parts << it.key() + '(' + QString::number(it->content.size()) + ')';
    }
    return parts.join(QLatin1String(", "));
}

// What is under the root, links not followed.
Tree treeOf(const QString& root)
{
    Tree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString path = QDir(root).relativeFilePath(info.filePath());
        if (info.isSymLink()) {
            char target[4096];
            const ssize_t n = ::readlink(QFile::encodeName(info.filePath()).constData(), target, sizeof target);
            tree[path] = {Node::Link, QByteArray(target, std::max<ssize_t>(n, 0))};
        } else if (info.isDir()) {
            tree[path] = {Node::Folder, {}};
        } else {
            QFile f(info.filePath());
            tree[path] = {Node::File, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()};
        }
    }
    return tree;
}

// Makes the tree under an empty root; false when something could not be made.
// Every file made gets a modification time no file had before: the trees
// are made at the same paths over and over, and a reader that has seen a
// file of the same size and time takes it for unchanged (QSettings does).
bool build(const QString& root, const Tree& tree)
{
    static qint64 stamp = 0;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        const QString path = root + '/' + it.key();
        if (it->kind == Node::Folder) {
            if (!QFileInfo(path).isDir() && !QDir().mkdir(path))
                return false;
        } else if (it->kind == Node::Link) {
            if (::symlink(it->content.constData(), QFile::encodeName(path).constData()) != 0)
                return false;
        } else {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(it->content) != it->content.size() || !f.flush())
                return false;
            ++stamp;
            const timespec times[2] = {{0, UTIME_OMIT},
                                       {time_t(1000000000 + stamp / 1000), long(stamp % 1000) * 1000000}};
            if (::futimens(f.handle(), times) != 0)
                return false;
        }
    }
    return true;
}

// Removes everything under the root (links, not what they point to) but
// the folders the tree keeps, emptied: removing a folder costs more than
// all the rest on a busy disk.
bool empty(const QString& root, const Tree& keep, const QString& dir = QString())
{
    const QString at = dir.isEmpty() ? root : root + '/' + dir;
    for (const QFileInfo& e : QDir(at).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                     | QDir::NoDotAndDotDot)) {
        const QString path = dir.isEmpty() ? e.fileName() : dir + '/' + e.fileName();
        bool gone = true;
        if (e.isDir() && !e.isSymLink())
            gone = keep.contains(path) && keep[path].kind == Node::Folder ? empty(root, keep, path)
                                                                           : QDir(e.filePath()).removeRecursively();
        else
            gone = QFile::remove(e.filePath());
        if (!gone)
            return false;
    }
    return true;
}

// The disk under the store: what is there now, and what a power cut keeps.
class Disk {
public:
    explicit Disk(const Tree& start)
    {
        dirs[QString()];
        for (auto it = start.cbegin(); it != start.cend(); ++it) {
            Entry e;
            e.kind = it->kind;
            if (it->kind == Node::File) {
                e.inode = next++;
                data[e.inode] = it->content;
                flushed[e.inode] = it->content.size();
            } else if (it->kind == Node::Link) {
                e.target = it->content;
            } else {
                dirs[it.key()];
            }
            Dir& dir = dirs[parentOf(it.key())];
            dir.live[nameOf(it.key())] = dir.onDisk[nameOf(it.key())] = e;
        }
    }

    // Why the model could not follow an operation; empty while it could.
    QString fault;

    void apply(const Op& op)
    {
        switch (op.kind) {
        case Op::MakeFolder:
            if (known(op.path))
                change(op.path, {Change::Set, nameOf(op.path), {}, Entry{Node::Folder, -1, {}}});
            dirs[op.path];
            break;
        case Op::Create: {
            const int inode = next++;
            open[op.fd] = inode;
            data[inode] = QByteArray();
            flushed[inode] = 0;
            if (known(op.path))
                change(op.path, {Change::Set, nameOf(op.path), {}, Entry{Node::File, inode, {}}});
            break;
        }
        case Op::Write:
            if (!open.contains(op.fd))
                fault = "a write to a file not made";
            data[open.value(op.fd)] += op.data;
            break;
        case Op::Sync:
            flushed[open.value(op.fd)] = data.value(open.value(op.fd)).size();
            break;
        case Op::Close:
            open.remove(op.fd);
            break;
        case Op::Rename: {
            if (!known(op.path) || !known(op.to))
                break;
            if (!dirs[parentOf(op.path)].live.contains(nameOf(op.path)))
                fault = "a rename of a name the model does not know: " + op.path;
            const Entry e = dirs[parentOf(op.path)].live.value(nameOf(op.path));
            if (e.kind == Node::Folder)
                fault = "a folder renamed: " + op.path;
            if (parentOf(op.path) == parentOf(op.to)) {
                change(op.path, {Change::Move, nameOf(op.path), nameOf(op.to), e});
            } else {
                // Two folders' entries, each flushed with its own folder.
                change(op.path, {Change::Unlink, nameOf(op.path), {}, {}});
                change(op.to, {Change::Set, nameOf(op.to), {}, e});
            }
            break;
        }
        case Op::Remove:
            if (known(op.path))
                change(op.path, {Change::Unlink, nameOf(op.path), {}, {}});
            break;
        case Op::SyncFolder:
            if (!dirs.contains(op.path)) {
                fault = "a folder flushed that the model does not know: " + op.path;
                break;
            }
            dirs[op.path].onDisk = dirs[op.path].live;
            dirs[op.path].unflushed.clear();
            break;
        }
    }

    // Every tree a power cut now may leave.
    QList<Tree> afterPowerCut() const
    {
        QList<QPair<QString, qsizetype>> changes;   // every entry change not flushed: folder, index
        for (auto d = dirs.cbegin(); d != dirs.cend(); ++d)
            for (qsizetype i = 0; i < d->unflushed.size(); ++i)
                changes.append({d.key(), i});
        QList<Tree> trees;
        if (changes.size() > 16)
            return trees;
        QSet<QByteArray> seen;
        for (quint32 kept = 0; kept < (1u << changes.size()); ++kept) {
            QMap<QString, QMap<QString, Entry>> entries;
            for (auto d = dirs.cbegin(); d != dirs.cend(); ++d)
                entries[d.key()] = d->onDisk;
            for (qsizetype b = 0; b < changes.size(); ++b)
                if (kept & (1u << b))
                    apply(dirs[changes[b].first].unflushed.at(changes[b].second), entries[changes[b].first]);

            // The tree these entries reach from the root, each file as
            // flushed, and the files with data written since.
            Tree tree;
            QMap<int, QStringList> torn;   // inode -> its paths
            std::function<void(const QString&)> walk = [&](const QString& dir) {
                const QMap<QString, Entry> in = entries.value(dir);
                for (auto e = in.cbegin(); e != in.cend(); ++e) {
                    const QString path = dir.isEmpty() ? e.key() : dir + '/' + e.key();
                    if (e->kind == Node::Folder) {
                        tree[path] = {Node::Folder, {}};
                        walk(path);
                    } else if (e->kind == Node::Link) {
                        tree[path] = {Node::Link, e->target};
                    } else {
                        tree[path] = {Node::File, data.value(e->inode).left(flushed.value(e->inode))};
                        if (data.value(e->inode).size() > flushed.value(e->inode))
                            torn[e->inode] << path;
                    }
                }
            };
            walk(QString());

            // Each torn file at each of its cuts, in every combination.
            QList<QList<qsizetype>> cuts;
            for (auto t = torn.cbegin(); t != torn.cend(); ++t)
                cuts << cutsOf(data.value(t.key()), flushed.value(t.key()));
            QList<qsizetype> at(cuts.size(), 0);
            for (;;) {
                qsizetype i = 0;
                for (auto t = torn.cbegin(); t != torn.cend(); ++t, ++i)
                    for (const QString& path : t.value())
                        tree[path].content = data.value(t.key()).left(cuts[i][at[i]]);
                const QByteArray key = keyOf(tree);
                if (!seen.contains(key)) {
                    seen.insert(key);
                    trees << tree;
                }
                qsizetype digit = 0;
                while (digit < at.size() && ++at[digit] == cuts[digit].size())
                    at[digit++] = 0;
                if (digit == at.size())
                    break;
            }
        }
        return trees;
    }

    // How many entry changes are not flushed now (the trees double with each).
    qsizetype unflushedChanges() const
    {
        qsizetype n = 0;
        for (const Dir& d : dirs)
            n += d.unflushed.size();
        return n;
    }

private:
    struct Entry {
        Node::Kind kind = Node::File;
        int inode = -1;      // a file's
        QByteArray target;   // a link's
        bool operator==(const Entry& o) const { return kind == o.kind && inode == o.inode && target == o.target; }
    };
    struct Change {
        enum Kind { Set, Move, Unlink } kind;
        QString name, to;
        Entry entry;
    };
    struct Dir {
        QMap<QString, Entry> live, onDisk;   // name -> entry: now, and as flushed
        QList<Change> unflushed;
    };

    static QString parentOf(const QString& path)
    {
        const qsizetype slash = path.lastIndexOf('/');
        return slash < 0 ? QString() : path.left(slash);
    }
    static QString nameOf(const QString& path) { return path.mid(path.lastIndexOf('/') + 1); }

    // The lengths a torn write of the data past `flushed` may leave: none
    // of it, one byte, half, every end of a line, all but the last byte, all.
    static QList<qsizetype> cutsOf(const QByteArray& text, qsizetype flushed)
    {
        const qsizetype n = text.size();
        QList<qsizetype> cuts{flushed, flushed + 1, flushed + (n - flushed) / 2, n - 1, n};
        for (qsizetype end = text.indexOf('\n', flushed); end >= 0; end = text.indexOf('\n', end + 1))
            cuts << end + 1;
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        cuts.removeIf([&](qsizetype cut) { return cut < flushed || cut > n; });
        return cuts;
    }

    bool known(const QString& path)
    {
        if (!dirs.contains(parentOf(path)))
            fault = "an entry in a folder that the model does not know: " + path;
        return fault.isEmpty();
    }
    static void apply(const Change& c, QMap<QString, Entry>& entries)
    {
        switch (c.kind) {
        case Change::Set:
            entries[c.name] = c.entry;
            break;
        case Change::Move:
            if (entries.value(c.name) == c.entry)
                entries.remove(c.name);
            entries[c.to] = c.entry;
            break;
        case Change::Unlink:
            entries.remove(c.name);
            break;
        }
    }
    void change(const QString& path, const Change& c)
    {
        Dir& dir = dirs[parentOf(path)];
        dir.unflushed << c;
        apply(c, dir.live);
    }

    int next = 1;
    QMap<QString, Dir> dirs;   // by path within the root
    QMap<int, QByteArray> data;
    QMap<int, qsizetype> flushed;   // inode -> length of its data on the disk
    QMap<int, int> open;   // fd -> inode
};

// The record as a start reads it: the keys that tell a mix.
struct Record {
    QString bank, games, grand;
    QString text() const { return "bank=" + bank + " games=" + games + " grand=" + grand; }
};

Record readRecord(RealSettings& store)
{
    return {store.read("darirarura", "player1", "bank"), store.read("darirarura", "player1", "games"),
            store.read("davivuz", "player1", "grand")};
}

// Starts the store on trees rebuilt under the test's root, at the same
// path the store ran on, as full paths of the store's own may name them.
class Starts {
public:
    // links: the links the row placed, which must stay as they are.
    Starts(QString root, QString store, Tree links)
        : root(std::move(root)), store(std::move(store)), links(std::move(links))
    {
    }

    // The record a start reads after a power cut left the tree.
    QString recordIn(const Tree& tree)
    {
        const QByteArray key = keyOf(tree);
        if (const auto known = records.constFind(key); known != records.cend())
            return *known;
        if (!empty(root, tree) || !build(root, tree))
            return records[key] = "the tree could not be made";
        UnflushedFiles files;
        RealSettings start(root + '/' + store, kApps, files);
        QString record = start.prepare(kApps) ? readRecord(start).text()
                                              : QStringLiteral("start refused: ") + start.lastError();
        // The start leaves nothing of a save behind, and every link where
        // it was.
        const Tree after = treeOf(root);
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (it.key().endsWith(".new") || it.key().endsWith(".commit"))
                record += " left " + it.key();
        for (auto it = links.cbegin(); it != links.cend(); ++it)
            if (after.value(it.key()).kind != Node::Link || after.value(it.key()).content != it->content)
                record += " link replaced " + it.key();
        return records[key] = record;
    }

private:
    QString root, store;
    Tree links;
    QHash<QByteArray, QString> records;
};

// The tree a row starts from, by paths within the test's root.
struct Layout {
    QString store = "config";            // the store's folder
    QMap<QString, QByteArray> files;     // with their text
    QMap<QString, QString> links;        // link -> the path it points to

    // The record of a player who has played before, in the store's folder.
    static Layout record()
    {
        Layout l;
        l.files["config/darirarura.ini"] = "[notice]\nautoplay=-1\n\n[player1]\nbank=1000\ngames=3\n";
        l.files["config/davivuz.ini"] = "[player1]\ngrand=2000000\n";
        return l;
    }
    // No store's folder, nor the folder above it: the first save makes both.
    static Layout none()
    {
        Layout l;
        l.store = "home/.config";
        return l;
    }
    // The record's files moved to other folders (one for each, or the same
    // one twice), each reached by a link of its name in the store's folder.
    Layout recordLinkedInto(const QString& first, const QString& second) const
    {
        Layout l = *this;
        const QString to[] = {first, second};
        for (int i = 0; i < 2; ++i) {
            const QString name = store + '/' + kApps[i] + ".ini";
            const QString moved = to[i] + '/' + kApps[i] + ".ini";
            l.files[moved] = l.files.take(name);
            l.links[name] = moved;
        }
        return l;
    }
    // The store's folder moved to another one, and a link in its place.
    Layout folderLinkedTo(const QString& real) const
    {
        Layout l = *this;
        l.files.clear();
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            l.files[it.key().startsWith(store + '/') ? real + it.key().mid(store.size()) : it.key()] = it.value();
        l.links[store] = real;
        return l;
    }

    // Makes it under the root (links point to full paths there).
    bool build(const QString& root) const
    {
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QFile f(root + '/' + it.key());
            if (!QDir().mkpath(QFileInfo(f).path()) || !f.open(QIODevice::WriteOnly) || f.write(it.value()) < 0)
                return false;
        }
        for (auto it = links.cbegin(); it != links.cend(); ++it) {
            const QString link = root + '/' + it.key();
            if (!QDir().mkpath(QFileInfo(link).path())
                || ::symlink(QFile::encodeName(root + '/' + it.value()).constData(),
                             QFile::encodeName(link).constData())
                    != 0)
                return false;
        }
        return true;
    }
};

// One thing a row does to the store, recorded.
struct Action {
    enum Kind { Save, Start } kind = Save;
    bool bothFiles = true;   // a paid spin's record (both files), or coins counted in (one)
    SaveStep at = SaveStep::WriteTemporary;
    int nth = 0;      // the save fails the nth time it reaches `at`; 0: it does not fail
    int code = EIO;   // how it fails there: the system's error, or a kill (kStopHere)
};
Action save(bool bothFiles) { return {Action::Save, bothFiles, SaveStep::WriteTemporary, 0, EIO}; }
Action failing(bool bothFiles, SaveStep at, int nth) { return {Action::Save, bothFiles, at, nth, EIO}; }
Action killed(bool bothFiles, SaveStep at, int nth)
{
    return {Action::Save, bothFiles, at, nth, RealSettings::kStopHere};
}
Action start() { return {Action::Start, false, SaveStep::WriteTemporary, 0, EIO}; }

// A store whose save fails at one step, as the system or a kill would end it there.
class FailingAt : public RealSettings {
public:
    FailingAt(const QString& folder, StoreFiles& files, const Action& action)
        : RealSettings(folder, kApps, files), action(action)
    {
    }

protected:
    int beforeStep(SaveStep step, const QString&) override
    {
        return action.nth > 0 && step == action.at && ++seen == action.nth ? action.code : 0;
    }

private:
    Action action;
    int seen = 0;
};

// Runs the row's actions on its layout, each recorded, then replays them on
// the disk model and starts the store on every tree a power cut after each
// operation may leave. What it may read:
// - while an action runs: the record pinned by the last save that returned
//   true (or the starting record), any record a save since may have put in
//   place, and the one this save is making;
// - once a save has returned true, or failed when its record was decided
//   (Pending; Unflushed with both files, whose commit file stays), only
//   that record, from then on; once it failed having changed nothing
//   (Unchanged), not its record; Unflushed with one file, either.
void checkEveryPowerCut(const Layout& layout, const QList<Action>& actions)
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString root = QDir(tmp.path()).canonicalPath();
    QVERIFY(layout.build(root));
    const Tree first = treeOf(root);
    const QString folder = root + '/' + layout.store;

    struct Recorded {
        QList<Op> ops;
        QStringList during, after;
    };
    QList<Recorded> recorded;
    Record base;   // the record the store holds now, as the next save starts from it
    {
        RealSettings reader(folder, kApps);
        base = readRecord(reader);
    }
    const QString old = base.text();
    QString pinned = old;
    QStringList maybe;
    int saves = 0;
    for (const Action& action : actions) {
        RecordingFiles files(root);
        Recorded r;
        bool returned = false;
        r.during = QStringList{pinned} + maybe;
        if (action.kind == Action::Save) {
            ++saves;
            const Record target{QString::number(1000 + 3321 * saves), QString::number(3 + saves),
                                action.bothFiles ? QString::number(2000000 + 100 * saves) : base.grand};
            QList<SettingsValue> values{{"darirarura", "player1", "bank", target.bank},
                                        {"darirarura", "player1", "games", target.games}};
            if (action.bothFiles)
                values.append({"davivuz", "player1", "grand", target.grand});
            FailingAt store(folder, files, action);
            const bool saved = returned = store.writeBatch(values);
            QCOMPARE(saved, action.nth == 0);
            QCOMPARE(store.lastError().isEmpty(), saved);
            r.during << target.text();
            const SaveFailure kind = store.lastErrorKind();
            // Untidied: in place and flushed, only the commit file left.
            if (saved || kind == SaveFailure::Pending || kind == SaveFailure::Untidied
                || (kind == SaveFailure::Unflushed && action.bothFiles)) {
                pinned = target.text();
                maybe.clear();
                base = target;
            } else if (kind == SaveFailure::Unflushed || kind == SaveFailure::Undecided) {
                maybe << target.text();
                base = target;
            }
        } else {
            RealSettings store(folder, kApps, files);
            QVERIFY2(store.prepare(kApps), qPrintable(store.lastError()));
        }
        r.after = QStringList{pinned} + maybe;
        // With no power cut, a save that returned true or a start leaves the
        // record it is to leave.
        if (action.kind == Action::Start || returned) {
            RealSettings reader(folder, kApps);
            QCOMPARE(readRecord(reader).text(), base.text());
        }
        r.ops = files.ops;
        recorded << r;
    }

    Disk disk(first);
    Tree links;
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        if (it->kind == Node::Link)
            links.insert(it.key(), it.value());
    Starts starts(root, layout.store, links);
    qsizetype trees = 0;
    auto check = [&](const QStringList& allowed, const QString& where) {
        const QList<Tree> left = disk.afterPowerCut();
        QVERIFY2(!left.isEmpty(), qPrintable(QString("%1 entry changes unflushed at %2: too many trees")
                                                 .arg(disk.unflushedChanges())
                                                 .arg(where)));
        for (const Tree& tree : left) {
            const QString record = starts.recordIn(tree);
            if (!allowed.contains(record))
                QFAIL(qPrintable(QStringLiteral("power cut %1, tree %2: read %3; may read %4")
                                     .arg(where, describe(tree), record, allowed.join(" or "))));
        }
        trees += left.size();
    };
    check({old}, "before the first action");
    for (qsizetype a = 0; a < recorded.size() && !QTest::currentTestFailed(); ++a) {
        const Recorded& r = recorded.at(a);
        if (r.ops.isEmpty())
            check(r.after, QString("after action %1 (no operation)").arg(a + 1));
        for (qsizetype k = 0; k < r.ops.size() && !QTest::currentTestFailed(); ++k) {
            disk.apply(r.ops.at(k));
            QVERIFY2(disk.fault.isEmpty(), qPrintable(disk.fault));
            check(k + 1 == r.ops.size() ? r.after : r.during,
                  QString("after operation %1 of %2 of action %3").arg(k + 1).arg(r.ops.size()).arg(a + 1));
        }
    }
    QVERIFY(trees > 0);
}

} // namespace

Q_DECLARE_METATYPE(Layout)
Q_DECLARE_METATYPE(Action)

namespace {

// The tables below: where a row starts, and what it does there.
void columns()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QList<Action>>("actions");
}
void row(const char* name, const Layout& layout, const QList<Action>& actions)
{
    QTest::newRow(name) << layout << actions;
}

} // namespace

class TestPowerCut : public QObject {
    Q_OBJECT
private slots:
    // One save, alone, on a record there is or into folders not made yet;
    // and saves that fail part way: what they leave is old or new too.
    void everyPointOfASave_data()
    {
        columns();
        using S = SaveStep;
        const Layout record = Layout::record();
        row("both files", record, {save(true)});
        row("one file", record, {save(false)});
        row("both files, second temporary fails", record, {failing(true, S::WriteTemporary, 2)});
        row("both files, commit flush fails", record, {failing(true, S::SyncCommit, 1)});
        row("both files, first rename fails", record, {failing(true, S::Rename, 1)});
        row("both files, second rename fails", record, {failing(true, S::Rename, 2)});
        row("both files, last folder flush fails", record, {failing(true, S::SyncFolder, 1)});
        row("both files, commit removal fails", record, {failing(true, S::RemoveCommit, 1)});
        row("one file, flush fails", record, {failing(false, S::SyncTemporary, 1)});
        row("one file, rename fails", record, {failing(false, S::Rename, 1)});
        row("one file, folder flush fails", record, {failing(false, S::SyncFolder, 1)});
        // The first save, with no store's folder nor the folder above it.
        row("both files, first save, no folders", Layout::none(), {save(true)});
        row("one file, first save, no folders", Layout::none(), {save(false)});
        // The store's folder is a link to a folder elsewhere.
        row("both files, folder a link", record.folderLinkedTo("elsewhere"), {save(true)});
        // A record kept as links into other folders is saved where they lead.
        row("both files, linked into one other folder", record.recordLinkedInto("elsewhere", "elsewhere"),
            {save(true)});
        row("both files, linked into two other folders", record.recordLinkedInto("one", "two"), {save(true)});
        row("one file, linked into another folder", record.recordLinkedInto("one", "two"), {save(false)});
        row("both files linked into two folders, second rename fails", record.recordLinkedInto("one", "two"),
            {failing(true, S::Rename, 2)});
    }
    void everyPointOfASave()
    {
        QFETCH(Layout, layout);
        QFETCH(QList<Action>, actions);
        checkEveryPowerCut(layout, actions);
    }

    // Two saves in a row: the second must never bring back what the first
    // replaced, nor leave anything of the two mixed, whatever the first
    // left behind (its commit file's removal, flushed by nothing yet).
    void everyPointOfTwoSaves_data()
    {
        columns();
        using S = SaveStep;
        const Layout record = Layout::record();
        row("both files, then both files", record, {save(true), save(true)});
        row("both files, then one file", record, {save(true), save(false)});
        row("one file, then both files", record, {save(false), save(true)});
        row("one file, then one file", record, {save(false), save(false)});
        // A save that could not complete, completed by the next one.
        row("both files whose second rename fails, then both files", record,
            {failing(true, S::Rename, 2), save(true)});
        row("both files whose last folder flush fails, then one file", record,
            {failing(true, S::SyncFolder, 1), save(false)});
        row("one file whose folder flush fails, then both files", record,
            {failing(false, S::SyncFolder, 1), save(true)});
        row("first save, no folders, then one file", Layout::none(), {save(true), save(false)});
        row("linked into two folders, both files, then both files", record.recordLinkedInto("one", "two"),
            {save(true), save(true)});
        row("linked into two folders, last folder flush fails, then one file", record.recordLinkedInto("one", "two"),
            {failing(true, S::SyncFolder, 1), save(false)});
    }
    void everyPointOfTwoSaves()
    {
        QFETCH(Layout, layout);
        QFETCH(QList<Action>, actions);
        checkEveryPowerCut(layout, actions);
    }

    // A save cut off by a kill, left for the next start to complete (or
    // undo), followed by the next save: once the commit file is on the disk
    // every power cut leaves the new record.
    void everyPointOfTheStartsCompletion_data()
    {
        columns();
        using S = SaveStep;
        const Layout record = Layout::record();
        row("cut off before its commit, then one file", record,
            {killed(true, S::WriteCommit, 1), start(), save(false)});
        row("none renamed, then one file", record, {killed(true, S::Rename, 1), start(), save(false)});
        row("one renamed, then both files", record, {killed(true, S::Rename, 2), start(), save(true)});
        row("both renamed, then one file", record, {killed(true, S::SyncFolder, 1), start(), save(false)});
        row("linked into two folders, one renamed, then both files", record.recordLinkedInto("one", "two"),
            {killed(true, S::Rename, 2), start(), save(true)});
        row("one file cut off before its rename, then both files", record,
            {killed(false, S::Rename, 1), start(), save(true)});
    }
    void everyPointOfTheStartsCompletion()
    {
        QFETCH(Layout, layout);
        QFETCH(QList<Action>, actions);
        checkEveryPowerCut(layout, actions);
    }
};

SLOTS_TEST_MAIN(TestPowerCut)
#include "test_powercut.moc"
