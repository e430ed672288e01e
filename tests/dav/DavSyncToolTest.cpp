// zpdata sync against a real Radicale server: two stores (two devices of one
// person) meeting on the server, and vdirsyncer with khard and khal as a
// third, independent client. A missing program fails the test: CI installs
// them (scripts/setup.sh).
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <csignal>

#include "support/RadicaleServer.h"
#include "interchange/InterchangeToolTest.h"

namespace {

using interchange_test::ProgramRun;
using interchange_test::RunProgram;

// Which of the two stores a command runs on.
enum class Side { kA, kB };

class DavSyncTool : public interchange_test::InterchangeToolTest {
protected:
    void SetUp() override {
        InterchangeToolTest::SetUp();
        ASSERT_TRUE(m_server.Running()) << m_server.Error().toStdString();
        m_passwordFile = Write("password", QByteArray(RadicaleServer::kPassword) + "\n");
        ASSERT_TRUE(QFile::setPermissions(m_passwordFile, QFile::ReadOwner | QFile::WriteOwner));
        ASSERT_TRUE(QDir().mkpath(File("b-data")));
    }

    QProcessEnvironment EnvFor(Side side) const {
        QProcessEnvironment env = Environment();
        if (side == Side::kB)
            env.insert("XDG_DATA_HOME", File("b-data"));
        return env;
    }
    ProgramRun On(Side side, const QStringList& args) const {
        return RunProgram(QStringLiteral(ZPDATA_EXECUTABLE), args, EnvFor(side));
    }
    QStringList SyncArgs(const QStringList& more = {}) const {
        return QStringList{"sync",
                           m_server.Url(),
                           "--user",
                           RadicaleServer::kUser,
                           "--password-file",
                           m_passwordFile} +
               more;
    }
    ProgramRun Sync(Side side) const {
        const ProgramRun run = On(side, SyncArgs());
        EXPECT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
        return run;
    }
    // The demo profile on A, synced up, and down to B.
    void TwoStoresInStep() const {
        Demo();
        Sync(Side::kA);
        Sync(Side::kB);
    }
    void ExpectNothingMoves() const {
        for (const Side side : {Side::kA, Side::kB}) {
            const ProgramRun again = Sync(side);
            for (const char* kind : {"contacts", "calendar items"})
                EXPECT_EQ(Counts(again, kind),
                          "up 0, down 0, deleted here 0, deleted there 0, conflicts 0")
                    << again.out.toStdString();
        }
    }
    // Both stores change the contact `card`: A notes "from A" with the later
    // REV, B "from B" with an earlier one.
    void EditOnBothSides(const QByteArray& card) const {
        Import(Side::kA,
               WithLine(WithLine(card, "NOTE", "from A", "END:VCARD"), "REV", "20300101T000000Z",
                        "END:VCARD"),
               ".vcf");
        Import(Side::kB,
               WithLine(WithLine(card, "NOTE", "from B", "END:VCARD"), "REV", "20290101T000000Z",
                        "END:VCARD"),
               ".vcf");
    }
    // Starts a sync of A's `contacts` demo contacts and returns once its
    // progress shows work done, with what it wrote to standard error so far.
    QByteArray StartSyncUntilProgress(QProcess& sync, int contacts) const {
        EXPECT_EQ(Zpdata({"demo", "--contacts", QString::number(contacts)}).status, 0);
        sync.setProcessEnvironment(EnvFor(Side::kA));
        sync.setReadChannel(QProcess::StandardError);  // where the progress lines go
        sync.start(QStringLiteral(ZPDATA_EXECUTABLE), SyncArgs());
        EXPECT_TRUE(sync.waitForStarted());
        QByteArray err;
        while (!err.contains("syncing contacts: ") && sync.waitForReadyRead(60000))
            err += sync.readAllStandardError();
        EXPECT_TRUE(err.contains("syncing contacts: ")) << err.toStdString();
        return err;
    }
    // The contacts a sync's report says went up.
    static int SentUp(const QString& report) {
        return Counts({0, report, {}}, "contacts").section(' ', 1, 1).remove(',').toInt();
    }
    // B holds `count` contacts, no UID twice.
    void ExpectEachContactOnceOnB(int count) const {
        const QJsonArray b = Listing(Side::kB, {"contacts", "--all"});
        EXPECT_EQ(b.size(), count);
        QSet<QString> uids;
        for (const QJsonValue& v : b) uids.insert(v.toObject()["obj_uid"].toString());
        EXPECT_EQ(uids.size(), count);
    }
    // A listing without ids and stamps, sorted, so two stores can be compared.
    QJsonArray Listing(Side side, const QStringList& args) const {
        const ProgramRun run = On(side, args + QStringList{"--json"});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        QJsonArray listing = QJsonDocument::fromJson(run.out.toUtf8()).array();
        QList<QByteArray> entries;
        for (const QJsonValue& value : listing) {
            QJsonObject o = value.toObject();
            for (const char* stamp : {"id", "created_time", "modified_time", "xmodified_time"})
                o.remove(stamp);
            entries << QJsonDocument(o).toJson(QJsonDocument::Compact);
        }
        std::sort(entries.begin(), entries.end());
        QJsonArray sorted;
        for (const QByteArray& entry : entries)
            sorted.append(QJsonDocument::fromJson(entry).object());
        return sorted;
    }
    void ExpectSameRecords() const {
        for (const QStringList& listing : {QStringList{"contacts", "--all"},
                                           QStringList{"calendar", "--kind", "schedule", "--all"},
                                           QStringList{"calendar", "--kind", "todo", "--all"},
                                           QStringList{"calendar", "--kind", "memo", "--all"}}) {
            EXPECT_EQ(Listing(Side::kA, listing), Listing(Side::kB, listing))
                << listing.join(' ').toStdString();
        }
    }
    // The counts line of one kind in a sync's report.
    static QString Counts(const ProgramRun& run, const QString& kind) {
        for (const QString& line : run.out.split('\n')) {
            if (line.startsWith(kind + ":"))
                return line.section(" (", 0, 0).mid(kind.size() + 2);
        }
        return QStringLiteral("(no line for %1 in: %2)").arg(kind, run.out);
    }
    // The vCard or iCalendar text of one record as the tool exports it.
    QByteArray Exported(Side side, const QStringList& what, const QString& uid) const {
        const QString vdir = File(QStringLiteral("export-%1").arg(m_exports++));
        const ProgramRun run = On(side, QStringList{"export"} + what + QStringList{"--vdir", vdir});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        for (const QString& name : QDir(vdir).entryList(QDir::Files)) {
            QFile file(QDir(vdir).filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            if (text.contains("UID:" + uid.toUtf8() + "\r\n"))
                return text;
        }
        ADD_FAILURE() << "no exported record with UID " << uid.toStdString();
        return {};
    }
    // Imports `text` into a side (an edit when its UID is a record there).
    void Import(Side side, const QByteArray& text, const QString& suffix) const {
        const QString path = Write(QStringLiteral("edit-%1%2").arg(m_exports++).arg(suffix), text);
        const ProgramRun run = On(side, {"import", path});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
    }
    static QByteArray WithLine(QByteArray text, const QByteArray& property, const QByteArray& value,
                               const QByteArray& before) {
        static const auto strip = [](QByteArray t, const QByteArray& name) {
            QList<QByteArray> lines = t.split('\n');
            QList<QByteArray> kept;
            for (const QByteArray& line : lines) {
                if (!line.startsWith(name + ":") && !line.startsWith(name + ";"))
                    kept << line;
            }
            return kept.join('\n');
        };
        text = strip(text, property);
        const int at = text.indexOf(before);
        text.insert(at, property + ":" + value + "\r\n");
        return text;
    }
    QString FirstUid(Side side, const QStringList& listing, int index = 0) const {
        const QJsonArray list = Listing(side, listing);
        return list.size() > index ? list[index].toObject()["obj_uid"].toString() : QString();
    }
    int IdOf(Side side, const QStringList& listing, const QString& uid) const {
        const ProgramRun run = On(side, listing + QStringList{"--json", "--all"});
        for (const QJsonValue& v : QJsonDocument::fromJson(run.out.toUtf8()).array()) {
            if (v.toObject()["obj_uid"].toString() == uid)
                return v.toObject()["id"].toInt();
        }
        return -1;
    }
    static bool Lists(const QJsonArray& listing, const QString& field, const QString& text) {
        for (const QJsonValue& v : listing) {
            if (QJsonDocument(v.toObject()).toJson().contains(text.toUtf8()) &&
                (field.isEmpty() || v.toObject().contains(field)))
                return true;
        }
        return false;
    }

    RadicaleServer m_server;
    QString m_passwordFile;
    mutable int m_exports = 0;
};

TEST_F(DavSyncTool, ADemoProfileGoesUpAndComesDownToASecondStoreTheSame) {
    Demo();
    const ProgramRun first = Sync(Side::kA);
    EXPECT_TRUE(Counts(first, "contacts").startsWith("up 12, down 0")) << first.out.toStdString();
    const ProgramRun down = Sync(Side::kB);
    EXPECT_TRUE(Counts(down, "contacts").startsWith("up 0, down 12")) << down.out.toStdString();
    ExpectSameRecords();
    // Nothing changed anywhere: nothing moves, on either side.
    ExpectNothingMoves();
    const ProgramRun status = On(Side::kA, {"sync", "--status", "--json"});
    ASSERT_EQ(status.status, 0) << status.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(status.out.toUtf8()).array();
    ASSERT_EQ(rows.size(), 2) << status.out.toStdString();
    EXPECT_EQ(rows[0].toObject()["url"].toString(), m_server.Collection("contacts"));
    EXPECT_EQ(rows[1].toObject()["url"].toString(), m_server.Collection("calendar"));
    EXPECT_FALSE(rows[0].toObject()["last_sync"].toString().isEmpty());
}

// An edit, a trash and a new record made on each side reach the other.
TEST_F(DavSyncTool, EditsTrashesAndNewRecordsGoAcrossBothWays) {
    TwoStoresInStep();
    const QStringList contacts{"contacts"};
    const QStringList schedule{"calendar", "--kind", "schedule"};
    // Side A: edits a contact, trashes another, adds one.
    const QString editedByA = FirstUid(Side::kA, contacts, 0);
    const QString trashedByA = FirstUid(Side::kA, contacts, 1);
    Import(
        Side::kA,
        WithLine(Exported(Side::kA, {"contacts"}, editedByA), "NOTE", "edited on A", "END:VCARD"),
        ".vcf");
    ASSERT_EQ(
        On(Side::kA, {"trash", "contacts", QString::number(IdOf(Side::kA, contacts, trashedByA))})
            .status,
        0);
    Import(Side::kA,
           "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:new-on-a\r\nN:Neumann;Nora;;;\r\nFN:Nora "
           "Neumann\r\nTEL;TYPE=CELL:+49 170 5550001\r\nEND:VCARD\r\n",
           ".vcf");
    // Side B: edits a schedule entry, trashes another, adds one.
    const QString editedByB = FirstUid(Side::kB, schedule, 0);
    const QString trashedByB = FirstUid(Side::kB, schedule, 1);
    Import(Side::kB,
           WithLine(Exported(Side::kB, {"calendar", "--kind", "schedule"}, editedByB), "LOCATION",
                    "Room from B", "END:VEVENT"),
           ".ics");
    ASSERT_EQ(
        On(Side::kB, {"trash", "calendar", QString::number(IdOf(Side::kB, schedule, trashedByB))})
            .status,
        0);
    Import(Side::kB,
           "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\n"
           "UID:new-on-b\r\nDTSTAMP:20270104T080000Z\r\nDTSTART:20270104T090000Z\r\n"
           "DTEND:20270104T100000Z\r\nSUMMARY:Added on B\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
           ".ics");

    // A dry run says what the sync will do and changes nothing on either side.
    const QByteArray beforeDryRun = FullListing(1);
    const ProgramRun dry = On(Side::kA, SyncArgs({"--dry-run"}));
    EXPECT_EQ(dry.status, 0) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.startsWith("dry run, nothing changed")) << dry.out.toStdString();
    EXPECT_EQ(FullListing(1), beforeDryRun);
    const ProgramRun a = Sync(Side::kA);
    EXPECT_EQ(Counts(a, "contacts"), "up 2, down 0, deleted here 0, deleted there 1, conflicts 0");
    EXPECT_EQ(Counts(dry, "contacts"), Counts(a, "contacts"));
    EXPECT_EQ(Counts(dry, "calendar items"), Counts(a, "calendar items"));
    const ProgramRun b = Sync(Side::kB);
    EXPECT_EQ(Counts(b, "contacts"), "up 0, down 2, deleted here 1, deleted there 0, conflicts 0");
    EXPECT_EQ(Counts(b, "calendar items"),
              "up 2, down 0, deleted here 0, deleted there 1, conflicts 0");
    const ProgramRun a2 = Sync(Side::kA);
    EXPECT_EQ(Counts(a2, "calendar items"),
              "up 0, down 2, deleted here 1, deleted there 0, conflicts 0");
    ExpectSameRecords();
    const QJsonArray contactsOfB = Listing(Side::kB, contacts);
    EXPECT_TRUE(Lists(contactsOfB, "", "edited on A"));
    EXPECT_TRUE(Lists(contactsOfB, "", "Neumann"));
    EXPECT_FALSE(Lists(contactsOfB, "", trashedByA)) << "live contacts of B";
    const QJsonArray scheduleOfA = Listing(Side::kA, schedule);
    EXPECT_TRUE(Lists(scheduleOfA, "", "Room from B"));
    EXPECT_TRUE(Lists(scheduleOfA, "", "Added on B"));
    EXPECT_FALSE(Lists(scheduleOfA, "", trashedByB));
    // What was deleted on the server is in the trash here, not gone.
    EXPECT_GT(IdOf(Side::kB, contacts, trashedByA), 0);
    EXPECT_GT(IdOf(Side::kA, schedule, trashedByB), 0);
}

// Both sides change the same record: the later change wins everywhere, the
// other version is kept in the conflicts folder of the side that found the
// conflict, and the sync says so.
TEST_F(DavSyncTool, AConflictKeepsTheLaterVersionAndTheOtherInTheConflictsFolder) {
    TwoStoresInStep();
    const QString contact = FirstUid(Side::kA, {"contacts"});
    const QString entry = FirstUid(Side::kA, {"calendar", "--kind", "schedule"});
    const QByteArray card = Exported(Side::kA, {"contacts"}, contact);
    const QByteArray event = Exported(Side::kA, {"calendar", "--kind", "schedule"}, entry);
    // The contact: A's change is the later one; the entry: B's is.
    EditOnBothSides(card);
    Import(Side::kA,
           WithLine(WithLine(event, "LOCATION", "Room A", "END:VEVENT"), "LAST-MODIFIED",
                    "20280101T000000Z", "END:VEVENT"),
           ".ics");
    Import(Side::kB,
           WithLine(WithLine(event, "LOCATION", "Room B", "END:VEVENT"), "LAST-MODIFIED",
                    "20310101T000000Z", "END:VEVENT"),
           ".ics");
    Sync(Side::kB);  // B's changes reach the server first
    const ProgramRun a = Sync(Side::kA);
    EXPECT_EQ(Counts(a, "contacts"), "up 1, down 0, deleted here 0, deleted there 0, conflicts 1");
    EXPECT_EQ(Counts(a, "calendar items"),
              "up 0, down 1, deleted here 0, deleted there 0, conflicts 1");
    Sync(Side::kB);
    ExpectSameRecords();
    EXPECT_TRUE(Lists(Listing(Side::kB, {"contacts"}), "", "from A"));
    EXPECT_FALSE(Lists(Listing(Side::kB, {"contacts"}), "", "from B"));
    EXPECT_TRUE(Lists(Listing(Side::kA, {"calendar"}), "", "Room B"));
    EXPECT_FALSE(Lists(Listing(Side::kA, {"calendar"}), "", "Room A"));

    // The losers, kept on A, readable by the owner alone.
    const QDir conflicts(AppDataDir() + "/ZP/conflicts");
    ASSERT_TRUE(conflicts.exists());
    EXPECT_EQ(QFileInfo(conflicts.path()).permissions() & 0x0077, 0);
    QByteArray kept;
    for (const QFileInfo& file : conflicts.entryInfoList(QDir::Files)) {
        EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0)
            << file.fileName().toStdString();
        QFile f(file.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        kept += f.readAll();
        EXPECT_TRUE(a.err.contains(file.filePath())) << a.err.toStdString();
    }
    EXPECT_EQ(conflicts.entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(kept.contains("from B")) << kept.toStdString();
    EXPECT_TRUE(kept.contains("Room A")) << kept.toStdString();
}

// A conflict whose losing version cannot be kept is not decided: neither
// side is overwritten, the sync says why and exits 1, and the next sync
// decides it once the folder can be made.
TEST_F(DavSyncTool, AConflictWhoseLoserCannotBeKeptOverwritesNothing) {
    TwoStoresInStep();
    const QString contact = FirstUid(Side::kA, {"contacts"});
    const QByteArray card = Exported(Side::kA, {"contacts"}, contact);
    EditOnBothSides(card);
    Sync(Side::kB);
    const QString blocker = AppDataDir() + "/ZP/conflicts";  // a file where the folder goes
    Write("blocker", "not a folder");
    ASSERT_TRUE(QFile::rename(File("blocker"), blocker));
    const ProgramRun blocked = On(Side::kA, SyncArgs());
    EXPECT_EQ(blocked.status, 1);
    EXPECT_TRUE(blocked.err.contains("cannot create the conflicts folder"))
        << blocked.err.toStdString();
    EXPECT_TRUE(Lists(Listing(Side::kA, {"contacts"}), "", "from A"));
    Sync(Side::kB);
    EXPECT_TRUE(Lists(Listing(Side::kB, {"contacts"}), "", "from B")) << "the server kept B's";

    ASSERT_TRUE(QFile::remove(blocker));
    const ProgramRun decided = Sync(Side::kA);
    EXPECT_EQ(Counts(decided, "contacts"),
              "up 1, down 0, deleted here 0, deleted there 0, conflicts 1");
    Sync(Side::kB);
    EXPECT_TRUE(Lists(Listing(Side::kB, {"contacts"}), "", "from A"));
}

// A delete on one side against an edit on the other: a trashed record whose
// item was edited there is deleted there (the edit kept as a conflict file);
// an edited record whose item was deleted there goes up again and comes back
// out of the other side's trash; trashed on both sides, it is simply forgotten.
TEST_F(DavSyncTool, ADeleteAgainstAnEditKeepsBothAndATrashOnBothSidesIsForgotten) {
    TwoStoresInStep();
    const QStringList contacts{"contacts"};
    const QStringList schedule{"calendar", "--kind", "schedule"};
    const QString editedOnA = FirstUid(Side::kA, contacts, 0);
    const QString trashedOnBoth = FirstUid(Side::kA, contacts, 1);
    const QString editedOnB = FirstUid(Side::kA, schedule, 0);
    const auto trash = [&](Side side, const QStringList& listing, const QString& uid) {
        const QString kind = listing[0] == "contacts" ? "contacts" : "calendar";
        ASSERT_EQ(On(side, {"trash", kind, QString::number(IdOf(side, listing, uid))}).status, 0);
    };
    trash(Side::kB, contacts, editedOnA);
    trash(Side::kB, contacts, trashedOnBoth);
    Import(Side::kB,
           WithLine(Exported(Side::kB, {"calendar", "--kind", "schedule"}, editedOnB), "LOCATION",
                    "Room from B", "END:VEVENT"),
           ".ics");
    Import(Side::kA,
           WithLine(Exported(Side::kA, {"contacts"}, editedOnA), "NOTE", "kept on A", "END:VCARD"),
           ".vcf");
    trash(Side::kA, contacts, trashedOnBoth);
    trash(Side::kA, schedule, editedOnB);

    const ProgramRun b = Sync(Side::kB);
    EXPECT_EQ(Counts(b, "contacts"), "up 0, down 0, deleted here 0, deleted there 2, conflicts 0");
    const ProgramRun a = Sync(Side::kA);
    EXPECT_EQ(Counts(a, "contacts"), "up 1, down 0, deleted here 0, deleted there 0, conflicts 1");
    EXPECT_EQ(Counts(a, "calendar items"),
              "up 0, down 0, deleted here 0, deleted there 1, conflicts 1");
    const ProgramRun b2 = Sync(Side::kB);
    EXPECT_EQ(Counts(b2, "contacts"), "up 0, down 1, deleted here 0, deleted there 0, conflicts 0");
    EXPECT_EQ(Counts(b2, "calendar items"),
              "up 0, down 0, deleted here 1, deleted there 0, conflicts 0");
    for (const QStringList& listing : {contacts, schedule})
        EXPECT_EQ(Listing(Side::kA, listing), Listing(Side::kB, listing));
    const QJsonArray contactsOfB = Listing(Side::kB, contacts);
    EXPECT_TRUE(Lists(contactsOfB, "", "kept on A")) << "back out of B's trash";
    EXPECT_FALSE(Lists(contactsOfB, "", trashedOnBoth));
    EXPECT_FALSE(Lists(Listing(Side::kB, schedule), "", editedOnB));
    QByteArray kept;
    for (const QFileInfo& file : QDir(AppDataDir() + "/ZP/conflicts").entryInfoList(QDir::Files)) {
        QFile f(file.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        kept += f.readAll();
    }
    EXPECT_TRUE(kept.contains("Room from B")) << kept.toStdString();
    // Everything settled: the next syncs move nothing.
    ExpectNothingMoves();
}

// A sync killed halfway leaves a consistent store; the next one finishes the
// work, and neither side holds a record twice.
TEST_F(DavSyncTool, ASyncKilledHalfwayIsFinishedByTheNextWithoutDuplicates) {
    constexpr int kContacts = 600;
    QProcess sync;
    const QByteArray progress = StartSyncUntilProgress(sync, kContacts);
    ASSERT_FALSE(HasFailure());
    ::kill(static_cast<pid_t>(sync.processId()), SIGKILL);
    sync.waitForFinished();
    EXPECT_EQ(sync.exitStatus(), QProcess::CrashExit);

    const ProgramRun finish = Sync(Side::kA);
    // The killed run had sent some (its progress said so), this one the rest.
    const int sentNow = SentUp(finish.out);
    EXPECT_GT(sentNow, 0) << finish.out.toStdString() << progress.toStdString();
    EXPECT_LT(sentNow, kContacts);
    EXPECT_TRUE(Counts(finish, "contacts")
                    .contains("down 0, deleted here 0, deleted there 0, "
                              "conflicts 0"))
        << finish.out.toStdString();
    Sync(Side::kB);
    EXPECT_EQ(Listing(Side::kA, {"contacts", "--all"}).size(), kContacts);
    ExpectEachContactOnceOnB(kContacts);
    ExpectSameRecords();
    // And a further sync finds nothing left to do.
    const ProgramRun again = Sync(Side::kA);
    EXPECT_EQ(Counts(again, "contacts"),
              "up 0, down 0, deleted here 0, deleted there 0, conflicts 0");
}

// While a sync of a store runs, a second one is refused (it would take the
// same new items twice). Ctrl-C stops a sync after the item it is on: exit 1
// with one line saying so, and the next sync sends only the rest.
TEST_F(DavSyncTool, ASecondSyncMeanwhileIsRefusedAndCtrlCStopsTheFirstCleanly) {
    constexpr int kContacts = 600;
    QProcess sync;
    QByteArray err = StartSyncUntilProgress(sync, kContacts);
    ASSERT_FALSE(HasFailure());
    const ProgramRun second = On(Side::kA, SyncArgs());
    EXPECT_EQ(second.status, 1);
    EXPECT_TRUE(second.err.contains("another sync of this store is running"))
        << second.err.toStdString();
    ::kill(static_cast<pid_t>(sync.processId()), SIGINT);
    ASSERT_TRUE(sync.waitForFinished(60000));
    err += sync.readAllStandardError();
    EXPECT_EQ(sync.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sync.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("zpdata sync: stopped;")) << err.toStdString();
    const QString stopped = QString::fromUtf8(sync.readAllStandardOutput());
    const int sentBefore = SentUp(stopped);
    EXPECT_GT(sentBefore, 0) << stopped.toStdString();
    EXPECT_LT(sentBefore, kContacts) << stopped.toStdString();
    const ProgramRun rest = Sync(Side::kA);
    EXPECT_EQ(SentUp(rest.out), kContacts - sentBefore) << rest.out.toStdString();
    Sync(Side::kB);
    EXPECT_EQ(Listing(Side::kB, {"contacts"}).size(), kContacts);
}

// The server goes away in the middle of a sync: the sync ends with exit 1
// and one line, and once the server is back the next sync finishes the work
// without storing anything twice on either side.
TEST_F(DavSyncTool, ASyncThatLosesTheServerIsFinishedWhenItIsBack) {
    constexpr int kContacts = 600;
    QProcess sync;
    QByteArray err = StartSyncUntilProgress(sync, kContacts);
    ASSERT_FALSE(HasFailure());
    m_server.Stop();
    ASSERT_TRUE(sync.waitForFinished(120000));
    err += sync.readAllStandardError();
    EXPECT_EQ(sync.exitCode(), 1) << err.toStdString();
    EXPECT_EQ(err.right(err.size() - err.lastIndexOf("syncing contacts: ")).count('\n'), 2)
        << "the last progress line, then one message: " << err.toStdString();

    ASSERT_TRUE(m_server.Restart()) << m_server.Error().toStdString();
    Sync(Side::kA);
    Sync(Side::kB);
    ExpectEachContactOnceOnB(kContacts);
    ExpectSameRecords();
}

// A record deleted outright here (not only trashed) is deleted there, and
// goes to the other store's trash.
TEST_F(DavSyncTool, ARecordDeletedOutrightHereIsDeletedThere) {
    TwoStoresInStep();
    const QString gone = FirstUid(Side::kA, {"contacts"});
    ASSERT_EQ(
        On(Side::kA, {"delete", "contacts", QString::number(IdOf(Side::kA, {"contacts"}, gone))})
            .status,
        0);
    EXPECT_EQ(Counts(Sync(Side::kA), "contacts"),
              "up 0, down 0, deleted here 0, deleted there 1, conflicts 0");
    EXPECT_EQ(Counts(Sync(Side::kB), "contacts"),
              "up 0, down 0, deleted here 1, deleted there 0, conflicts 0");
    EXPECT_FALSE(Lists(Listing(Side::kB, {"contacts"}), "", gone));
    EXPECT_GT(IdOf(Side::kB, {"contacts"}, gone), 0) << "in B's trash";
}

// Failures end with exit 1, one line saying what is wrong, and the store as it was.
TEST_F(DavSyncTool, AWrongPasswordAMissingCollectionAndAStoppedServerEachFailInOneLine) {
    Demo();
    const QByteArray before = FullListing(1);
    const QString wrong = Write("wrong", "not-the-password\n");
    ASSERT_TRUE(QFile::setPermissions(wrong, QFile::ReadOwner | QFile::WriteOwner));
    struct Case {
        const char* name;
        QStringList args;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"wrong password",
         {"sync", m_server.Url(), "--user", RadicaleServer::kUser, "--password-file", wrong},
         "refused the login"},
        {"missing collection",
         {"sync", m_server.Url(), "--user", RadicaleServer::kUser, "--password-file",
          m_passwordFile, "--addressbook", m_server.Collection("no-such-book"), "--calendar",
          m_server.Collection("no-such-calendar")},
         "no such collection"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = On(Side::kA, c.args);
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err.count('\n'), 1) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.says)) << c.name << ": " << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(RadicaleServer::kPassword) ||
                     run.out.contains(RadicaleServer::kPassword));
    }
    m_server.Stop();
    const ProgramRun stopped = On(Side::kA, SyncArgs());
    EXPECT_EQ(stopped.status, 1);
    EXPECT_EQ(stopped.err.count('\n'), 1) << stopped.err.toStdString();
    EXPECT_TRUE(stopped.err.contains("refused")) << stopped.err.toStdString();
    EXPECT_EQ(FullListing(1), before);
}

