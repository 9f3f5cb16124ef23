#include "platform/storelock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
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
    if (path_.isEmpty())
        return Claim::Unavailable;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // Closed on exec: a program started from the game (the web browser)
    // never inherits the lock.
    const QByteArray name = QFile::encodeName(path_);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Claim::Unavailable;
    int r;
    do
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Claim::HeldElsewhere : Claim::Unavailable;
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
