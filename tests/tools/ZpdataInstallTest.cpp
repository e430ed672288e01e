// `cmake --install` to a prefix of its own gives a zpdata that runs there with
// nothing set up: no LD_LIBRARY_PATH, no environment at all.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

TEST(ZpdataInstallTest, InstalledToolFindsItsLibrariesWithoutAnyEnvironment) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(ZPDATAMGR_CMAKE),
                  {"--install", ZPDATAMGR_BUILD_DIR, "--prefix", prefix.path()});
    ASSERT_TRUE(install.waitForFinished(300000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    const QString tool = prefix.path() + "/bin/zpdata";
    ASSERT_TRUE(QFileInfo(tool).isExecutable());

    QProcess run;
    // One harmless variable: an environment of its own, nothing inherited.
    QProcessEnvironment bare;
    bare.insert("ZPDATA_INSTALL_TEST", "1");
    run.setProcessEnvironment(bare);
    run.start(tool, {"--version"});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()),
              QStringLiteral("zpdata %1\n").arg(ZPDATAMGR_VERSION));
}

}  // namespace
