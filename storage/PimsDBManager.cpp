#include "storage/PimsDBManager.h"

#include <QFile>

#include "platform/AfxCore.h"
#include "platform/WinApi.h"
#include "rovurizadu/DBControl.h"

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

PimsDBManager::PimsDBManager() : m_pDBControl(new DBControl) { Open(); }

PimsDBManager::PimsDBManager(QString path, QString connectionName)
    : m_pDBControl(nullptr), m_strPath(std::move(path)) {
    m_pDBControl = new DBControl;
    OpenNamed(connectionName);
}

PimsDBManager::~PimsDBManager() {
    Close();
    delete m_pDBControl;
}

bool PimsDBManager::Open() {
    // Without a known folder there is no place for the store: fail rather than
    // put it at the root of the file system.
    const QString storePath = StorePath();
    if (storePath.isEmpty()) return false;
    if (!m_pDBControl->openDB(storePath, QString())) return false;
    if (s_bTablesCreated) return true;
    return RunSchemaScript(SchemaScriptPath());
}

bool PimsDBManager::OpenNamed(const QString& connectionName) {
    return m_pDBControl->openDB(m_strPath, connectionName);
}

void PimsDBManager::Close() { m_pDBControl->closeDB(); }

// The script is UTF-8 with a byte-order mark, which is skipped unread. Each
// statement is everything after the previous ';' up to and including its own
// ';', taken one character per byte; a ';' inside a literal or a comment ends
// the statement there too. Text after the last ';' is not a statement.
bool PimsDBManager::RunSchemaScript(const QString& scriptPath) {
    QFile script(scriptPath);
    if (!script.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = script.readAll();
    qsizetype start = 3;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf(';', start);
        if (end < 0) break;
        const QString statement = QString::fromLatin1(bytes.constData() + start, end - start + 1);
        if (!m_pDBControl->execQuery(statement)) return false;
        start = end + 1;
    }
    s_bTablesCreated = true;
    return true;
}
