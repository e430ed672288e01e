// An exclusive advisory lock on a file beside the store ("DIDAZARE.db.lock",
// mode 0600), held while the object lives. zpdata processes that take it run
// what they guard one after the other, whatever the library's own
// per-record transactions do in between.
#pragma once

#include <QString>

namespace zpdata {

class StoreLock {
public:
    // Blocks until the lock is free (saying so on stderr when it has to
    // wait); Failure when the lock file cannot be opened.
    StoreLock();
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    static QString Path();

private:
    int m_fd = -1;
};

}  // namespace zpdata
