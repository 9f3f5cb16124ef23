/*
 * Implements the single-instance lock. claim() makes the lock file's folder, opens the file
 * (read-only when writing is refused), checks that it is a regular file, and asks flock for an
 * exclusive lock without waiting. The open descriptor kept in fd_ is the lock itself. release()
 * and the destructor unlock and close it, and fd_ == -1 means the lock is not held.
 */
#include "platform/storelock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

StoreLock::StoreLock(QString path)
    : path_(std::move(path))
{
}

StoreLock::~StoreLock()
{
    release();
}

StoreLock::Claim StoreLock::claim()
{
    if (fd_ >= 0)
        return Claim::Taken;
    reason_.clear();
    if (path_.isEmpty()) {
        reason_ = QStringLiteral("no settings folder");
        return Claim::Unavailable;
    }
    // The mkpath result is not checked; a failure shows up as the open error below.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // Closed on exec: a program started from the game (the web browser)
    // never inherits the lock.
    const QByteArray name = QFile::encodeName(path_);
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A lock file that may only be read still takes a lock.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        const int writeError = errno;
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        // When the read-only open fails only because the file does not exist, it could not be
        // created either, so the earlier error (such as EACCES) is reported rather than ENOENT.
        if (fd < 0)
            errno = errno == ENOENT ? writeError : errno;
    }
    if (fd < 0) {
        reason_ = QString::fromLocal8Bit(std::strerror(errno));
        return Claim::Unavailable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason_ = S_ISDIR(st.st_mode) ? QString::fromLocal8Bit(std::strerror(EISDIR))
                                      : QStringLiteral("Not a regular file");
        ::close(fd);
        return Claim::Unavailable;
    }
    int r;
    // The lock is retried only when a signal interrupts it.
    do
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        const int code = errno;
        ::close(fd);
        // EWOULDBLOCK means another process holds the lock; reason_ stays empty in that case.
        if (code == EWOULDBLOCK)
            return Claim::HeldElsewhere;
        reason_ = QString::fromLocal8Bit(std::strerror(code));
        return Claim::Unavailable;
    }
    fd_ = fd;
    return Claim::Taken;
}

void StoreLock::release()
{
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

} // namespace platform
