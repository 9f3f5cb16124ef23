#pragma once
// The file operations of the settings store, one call each: every change the
// store makes to the disk (a file made, written, flushed, closed, renamed or
// removed, the folder flushed) and every look it takes at a file goes
// through here. Tests put a recorder in between to see the operations a save
// really makes and to replay what a power cut at any point would leave.
//
// Every call answers 0 or the system's error number.
#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace platform {

class StoreFiles {
public:
    virtual ~StoreFiles() = default;

    // What has the name: lstat (links not followed) or stat.
    virtual int status(const QString& path, bool followLink, struct stat& st) = 0;
    // The whole text of a regular file, read without blocking on a named
    // pipe; a link is followed only when `followLink`. Anything but a
    // regular file answers EINVAL (a folder EISDIR).
    virtual int read(const QString& path, bool followLink, QByteArray& text) = 0;
    // Whether the file may be written by this user (access W_OK).
    virtual int writable(const QString& path) = 0;
    // The path with every link in it followed, "." and ".." resolved
    // (realpath): the file a name reaches. Fails (ENOENT, ELOOP, ...) when
    // the path or a link on its way leads nowhere.
    virtual int resolve(const QString& path, QString& resolved) = 0;
    // Makes one folder (mkdir); the folder above it must exist.
    virtual int makeFolder(const QString& dir) = 0;

    // Makes a new file for writing: it must not exist yet and the name must
    // not be a link (O_CREAT | O_EXCL | O_NOFOLLOW). `fd` is its handle.
    virtual int create(const QString& path, int& fd) = 0;
    // Writes the whole text at the file's end.
    virtual int write(int fd, const QByteArray& text) = 0;
    // Gives the new file the permissions of the file it is to replace, and a
    // modification time later than that file's, to the millisecond (the
    // file's readers tell a changed file by its size and time). Nothing is
    // done when there is no such file.
    virtual int keepAttributes(int fd, const QString& replaced) = 0;
    // Flushes the file's data to the disk.
    virtual int sync(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int rename(const QString& from, const QString& to) = 0;
    // Removes the name (unlink; a link itself, never what it points to).
    virtual int remove(const QString& path) = 0;
    // Flushes the folder's entries (made, renamed, removed) to the disk.
    virtual int syncFolder(const QString& dir) = 0;

    // The real file system, for the whole program.
    static StoreFiles& system();
};

} // namespace platform
