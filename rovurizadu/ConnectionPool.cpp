/*
 * Keeps idle SQLite connections for reuse. IdentityOf takes a stat snapshot of a file. The pool is
 * a mutex-guarded deque: Put appends at the back and trims from the front, so the front always
 * holds the connection kept longest. Take walks only the calling thread's entries, closing any
 * whose file changed, and removes the first entry for the path asked for.
 */
#include "rovurizadu/ConnectionPool.h"

#include <QFile>
#include <QSqlDatabase>

#include <sys/stat.h>

#include <utility>

namespace rovurizadu {

FileIdentity IdentityOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    // Seconds and nanoseconds join into one count: 5 s and 200 ns give 5000000200, so Unchanged
    // fails on a change to either one, or to the size.
    return {true, static_cast<unsigned long long>(info.st_dev),
            static_cast<unsigned long long>(info.st_ino), static_cast<long long>(info.st_size),
            static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
}

void CloseConnection(const QString& name) {
    {
        // The handle lives in its own scope so it is gone before removeDatabase, which Qt wants
        // called with no handle to the connection left.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

std::atomic<ConnectionPool*> ConnectionPool::s_existing{nullptr};

ConnectionPool& ConnectionPool::Instance() {
    static ConnectionPool pool;
    return pool;
}

ConnectionPool::ConnectionPool() {
    s_existing = this;
}

ConnectionPool::~ConnectionPool() {
    s_existing = nullptr;
    CloseAll();
}

QString ConnectionPool::Take(const QString& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::thread::id self = std::this_thread::get_id();
    QString found;
    for (auto it = m_idle.begin(); it != m_idle.end();) {
        // Other threads' entries are skipped whether stale or not.
        if (it->thread != self) {
            ++it;
            continue;
        }
        if (!IdentityOf(it->path).Unchanged(it->file)) {
            CloseConnection(it->name);
            it = m_idle.erase(it);
        } else if (found.isEmpty() && it->path == path) {
            found = it->name;
            it = m_idle.erase(it);
        } else {
            ++it;
        }
    }
    return found;
}

void ConnectionPool::Put(IdleConnection connection) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_idle.push_back(std::move(connection));
    // With kMaxIdle at 4, a fifth Put closes the front entry, the oldest kept.
    while (m_idle.size() > kMaxIdle) {
        CloseConnection(m_idle.front().name);
        m_idle.pop_front();
    }
}

void ConnectionPool::CloseAll() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const IdleConnection& connection : m_idle) CloseConnection(connection.name);
    m_idle.clear();
}

int ConnectionPool::Count() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_idle.size());
}

}  // namespace rovurizadu
