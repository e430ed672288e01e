// Feeds arbitrary bytes to the schema-script reader as the script of a fresh
// store: whatever the script holds, opening the store must not crash.
#include <ZPDataMgr.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    static const bool ready = [] {
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        return dir.isValid();
    }();
    if (!ready) return 0;
    QFile::remove(dir.path() + "/ZP/DIDAZARE.db");
    QFile::remove(dir.path() + "/ZP/DIDAZARE.db-wal");
    QFile::remove(dir.path() + "/ZP/DIDAZARE.db-shm");
    QFile script(dir.path() + "/create_table.sql");
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    script.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    script.close();
    PimsDBManager::s_bTablesCreated = false;
    PimsDBManager manager;
    return 0;
}
