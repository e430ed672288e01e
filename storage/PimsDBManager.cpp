#include "storage/PimsDBManager.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/AfxCore.h"
#include "platform/PrivateFiles.h"
#include "platform/WinApi.h"
#include "rovurizadu/DBControl.h"
#include "storage/Migrations.h"

bool PimsDBManager::s_bTablesCreated = false;

namespace {
// The local application-data folder as the shell reports it; empty on failure.
QString AppDataFolder() {
    WCHAR buffer[1024] = {};
    SHGetSpecialFolderPathW(AfxGetMainWnd(), buffer, CSIDL_LOCAL_APPDATA, FALSE);
    return CString(buffer).ToQString();
}
}  // namespace

QString PimsDBManager::StorePath() {
    const QString folder = AppDataFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/ZP/DIDAZARE.db");
}

QString PimsDBManager::SchemaScriptPath() {
    const QString folder = AppDataFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/create_table.sql");
}

PimsDBManager::PimsDBManager() : m_pDBControl(new DBControl) {
    Open();
}

PimsDBManager::PimsDBManager(QString path, QString connectionName)
    : m_pDBControl(nullptr), m_strPath(std::move(path)) {
    m_pDBControl = new DBControl;
    OpenNamed(connectionName);
}

PimsDBManager::~PimsDBManager() {
    Close();
    delete m_pDBControl;
}

namespace {

// An exclusive lock on a folder, held while the store in it is created.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (m_fd < 0)
            return;
        int result;
        do {
            result = ::flock(m_fd, LOCK_EX);
        } while (result != 0 && errno == EINTR);
        m_held = result == 0;
    }
    ~FolderLock() {
        if (m_fd >= 0)
            ::close(m_fd);  // lets go of the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return m_held; }

private:
    int m_fd;
    bool m_held = false;
};

}  // namespace

// Once the schema is in place in this process, a store that exists and is
// not empty is simply opened. Otherwise the store is opened, or created, and
// its schema prepared under an exclusive lock on its folder: a second process
// that finds the file missing, still empty or not yet prepared waits for the
// lock and then finds the store finished (SQLite's own locks alone let a
// process read a store another is still creating). An empty file found while
// holding the lock was left by a process killed while it created the store
// (nothing was written to it) and is created afresh.
bool PimsDBManager::Open() {
    m_lastError.clear();
    // Without a known folder there is no place for the store: fail rather than
    // put it at the root of the file system.
    const QString storePath = StorePath();
    if (storePath.isEmpty())
        return false;
    const QFileInfo store(storePath);
    if (s_bTablesCreated && store.exists() && store.size() > 0)
        return m_pDBControl->openDB(storePath, QString());
    if (!private_files::MakeFolders(store.absolutePath())) {
        m_lastError = QStringLiteral("cannot create the folder %1").arg(store.absolutePath());
        return false;
    }
    const FolderLock lock(store.absolutePath());
    if (!lock.held()) {
        m_lastError = QStringLiteral("cannot lock the folder %1").arg(store.absolutePath());
        return false;
    }
    const QFileInfo now(storePath);
    if (now.isFile() && now.size() == 0)
        QFile::remove(storePath);
    if (!m_pDBControl->openDB(storePath, QString()))
        return false;
    return PrepareSchema();
}

// A store of a newer layout than this library knows is closed again before
// anything runs on it. Any other store gets the schema script's tables and
// then the library's upgrade steps; the process-wide flag stays set only when
// both went through.
bool PimsDBManager::PrepareSchema() {
    DBControl& db = *m_pDBControl;
    const int version = migrations::StoredVersion(db);
    if (version > migrations::CurrentVersion()) {
        m_lastError = migrations::NewerVersionMessage(version);
        db.closeDB();
        return false;
    }
    if (!RunSchemaScript(SchemaScriptPath()))
        return false;
    if (migrations::StoredVersion(db) == migrations::CurrentVersion())
        return true;
    // The version is written with a PRAGMA, after which a connection is not
    // kept for reuse: the upgrade runs on a connection of its own, and this
    // manager's stays fit to be handed on.
    DBControl upgrader;
    int from = 0;
    QString error;
    if (!upgrader.openDB(m_pDBControl->path(), QString()) ||
        !migrations::UpgradeToCurrent(upgrader, from, error)) {
        s_bTablesCreated = false;
        m_lastError = error.isEmpty() ? upgrader.lastError() : error;
        if (from > migrations::CurrentVersion())
            db.closeDB();
        return false;
    }
    m_upgradedFrom = from < migrations::CurrentVersion() ? from : -1;
    return true;
}

QString PimsDBManager::LastError() const {
    return m_lastError.isEmpty() ? m_pDBControl->lastError() : m_lastError;
}

bool PimsDBManager::OpenNamed(const QString& connectionName) {
    return m_pDBControl->openDB(m_strPath, connectionName);
}

void PimsDBManager::Close() {
    m_pDBControl->closeDB();
}

// The script is UTF-8 with a byte-order mark, which is skipped unread. Each
// statement is everything after the previous ';' up to and including its own
// ';', taken one character per byte; a ';' inside a literal or a comment ends
// the statement there too. Text after the last ';' is not a statement.
bool PimsDBManager::RunSchemaScript(const QString& scriptPath) {
    // Every statement of the script runs on the store: one that another user
    // can change is never run.
    if (private_files::WritableByOthers(scriptPath)) {
        m_lastError = QStringLiteral(
                          "the schema script %1 can be changed by other users; it is "
                          "not run (chmod go-w, owned by you)")
                          .arg(scriptPath);
        return false;
    }
    QFile script(scriptPath);
    if (!script.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("cannot read the schema script %1: %2")
                          .arg(scriptPath, script.errorString());
        return false;
    }
    const QByteArray bytes = script.readAll();
    qsizetype start = 3;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf(';', start);
        if (end < 0)
            break;
        const QString statement = QString::fromLatin1(bytes.constData() + start, end - start + 1);
        if (!m_pDBControl->execQuery(statement)) {
            m_lastError = QStringLiteral("the schema script %1 did not run through: %2")
                              .arg(scriptPath, m_pDBControl->lastError());
            return false;
        }
        start = end + 1;
    }
    s_bTablesCreated = true;
    return true;
}
