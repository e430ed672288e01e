// ConnectionPool: private to ROVuriZadu. DBControl.cpp is its only user; the
// header is installed with the folder's headers but is no part of the
// component's interface.
//
// The identity of a store file, and the connections that closed components
// keep open for the next component that opens the same file.
//
//   a connection is kept when its component closes       it is taken back by an open
//   - on an ordinary store (an import connection, which   - of the same path
//     is read-only, is always closed)                     - on the thread that opened it
//   - with no transaction open (one begun by              - while the path still names the
//     doTransaction is rolled back first, as at every       file the connection has open: a
//     close)                                                file deleted or replaced since
//   - having run only the statements DBControl::note()      gets a new connection
//     admits (nothing that changes the connection's
//     own state)
//   - without its QSqlDatabase or a query object having
//     been handed out
//
// A connection that wrote is checkpointed (PASSIVE) as it is kept, so the
// store file holds the committed rows as a close leaves it. At most
// kMaxIdle are kept, the oldest closed first; the rest close at process exit.
#pragma once

#include <QString>

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

namespace rovurizadu {

// Which file a path names, and the state it was last seen in: a kept
// connection is reused only while its file is the same file, unchanged since
// it was kept (another program that rewrote the file would otherwise go
// unseen by the connection's cache).
struct FileIdentity {
    bool found = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedNs = 0;

    bool SameFile(const FileIdentity& other) const {
        return found && other.found && device == other.device && inode == other.inode;
    }
    bool Unchanged(const FileIdentity& other) const {
        return SameFile(other) && size == other.size && modifiedNs == other.modifiedNs;
    }
};

// The regular file `path` names now: device, inode, size and modification
// time; found is false when the path names no regular file.
FileIdentity IdentityOf(const QString& path);

// Closes the Qt connection `name` and removes it from Qt's registry.
void CloseConnection(const QString& name);

struct IdleConnection {
    QString path;
    QString name;
    FileIdentity file;
    std::thread::id thread;
};

class ConnectionPool {
public:
    static constexpr std::size_t kMaxIdle = 4;

    // The pool is made by the first Put, after Qt's connection registry
    // exists, so it is destroyed (closing what it keeps) before the registry.
    static ConnectionPool& Instance();
    // The pool when it has been made and not yet destroyed; otherwise null.
    static ConnectionPool* Existing() { return s_existing.load(); }

    ConnectionPool();
    ~ConnectionPool();

    // The name of a kept connection to the file at `path`, removed from the
    // pool; empty when there is none. Connections of this thread whose file
    // has gone are closed on the way.
    QString Take(const QString& path);
    // Keeps `connection`, closing the oldest kept ones beyond kMaxIdle.
    void Put(IdleConnection connection);
    void CloseAll();
    int Count();

private:
    static std::atomic<ConnectionPool*> s_existing;
    std::mutex m_mutex;
    std::deque<IdleConnection> m_idle;
};

}  // namespace rovurizadu
