/*
 * Takes an exclusive flock on the lock file next to the store and holds it for the StoreLock's
 * lifetime. It first tries without blocking, so it can report that it is waiting, and then blocks.
 * Any other error closes the descriptor and throws.
 */
#include "StoreLock.h"

#include <QFile>

#include <ZPDataMgr.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "Cli.h"

namespace zpdata {

namespace {
// Retries on EINTR, so a signal that arrives while waiting does not end the wait as a failure.
int Lock(int fd, int operation) {
    int result;
    do {
        result = flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}
}  // namespace

QString StoreLock::Path() {
    return PimsDBManager::StorePath() + QStringLiteral(".lock");
}

StoreLock::StoreLock() {
    const QString path = Path();
    // O_CREAT makes the first process create the file, and O_CLOEXEC keeps child processes from
    // inheriting the lock.
    m_fd = open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        throw Failure(QStringLiteral("cannot open the lock file %1: %2")
                          .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    if (Lock(m_fd, LOCK_EX | LOCK_NB) == 0)
        return;
    if (errno == EWOULDBLOCK) {
        PrintErr(QStringLiteral("waiting for another zpdata process on this store\n"));
        if (Lock(m_fd, LOCK_EX) == 0)
            return;
    }
    // Errno is saved before close, which may overwrite it.
    const int error = errno;
    close(m_fd);
    throw Failure(QStringLiteral("cannot lock %1: %2")
                      .arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

StoreLock::~StoreLock() {
    // Closing the file releases the lock.
    close(m_fd);
}

}  // namespace zpdata
