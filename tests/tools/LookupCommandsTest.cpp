// zpdata lookup, duplicates and merge run as processes on a demo store, with
// a duplicate written by another program.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <ZPDataMgr.h>

#include "support/TestStore.h"

namespace {

// status stays -1 unless the process exited normally.
struct ToolResult {
    int status = -1;
    QString out;
    QString err;
};

class LookupCommands : public StoreTest {
protected:
    // Fills profile 3 with the demo, records the id of its second contact, and then writes Ivan
    // Petrov with raw SQL. Ivan Petrov has the same number in national form and the same e-mail in
    // different case, so the tools must recognise him as a duplicate that another program wrote.
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_EQ(Zpdata({"demo", "--profile", "3"}).status, 0);
        CContacts demo;
        // More than two contacts are required so that GetAt(1) exists.
        ASSERT_GT(demo.OpenFromDB(3, 0), 2);
        // The demo's second contact has +49 151 1000001 and contact2@example.org.
        second = demo.GetAt(1)->id;
        ASSERT_EQ(demo.GetAt(1)->GetTelephone(0)->GetNumber(), CString(u"+49 151 1000001"));
        ASSERT_TRUE(
            Exec("insert into Contacts (given_name, family_name, profile_id, is_deleted) "
                 "values ('Ivan', 'Petrov', 3, 0)"));
        // The highest contact_id right after the insert is the id of the row just written.
        copy = Scalar("select max(contact_id) from Contacts").toInt();
        ASSERT_TRUE(Exec(QStringLiteral("insert into ContactNumbers (contact_id, number_type, "
                                        "number) values (%1, 2, '0151 1000001')")
                             .arg(copy)));
        ASSERT_TRUE(Exec(QStringLiteral("insert into ContactEmails (contact_id, email_type, "
                                        "email_address) values (%1, 1, 'Contact2@Example.org')")
                             .arg(copy)));
    }

    // Points XDG_DATA_HOME at the test's folder so the child opens the same store this fixture
    // reads. It waits up to 120 s per run.
    ToolResult Zpdata(const QStringList& args) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", AppDataDir());
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ZPDATA_EXECUTABLE), args);
        EXPECT_TRUE(process.waitForFinished(120000)) << args.join(' ').toStdString();
        ToolResult run;
        // A crash maps to -1 so it can never pass as exit code 0.
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    static QJsonArray Ids(std::initializer_list<int> ids) {
        QJsonArray array;
        for (int id : ids) array.append(id);
        return array;
    }

    // Set in SetUp: the demo's second contact and the raw-SQL copy.
    int second = 0;
    int copy = 0;
};

// International, dashed national, and 00-prefixed spellings of the same number must each find both
// contacts, the demo contact first.
TEST_F(LookupCommands, LookupFindsBothCopiesInEveryFormat) {
    for (const char* number : {"+49 151 1000001", "0151-1000001", "00491511000001"}) {
        const ToolResult run =
            Zpdata({"lookup", number, "--profile", "3", "--region", "de", "--json"});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QJsonArray found = QJsonDocument::fromJson(run.out.toUtf8()).array();
        ASSERT_EQ(found.size(), 2) << number << run.out.toStdString();
        EXPECT_EQ(found[0].toObject()["id"].toInt(), second);
        EXPECT_EQ(found[1].toObject()["id"].toInt(), copy);
        // The copy's number is reported as it is stored, not in normalised form.
        EXPECT_EQ(found[1].toObject()["number"].toString(), QStringLiteral("0151 1000001"));
        EXPECT_EQ(found[1].toObject()["name"].toString(), QStringLiteral("Ivan Petrov"));
    }
    // The region is accepted in upper case too. Without --json the output is a table, checked only
    // for the name.
    const ToolResult table = Zpdata({"lookup", "0151 1000001", "--profile", "3", "--region", "DE"});
    EXPECT_TRUE(table.out.contains("Ivan Petrov")) << table.out.toStdString();
}

// The two contacts form exactly one group. Its reasons give the e-mail in lower case and the
// number without spaces in +49 form, so case and format differences are folded before comparing.
TEST_F(LookupCommands, DuplicatesListsTheGroupWithItsReasons) {
    const ToolResult run = Zpdata({"duplicates", "--profile", "3", "--region", "DE", "--json"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonArray groups = QJsonDocument::fromJson(run.out.toUtf8()).array();
    ASSERT_EQ(groups.size(), 1) << run.out.toStdString();
    const QJsonObject group = groups[0].toObject();
    EXPECT_EQ(group["ids"].toArray(), Ids({second, copy}));
    EXPECT_EQ(group["reasons"].toArray(),
              QJsonArray({"e-mail contact2@example.org", "number +491511000001"}));
    // The group rests on e-mail and number, so it is not a name-only match.
    EXPECT_FALSE(group["name_only"].toBool());
}

// The dry run reports the kept id but leaves the copy live. The real merge moves the copy to the
// trash (is_deleted 1), after which duplicates finds no group.
TEST_F(LookupCommands, MergeDryRunChangesNothingAndMergeTrashesTheCopy) {
    const QString ids = QString::number(second), copyId = QString::number(copy);
    const ToolResult dry = Zpdata({"merge", ids, copyId, "--profile", "3", "--dry-run"});
    ASSERT_EQ(dry.status, 0) << dry.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(dry.out.toUtf8()).object()["id"].toInt(), second);
    EXPECT_EQ(Count("Contacts", QStringLiteral("contact_id = %1 and is_deleted = 0").arg(copy)), 1);

    const ToolResult merge = Zpdata({"merge", ids, copyId, "--profile", "3", "--region", "DE"});
    ASSERT_EQ(merge.status, 0) << merge.err.toStdString();
    EXPECT_EQ(Count("Contacts", QStringLiteral("contact_id = %1 and is_deleted = 1").arg(copy)), 1);
    const ToolResult after = Zpdata({"duplicates", "--profile", "3", "--region", "DE", "--json"});
    EXPECT_TRUE(QJsonDocument::fromJson(after.out.toUtf8()).array().isEmpty())
        << after.out.toStdString();
}

// Exit code 2 marks bad usage: a region that is not a code, a missing number, a single id, or a
// non-numeric id. A well-formed merge naming an id that does not exist exits with 1 instead.
TEST_F(LookupCommands, WrongUsageExitsWithTwo) {
    EXPECT_EQ(Zpdata({"lookup", "0151", "--region", "Germany"}).status, 2);
    EXPECT_EQ(Zpdata({"lookup"}).status, 2);
    EXPECT_EQ(Zpdata({"merge", "1"}).status, 2);
    EXPECT_EQ(Zpdata({"merge", "1", "x"}).status, 2);
    EXPECT_EQ(Zpdata({"merge", "1", "999999", "--profile", "3"}).status, 1);
}

}  // namespace
