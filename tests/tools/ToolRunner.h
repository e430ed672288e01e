// Runs the zpdata tool as a process, as a user or a script would, against the
// test's private application-data folder.
#pragma once

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>

#include "support/TestStore.h"

struct ToolRun {
    int status = -1;
    QString out;
    QString err;
    QJsonArray Json() const { return QJsonDocument::fromJson(out.toUtf8()).array(); }
};

class ZpdataTest : public StoreTest {
protected:
    // The test's own environment with the private application-data folder.
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", AppDataDir());
        return env;
    }
    // The same in a given time zone.
    QProcessEnvironment EnvironmentInZone(const QString& zone) const {
        QProcessEnvironment env = Environment();
        env.insert("TZ", zone);
        return env;
    }
    ToolRun Zpdata(const QStringList& args) const { return Zpdata(args, Environment()); }
    ToolRun Zpdata(const QStringList& args, const QProcessEnvironment& env) const {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ZPDATA_EXECUTABLE), args);
        EXPECT_TRUE(process.waitForFinished(300000)) << args.join(' ').toStdString();
        return Finished(process);
    }
    static ToolRun Finished(QProcess& process) {
        ToolRun run;
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }
    // The line of a table printout that contains `text`; empty when none does.
    static QString LineWith(const QString& table, const QString& text) {
        for (const QString& line : table.split('\n')) {
            if (line.contains(text))
                return line;
        }
        return QString();
    }
};
