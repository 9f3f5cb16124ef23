#pragma once
// One running copy of the game per settings store: an exclusive lock on a
// small file in the store's folder, held for as long as the game runs. The
// kernel drops the lock when the process ends in any way (a crash or a kill
// included), so a lock file left behind never blocks the next start.
#include <QString>

namespace platform {

class StoreLock {
public:
    enum class Claim {
        Taken,           // this copy holds the lock now
        HeldElsewhere,   // another running copy holds it
        Unavailable,     // no lock can be had (see reason())
    };

    // path: the lock file; its folder is made when missing.
    explicit StoreLock(QString path);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // Takes the lock without waiting. Taking it again while held is Taken.
    // The lock file is opened for writing, made when missing; a file that
    // may only be read (a read-only file or file system) is opened for
    // reading, which locks as well. Anything else that is not a lockable
    // file (a directory, a symlink into a missing folder, a folder without
    // rights) is Unavailable.
    Claim claim();
    // Why the last claim was Unavailable, as the system words it ("Is a
    // directory"); empty otherwise.
    const QString& reason() const { return reason_; }
    // Gives the lock up (also done by the destructor).
    void release();
    bool held() const { return fd_ >= 0; }
    const QString& path() const { return path_; }

private:
    QString path_;
    QString reason_;
    int fd_ = -1;
};

} // namespace platform
