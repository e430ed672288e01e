// What zpdata creates is its user's alone, whatever the umask, and `info`
// says when an existing store can be read or changed by other users.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/stat.h>

#include <ZPDataMgr.h>

#include "support/TestStore.h"

namespace {

// Permission bits only. A failed stat gives -1, which compares unequal to any expected mode, so a
// missing path fails the check.
int Mode(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : -1;
}

// Runs zpdata on `dataHome` under `mask`; its standard error.
QString Zpdata(const QStringList& args, const QString& dataHome, mode_t mask, int& status) {
    // The umask must be set in this process before start because the child takes it over when it
    // is created.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    process.setProcessEnvironment(env);
    const mode_t previous = ::umask(mask);  // inherited by the child
    process.start(QStringLiteral(ZPDATA_EXECUTABLE), args);
    ::umask(previous);
    EXPECT_TRUE(process.waitForFinished(60000));
    // The exit code goes out through status, and a crash gives -1.
    status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardError());
}

class PrivateStoreTest : public StoreTest {};

// Under mask 0 a file created with default permissions would be open to everyone, so getting 0700
// and 0600 under both masks shows that zpdata sets the modes itself.
TEST_F(PrivateStoreTest, InitCreatesFoldersAndFilesForItsUserOnly) {
    for (const mode_t mask : {mode_t(0), mode_t(022)}) {
        SCOPED_TRACE(mask);
        // A separate data home per mask. arg prints the mask in decimal, so 022 yields "fresh18".
        const QString home = AppDataDir() + QStringLiteral("/fresh%1/share").arg(mask);
        int status = -1;
        const QString err = Zpdata({QStringLiteral("init")}, home, mask, status);
        ASSERT_EQ(status, 0) << err.toStdString();
        EXPECT_EQ(Mode(home), 0700);
        EXPECT_EQ(Mode(home + QStringLiteral("/ZP")), 0700);
        EXPECT_EQ(Mode(home + QStringLiteral("/create_table.sql")), 0600);
        EXPECT_EQ(Mode(home + QStringLiteral("/ZP/DIDAZARE.db")), 0600);
        // info on the fresh store must print nothing at all to standard error.
        EXPECT_EQ(Zpdata({QStringLiteral("info")}, home, mask, status), QString())
            << "no warning about a private store";
    }
}

// Each case loosens the store's mode. info still exits 0 but names what others can do, with the
// mode in octal, and advises chmod 600.
TEST_F(PrivateStoreTest, InfoSaysWhenOthersCanReadOrChangeTheStore) {
    int status = -1;
    ASSERT_EQ(Zpdata({QStringLiteral("init")}, AppDataDir(), 022, status), QString());
    const QString store = StorePath();
    const struct {
        int mode;
        const char* says;
    } cases[] = {{0644, "can be read by other users (mode 0644)"},
                 {0620, "can be changed by other users (mode 0620)"},
                 {0666, "can be read and changed by other users (mode 0666)"}};
    for (const auto& c : cases) {
        ASSERT_EQ(::chmod(QFile::encodeName(store).constData(), static_cast<mode_t>(c.mode)), 0);
        const QString err = Zpdata({QStringLiteral("info")}, AppDataDir(), 022, status);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(err.contains(QString::fromLatin1(c.says))) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("chmod 600"))) << err.toStdString();
    }
}

// Unlike a loose store, a schema script others can write makes info fail with exit code 1, and the
// message names the script's path.
TEST_F(PrivateStoreTest, ASchemaScriptOthersCanChangeIsRefusedWithItsReason) {
    int status = -1;
    const QString script = AppDataDir() + QStringLiteral("/create_table.sql");
    ASSERT_EQ(::chmod(QFile::encodeName(script).constData(), 0666), 0);
    const QString err = Zpdata({QStringLiteral("info")}, AppDataDir(), 022, status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(err.contains(QStringLiteral("can be changed by other users"))) << err.toStdString();
    EXPECT_TRUE(err.contains(script)) << err.toStdString();
}

// A relative XDG_DATA_HOME would put the store wherever the command is run.
TEST_F(PrivateStoreTest, ARelativeDataHomeIsIgnored) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("relative"));
    env.insert(QStringLiteral("HOME"), AppDataDir());
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(AppDataDir());
    process.start(QStringLiteral(ZPDATA_EXECUTABLE), {QStringLiteral("init")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(AppDataDir() + QStringLiteral("/.local/share/ZP/DIDAZARE.db")));
    EXPECT_FALSE(QDir(AppDataDir() + QStringLiteral("/relative")).exists());
}

}  // namespace
