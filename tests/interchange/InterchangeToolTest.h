// What the interchange tests that run programs share: a program run as a
// process, and a fixture with a private store, HOME and XDG_CONFIG_HOME.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <ZPDataMgr.h>

#include "support/TestStore.h"

namespace interchange_test {

// The result of one program run: the exit code, or -1 if the program could not start, did not exit
// normally, or timed out. Also holds the decoded standard output and standard error.
struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

// Starts the program with the given environment, sends it the input if there is any, and waits up
// to five minutes for it to finish.
inline ProgramRun RunProgram(const QString& program, const QStringList& args,
                             const QProcessEnvironment& env, const QByteArray& input = {}) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    ProgramRun run;
    // If the program does not start within 30 seconds, the status stays -1 and the message goes to
    // err; there is no test failure here.
    if (!process.waitForStarted(30000)) {
        run.err = QStringLiteral("cannot start %1 (is it installed? scripts/setup.sh installs it)")
                      .arg(program);
        return run;
    }
    if (!input.isEmpty())
        process.write(input);
    // The write channel is closed even when there is no input, so a program that reads standard
    // input sees its end rather than waiting.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(300000)) << program.toStdString();
    // A crash maps to -1, so it can never pass as exit code 0.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

class InterchangeToolTest : public StoreTest {
public:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_TRUE(m_files.isValid());
    }
    // Takes the system environment and points XDG_DATA_HOME at the store fixture's data directory,
    // and HOME and XDG_CONFIG_HOME into the temporary directory.
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", AppDataDir());
        env.insert("HOME", m_files.path());
        env.insert("XDG_CONFIG_HOME", m_files.filePath("config"));
        return env;
    }
    ProgramRun Zpdata(const QStringList& args) const {
        return RunProgram(QStringLiteral(ZPDATA_EXECUTABLE), args, Environment());
    }
    QString File(const QString& name) const { return m_files.filePath(name); }
    // Creates or truncates a file in the temporary directory and returns its path. A failed open
    // is reported as a test failure, and the path is still returned.
    QString Write(const QString& name, const QByteArray& data) const {
        QFile file(File(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return file.fileName();
    }
    // The contact listing of a profile without what differs between two
    // copies of the same records.
    QJsonArray Listing(int profile) const {
        return StampFreeListing({"contacts", "--profile", QString::number(profile), "--json"});
    }
    // A JSON listing with what differs between two copies of the same
    // records taken out: ids and stamps.
    QJsonArray StampFreeListing(const QStringList& args) const {
        const ProgramRun run = Zpdata(args);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        // If the output is not a JSON array, this yields an empty array, so a failed listing
        // compares as empty.
        QJsonArray listing = QJsonDocument::fromJson(run.out.toUtf8()).array();
        // Each entry is rebuilt without the four stamp fields and written back through the
        // reference.
        for (QJsonValueRef entry : listing) {
            QJsonObject o = entry.toObject();
            for (const char* stamp : {"id", "created_time", "modified_time", "xmodified_time"})
                o.remove(stamp);
            entry = o;
        }
        return listing;
    }
    // The raw output, with the exit status not checked.
    QByteArray FullListing(int profile) const {
        return Zpdata({"contacts", "--profile", QString::number(profile), "--json", "--all"})
            .out.toUtf8();
    }
    // A failed demo run stops only this helper, not the calling test, so callers may need to check
    // HasFatalFailure themselves.
    void Demo() const {
        const ProgramRun demo = Zpdata({"demo", "--profile", "1"});
        ASSERT_EQ(demo.status, 0) << demo.err.toStdString();
    }

    // The temporary directory is removed with the fixture; SetUp refuses to go on if it could not
    // be created.
    QTemporaryDir m_files;
};

}  // namespace interchange_test
