/*
 * Implements StoreFiles on the real file system through POSIX calls. Each method turns its path
 * into the local file-name encoding, makes one system call (or a short retry loop), and answers 0
 * or the errno it left. write, keepAttributes and sync take the handle that create() returned, so
 * they must come before close(). SystemFiles keeps no state, and system() hands out one shared
 * instance.
 */
#include "platform/storefiles.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// QFile::encodeName gives the local 8-bit form the POSIX calls expect. Each caller uses
// constData() within the same full expression or on a kept array, so the bytes outlive the call.
QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

class SystemFiles : public StoreFiles {
public:
    int status(const QString& path, bool followLink, struct stat& st) override
    {
        const QByteArray name = encoded(path);
        // errno is read straight after the failing call, before anything else can overwrite it.
        return (followLink ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) == 0 ? 0 : errno;
    }

    int read(const QString& path, bool followLink, QByteArray& text) override
    {
        text.clear();
        // O_NONBLOCK keeps the open of a named pipe from waiting for a writer. O_NOFOLLOW makes
        // the open fail when the last name in the path is a symbolic link.
        const int fd = ::open(encoded(path).constData(),
                              O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW));
        if (fd < 0)
            return errno;
        struct stat st {};
        int code = ::fstat(fd, &st) == 0 ? 0 : errno;
        // The type is tested on the open handle, so it is the object actually read. A folder
        // answers EISDIR, and a pipe or device answers EINVAL; in either case the loop below never
        // runs.
        if (code == 0 && !S_ISREG(st.st_mode))
            code = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        char buffer[16384];
        // Reads until read() returns 0 at the end of the file, and a read cut short by a signal
        // (EINTR) is simply repeated. On an error, text keeps what was already read, but the error
        // code is returned.
        while (code == 0) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                code = errno;
            if (n <= 0)
                break;
            text.append(buffer, n);
        }
        ::close(fd);
        return code;
    }

    int writable(const QString& path) override
    {
        return ::access(encoded(path).constData(), W_OK) == 0 ? 0 : errno;
    }

    int resolve(const QString& path, QString& resolved) override
    {
        resolved.clear();
        // With a null buffer, realpath allocates the result with malloc. It is copied into
        // resolved and freed. On failure resolved stays empty.
        char* full = ::realpath(encoded(path).constData(), nullptr);
        if (!full)
            return errno;
        resolved = QFile::decodeName(full);
        ::free(full);
        return 0;
    }

    int makeFolder(const QString& dir) override
    {
        // The mode 0777 is reduced by the process umask. A folder that already exists answers
        // EEXIST.
        return ::mkdir(encoded(dir).constData(), 0777) == 0 ? 0 : errno;
    }

    int create(const QString& path, int& fd) override
    {
        // O_EXCL fails with EEXIST when the name exists, even as a dangling link. The mode 0666 is
        // reduced by the umask, and fd is -1 on failure.
        fd = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        return fd >= 0 ? 0 : errno;
    }

    int write(int fd, const QByteArray& text) override
    {
        const char* p = text.constData();
        qsizetype left = text.size();
        // A write may take fewer bytes than asked. For example, with 10000 bytes, a first write of
        // 4096 advances p by 4096 and leaves 5904. A write of zero bytes is reported as ENOSPC, so
        // the loop cannot spin.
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

    int keepAttributes(int fd, const QString& replaced) override
    {
        struct stat old {};
        // stat follows links, so the attributes come from the file the name reaches. A missing
        // file, as on a first save, is not an error, and the new file keeps its creation mode and
        // time.
        if (::stat(encoded(replaced).constData(), &old) != 0)
            return errno == ENOENT ? 0 : errno;
        // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits.
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            return errno;
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        // Example: the old file's time is 1000.500 s and the clock reads 1000.200 s. The result is
        // max(1000200, 1000501) = 1000501 ms, so the new time is still later.
        const qint64 ms = std::max(qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000,
                                   qint64(old.st_mtim.tv_sec) * 1000 + old.st_mtim.tv_nsec / 1000000 + 1);
        timespec times[2];
        times[0].tv_sec = 0;
        // UTIME_OMIT leaves the access time as it is; only the modification time is set.
        times[0].tv_nsec = UTIME_OMIT;
        // Example: 1000501 ms splits into 1000 s and 501000000 ns.
        times[1].tv_sec = time_t(ms / 1000);
        times[1].tv_nsec = long(ms % 1000) * 1000000;
        return ::futimens(fd, times) == 0 ? 0 : errno;
    }

    int sync(int fd) override { return ::fsync(fd) == 0 ? 0 : errno; }

    // EINTR counts as closed and is not retried. A retried close could hit a descriptor number
    // that was reused in the meantime.
    int close(int fd) override { return ::close(fd) == 0 || errno == EINTR ? 0 : errno; }

    int rename(const QString& from, const QString& to) override
    {
        // When the target already exists, rename replaces it in one step.
        return ::rename(encoded(from).constData(), encoded(to).constData()) == 0 ? 0 : errno;
    }

    int remove(const QString& path) override { return ::unlink(encoded(path).constData()) == 0 ? 0 : errno; }

    int syncFolder(const QString& dir) override
    {
        // O_DIRECTORY makes the open fail unless the name is a folder.
        const int fd = ::open(encoded(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        // A file system whose folders cannot be flushed (EINVAL) keeps its
        // entries without it.
        const int code = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
        ::close(fd);
        return code;
    }
};

} // namespace

StoreFiles& StoreFiles::system()
{
    // The function-local static is made on the first call, its initialization is thread-safe, and
    // it lives until the program ends.
    static SystemFiles files;
    return files;
}

} // namespace platform