// Certificates are always verified: a server whose certificate nobody
// vouches for is refused before a password is sent, in one line.
TEST_F(DavSyncTool, AServerWithAnUntrustedCertificateIsRefused) {
    Demo();
    const QByteArray before = FullListing(1);
    RadicaleServer tls(true);
    ASSERT_TRUE(tls.Running()) << tls.Error().toStdString();
    ASSERT_TRUE(tls.Url().startsWith("https://"));
    const ProgramRun run = On(Side::kA, {"sync", tls.Url(), "--user", RadicaleServer::kUser,
                                         "--password-file", m_passwordFile});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("certificate", Qt::CaseInsensitive) ||
                run.err.contains("SSL", Qt::CaseInsensitive))
        << run.err.toStdString();
    EXPECT_EQ(FullListing(1), before);
}

// The password is taken only from a file its owner alone can read, or from
// the environment; plain http only to this machine.
TEST_F(DavSyncTool, ThePasswordFileMustBeTheOwnersAloneAndPlainHttpStaysOnThisMachine) {
    Demo();
    ASSERT_TRUE(QFile::setPermissions(m_passwordFile, QFile::ReadOwner | QFile::WriteOwner |
                                                          QFile::ReadGroup | QFile::ReadOther));
    const ProgramRun open = On(Side::kA, SyncArgs());
    EXPECT_EQ(open.status, 1);
    EXPECT_TRUE(open.err.contains("chmod 600")) << open.err.toStdString();
    EXPECT_FALSE(open.err.contains(RadicaleServer::kPassword));

    QProcessEnvironment env = EnvFor(Side::kA);
    env.insert("ZPDATA_PASSWORD", RadicaleServer::kPassword);
    const ProgramRun fromEnvironment =
        RunProgram(QStringLiteral(ZPDATA_EXECUTABLE),
                   {"sync", m_server.Url(), "--user", RadicaleServer::kUser}, env);
    EXPECT_EQ(fromEnvironment.status, 0) << fromEnvironment.err.toStdString();

    // A password in the URL would be on the command line: wrong usage, as is no URL at all.
    for (const QStringList& args : {QStringList{"sync", "http://anna:secret@127.0.0.1/"},
                                    QStringList{"sync", "--user", "anna"}}) {
        const ProgramRun usage = On(Side::kA, args);
        EXPECT_EQ(usage.status, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(usage.err.contains("secret")) << usage.err.toStdString();
    }
    const ProgramRun remote = RunProgram(QStringLiteral(ZPDATA_EXECUTABLE),
                                         {"sync", "http://192.0.2.1/dav/", "--user", "anna"}, env);
    EXPECT_EQ(remote.status, 1);
    EXPECT_TRUE(remote.err.contains("use https")) << remote.err.toStdString();
}

// vdirsyncer syncs the same collections to a vdir that khard and khal read;
// edits made there reach our store, and ours reach them.
TEST_F(DavSyncTool, VdirsyncerKhardAndKhalShareTheCollectionsBothWays) {
    Demo();
    Sync(Side::kA);
    const QString vdirs = File("vdirs");
    ASSERT_TRUE(QDir().mkpath(vdirs + "/contacts") && QDir().mkpath(vdirs + "/calendar"));
    const QString config =
        Write("vdirsyncer.conf",
              QStringLiteral(
                  "[general]\nstatus_path = \"%1/status/\"\n\n"
                  "[pair contacts]\na = \"contacts_local\"\nb = \"contacts_remote\"\n"
                  "collections = null\nconflict_resolution = \"b wins\"\n\n"
                  "[storage contacts_local]\ntype = \"filesystem\"\npath = \"%1/contacts/\"\n"
                  "fileext = \".vcf\"\n\n"
                  "[storage contacts_remote]\ntype = \"carddav\"\nurl = \"%2\"\nusername = \"%4\"\n"
                  "password.fetch = [\"command\", \"cat\", \"%5\"]\n\n"
                  "[pair calendar]\na = \"calendar_local\"\nb = \"calendar_remote\"\n"
                  "collections = null\nconflict_resolution = \"b wins\"\n\n"
                  "[storage calendar_local]\ntype = \"filesystem\"\npath = \"%1/calendar/\"\n"
                  "fileext = \".ics\"\n\n"
                  "[storage calendar_remote]\ntype = \"caldav\"\nurl = \"%3\"\nusername = \"%4\"\n"
                  "password.fetch = [\"command\", \"cat\", \"%5\"]\n")
                  .arg(vdirs, m_server.Collection("contacts"), m_server.Collection("calendar"),
                       QLatin1String(RadicaleServer::kUser), m_passwordFile)
                  .toUtf8());
    const auto vdirsyncer = [&](const QStringList& args) {
        const ProgramRun run = RunProgram("vdirsyncer", QStringList{"-c", config} + args,
                                          Environment(), QByteArray("y\ny\ny\ny\n"));
        EXPECT_EQ(run.status, 0) << args.join(' ').toStdString() << ": " << run.err.toStdString();
    };
    vdirsyncer({"discover"});
    vdirsyncer({"sync"});

    // khard and khal read what came through vdirsyncer.
    ASSERT_TRUE(QDir().mkpath(File("config/khard")) && QDir().mkpath(File("config/khal")));
    const QString khardConfig =
        Write("config/khard/khard.conf",
              QStringLiteral("[addressbooks]\n[[dav]]\npath = %1/contacts/\n\n[general]\n"
                             "default_action = list\n\n[contact table]\ndisplay = formatted_name\n")
                  .arg(vdirs)
                  .toUtf8());
    const QString khalConfig =
        Write("config/khal/khal.conf",
              QStringLiteral("[calendars]\n[[dav]]\npath = %1/calendar/\n\n[locale]\n"
                             "timeformat = %H:%M\ndateformat = %Y-%m-%d\n"
                             "longdateformat = %Y-%m-%d\ndatetimeformat = %Y-%m-%d %H:%M\n"
                             "longdatetimeformat = %Y-%m-%d %H:%M\nlocal_timezone = UTC\n"
                             "default_timezone = UTC\n")
                  .arg(vdirs)
                  .toUtf8());
    const auto khard = [&]() {
        const ProgramRun run =
            RunProgram("khard", {"-c", khardConfig, "list", "--parsable"}, Environment());
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        return run.out;
    };
    QProcessEnvironment khalEnv = Environment();
    khalEnv.insert("XDG_DATA_HOME", File("khal-data"));
    const QJsonArray contacts = Listing(Side::kA, {"contacts"});
    const QString listed = khard();
    for (const QJsonValue& c : contacts)
        EXPECT_TRUE(listed.contains(c.toObject()["obj_uid"].toString())) << listed.toStdString();

    // Made with khal, changed in the vdir (as khard's editor would save it).
    const ProgramRun made = RunProgram(
        "khal", {"-c", khalConfig, "new", "-a", "dav", "2027-01-05", "10:00", "11:00", "Dentist"},
        khalEnv);
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    const QString edited = contacts[0].toObject()["obj_uid"].toString();
    bool changed = false;
    for (const QFileInfo& file : QDir(vdirs + "/contacts").entryInfoList(QDir::Files)) {
        QFile f(file.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        f.close();
        if (!text.contains(edited.toUtf8()))
            continue;
        text = WithLine(text, "NOTE", "edited through vdirsyncer", "END:VCARD");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        changed = true;
    }
    ASSERT_TRUE(changed);
    vdirsyncer({"sync"});
    const ProgramRun down = Sync(Side::kA);
    EXPECT_EQ(Counts(down, "contacts"),
              "up 0, down 1, deleted here 0, deleted there 0, conflicts 0");
    EXPECT_EQ(Counts(down, "calendar items"),
              "up 0, down 1, deleted here 0, deleted there 0, conflicts 0");
    EXPECT_TRUE(Lists(Listing(Side::kA, {"contacts"}), "", "edited through vdirsyncer"));
    EXPECT_TRUE(Lists(Listing(Side::kA, {"calendar"}), "", "Dentist"));

    // Ours go back: a contact trashed here leaves khard's list.
    const QString trashed = contacts[1].toObject()["obj_uid"].toString();
    ASSERT_EQ(
        On(Side::kA, {"trash", "contacts", QString::number(IdOf(Side::kA, {"contacts"}, trashed))})
            .status,
        0);
    Sync(Side::kA);
    vdirsyncer({"sync"});
    const QString after = khard();
    EXPECT_FALSE(after.contains(trashed)) << after.toStdString();
    EXPECT_TRUE(after.contains(edited));
}

}  // namespace
