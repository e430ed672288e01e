// zpdata export contacts / zpdata import run as processes against a private
// store, and the exported files read by the programs a user has beside ours:
// khard (a vdir) and python3-vobject. A missing program fails the test: CI
// installs them through scripts/setup.sh.
#include <QRegularExpression>

#include <csignal>

#include "interchange/InterchangeToolTest.h"

namespace {

using interchange_test::ProgramRun;
using interchange_test::RunProgram;
using ContactInterchangeTool = interchange_test::InterchangeToolTest;

// Each format is imported into its own fresh profile, 2 for vcard3 and 3 for vcard4, so the second
// import can't match records left by the first. Both are compared against the demo data in profile
// 1.
TEST_F(ContactInterchangeTool, ExportAndImportGiveTheSameListingsAndReimportChangesNothing) {
    Demo();
    const QJsonArray demo = Listing(1);
    ASSERT_GT(demo.size(), 5);
    int profile = 2;
    for (const char* format : {"vcard3", "vcard4"}) {
        const QString file = File(QStringLiteral("all-%1.vcf").arg(format));
        const ProgramRun exported =
            Zpdata({"export", "contacts", "--format", format, "--output", file});
        ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
        const ProgramRun imported = Zpdata({"import", file, "--profile", QString::number(profile)});
        ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
        // The import prints its summary on stderr. Every exported contact must come back as new,
        // with nothing matched, updated or skipped.
        EXPECT_TRUE(imported.err.contains(
            QStringLiteral("contacts: %1 new, 0 updated, 0 unchanged, 0 skipped").arg(demo.size())))
            << imported.err.toStdString();
        const QJsonArray copy = Listing(profile);
        ASSERT_EQ(copy.size(), demo.size()) << format;
        // This compares entry by entry, so it depends on Listing returning contacts in the same
        // order for both profiles.
        for (int i = 0; i < demo.size(); ++i)
            EXPECT_EQ(copy[i].toObject(), demo[i].toObject()) << format << " contact " << i;

        // The same file again, and the other profile's export: nothing changes.
        const QByteArray before = FullListing(profile);
        // Importing the file a second time must match every record to the copy just stored.
        const ProgramRun again = Zpdata({"import", file, "--profile", QString::number(profile)});
        ASSERT_EQ(again.status, 0) << again.err.toStdString();
        EXPECT_TRUE(again.err.contains(
            QStringLiteral("contacts: 0 new, 0 updated, %1 unchanged, 0 skipped").arg(demo.size())))
            << again.err.toStdString();
        // The whole listing is compared byte for byte, so a rewrite that keeps the visible fields
        // but changes anything else in the record still fails.
        EXPECT_EQ(FullListing(profile), before);
        ++profile;
    }
}

TEST_F(ContactInterchangeTool, AChangedRecordIsUpdatedInPlaceAndDryRunChangesNothing) {
    // The card carries a category and a property the tool has no field for. Both must survive the
    // later update without gaining duplicate rows.
    const QByteArray card =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:uid-1\r\nN:Doe;Jane;;;\r\nTEL;TYPE=CELL:111\r\n"
        "CATEGORIES:Chess\r\nX-UNKNOWN-THING:kept\r\nEND:VCARD\r\n";
    const ProgramRun first = Zpdata({"import", Write("a.vcf", card)});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    CContacts before;
    ASSERT_EQ(before.OpenFromDB(1, 1), 1);
    const int id = before.GetAt(0)->id;
    // The X-UNKNOWN-THING line is held as the contact's single extension item.
    ASSERT_EQ(before.GetAt(0)->GetXItemCount(), 1);

    QByteArray changed = card;
    changed.replace("TEL;TYPE=CELL:111", "TEL;TYPE=CELL:222");
    const QString changedFile = Write("b.vcf", changed);
    // A dry run must still report the change it would make. The next lines check that the store
    // still holds the old number 111.
    const ProgramRun dry = Zpdata({"import", changedFile, "--dry-run"});
    ASSERT_EQ(dry.status, 0) << dry.err.toStdString();
    EXPECT_TRUE(dry.err.contains("0 new, 1 updated, 0 unchanged")) << dry.err.toStdString();
    CContacts unchanged;
    unchanged.OpenFromDB(1, 1);
    EXPECT_EQ(unchanged.GetAt(0)->GetTelephone(0)->GetNumber(), CString(u"111"));

    const ProgramRun update = Zpdata({"import", changedFile});
    ASSERT_EQ(update.status, 0) << update.err.toStdString();
    EXPECT_TRUE(update.err.contains("0 new, 1 updated, 0 unchanged")) << update.err.toStdString();
    CContacts after;
    ASSERT_EQ(after.OpenFromDB(1, 1), 1);
    // Group pairs are loaded separately. GetGroupCount relies on this call.
    after.OpenGroupPairs(1);
    // Keeping the same id shows the record was updated in place rather than deleted and inserted
    // again.
    EXPECT_EQ(after.GetAt(0)->id, id);
    ASSERT_EQ(after.GetAt(0)->GetTelephoneCount(), 1);
    EXPECT_EQ(after.GetAt(0)->GetTelephone(0)->GetNumber(), CString(u"222"));
    ASSERT_EQ(after.GetAt(0)->GetGroupCount(), 1);
    // Exactly one group link row and one extension row must remain, so the update must not re-add
    // the category or the unknown property.
    EXPECT_EQ(Count("Contacts_ContactGroups"), 1);
    EXPECT_EQ(Count("ContactExtensions"), 1);

    // With 222 already stored, the same changed file now matches exactly.
    const ProgramRun again = Zpdata({"import", changedFile});
    EXPECT_TRUE(again.err.contains("0 new, 0 updated, 1 unchanged")) << again.err.toStdString();
}

TEST_F(ContactInterchangeTool, TheSameRecordTwiceInOneImportIsStoredOnceAsItLastCame) {
    // Both cards share one UID within a single file. The first is stored as new, and the second is
    // counted as an update to it.
    const QByteArray data =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:twice\r\nN:Twice;Old\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:twice\r\nN:Twice;New\r\nEND:VCARD\r\n";
    const ProgramRun run = Zpdata({"import", Write("twice.vcf", data)});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("1 new, 1 updated, 0 unchanged")) << run.err.toStdString();
    CContacts stored;
    ASSERT_EQ(stored.OpenFromDB(1, 1), 1);
    // The later card wins, so the given name is the one from the second card.
    EXPECT_EQ(stored.GetAt(0)->name.given, CString(u"New"));
}

TEST_F(ContactInterchangeTool, ACardWithoutUidIsMatchedByNameAndNumbers) {
    // A vCard 2.1 card with no UID, whose quoted-printable family name is split by a soft line
    // break ("=" at the end of a line). The two pieces must be joined before decoding to give the
    // name checked below.
    const QByteArray card =
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=\r\n"
        "=BCller;Zo=C3=AB\r\nTEL;CELL:+49 151 1\r\nEND:VCARD\r\n";
    const QString file = Write("phone.vcf", card);
    ASSERT_EQ(Zpdata({"import", file}).status, 0);
    // With no UID, the second import can only find the stored record through its name and
    // telephone number.
    const ProgramRun again = Zpdata({"import", file});
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains("0 new, 0 updated, 1 unchanged")) << again.err.toStdString();
    CContacts stored;
    ASSERT_EQ(stored.OpenFromDB(1, 1), 1);
    EXPECT_EQ(stored.GetAt(0)->name.family.ToQString(), QString::fromUtf8("Müller"));
}

TEST_F(ContactInterchangeTool, FilesThatAreNotWholeVCardsLeaveTheStoreUnchanged) {
    Demo();
    const QByteArray before = FullListing(1);
    const QByteArray good = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Good;One\r\nEND:VCARD\r\n";
    // Each bad file is imported together with a well-formed one. The whole run must fail without
    // storing even the good card.
    const struct {
        const char* name;
        QByteArray data;
    } kBad[] = {
        {"text.vcf", "Dear John,\nthis is a letter.\n"},
        {"truncated.vcf", good + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Cut;Of"},
        {"binary.vcf", QByteArray("\x7f"
                                  "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0",
                                  20)},
    };
    const QString goodFile = Write("good.vcf", good);
    for (const auto& bad : kBad) {
        // The good file comes first, so passing requires every file to be checked before anything
        // is written.
        const ProgramRun run = Zpdata({"import", goodFile, Write(bad.name, bad.data)});
        EXPECT_EQ(run.status, 1) << bad.name;
        // Exactly one line of stderr is expected, and it names the bad file.
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << bad.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(bad.name)) << run.err.toStdString();
        EXPECT_EQ(FullListing(1), before) << bad.name;
    }
    // A path that doesn't exist also exits with 1 and writes nothing.
    const ProgramRun missing = Zpdata({"import", File("no-such.vcf")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(FullListing(1), before);
}

TEST_F(ContactInterchangeTool, ASkippedCardIsNamedWithItsLineAndGivesExit1) {
    // The second card has no name and no number, only a NOTE. It is the one that gets skipped.
    const QByteArray data =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kept;One\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:nothing else\r\nEND:VCARD\r\n";
    const ProgramRun run = Zpdata({"import", Write("mixed.vcf", data)});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("mixed.vcf:5")) << run.err.toStdString();
    // The card that could be read is still stored, but the skip makes the exit status 1.
    EXPECT_TRUE(run.err.contains("1 new, 0 updated, 0 unchanged, 1 skipped"))
        << run.err.toStdString();
}

// Ctrl-C during a long import stops it after the record being written: the
// tool says how many were stored, and exactly those are in the store, whole.
TEST_F(ContactInterchangeTool, CtrlCStopsALongImportAfterTheRecordBeingWritten) {
    // The number of cards must be large enough that the import is still running when the signal
    // arrives.
    constexpr int kCards = 3000;
    QByteArray cards;
    // Each card gets its own UID and number. For example, i = 5 gives UID bulk-5 and number +49
    // 151 2000005, so no two cards match each other.
    for (int i = 0; i < kCards; ++i)
        cards += QStringLiteral(
                     "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bulk-%1\r\nN:Bulk%1;Ada;;;\r\n"
                     "FN:Ada Bulk%1\r\nTEL;TYPE=CELL:+49 151 %2\r\nEND:VCARD\r\n")
                     .arg(i)
                     .arg(2000000 + i)
                     .toUtf8();
    const QString file = Write("bulk.vcf", cards);
    QProcess import;
    import.setProcessEnvironment(Environment());
    import.setReadChannel(QProcess::StandardError);
    import.start(QStringLiteral(ZPDATA_EXECUTABLE), {"import", file});
    ASSERT_TRUE(import.waitForStarted());
    QByteArray progress;
    // Reading stderr until the first progress line appears means the signal is sent only once
    // records are being written. Each wait gives up after 60 seconds.
    while (!progress.contains("importing contacts: ") && import.waitForReadyRead(60000))
        progress += import.readAllStandardError();
    ASSERT_TRUE(progress.contains("importing contacts: ")) << progress.toStdString();
    ::kill(static_cast<pid_t>(import.processId()), SIGINT);
    ASSERT_TRUE(import.waitForFinished(60000));
    progress += import.readAllStandardError();
    // A normal exit with status 1 shows the tool handled SIGINT itself rather than being ended by
    // the signal.
    EXPECT_EQ(import.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(import.exitCode(), 1) << progress.toStdString();
    const QRegularExpressionMatch said =
        QRegularExpression(QStringLiteral("cancelled after (\\d+) of %1 were stored").arg(kCards))
            .match(QString::fromUtf8(progress));
    ASSERT_TRUE(said.hasMatch()) << progress.toStdString();
    // The count the tool reports must be more than none and fewer than all, and must equal what
    // the listing holds.
    const int stored = said.captured(1).toInt();
    EXPECT_GT(stored, 0);
    EXPECT_LT(stored, kCards);
    const QJsonArray listing = Listing(1);
    EXPECT_EQ(listing.size(), stored);
    // Each card has exactly one telephone, so a contact stored without it would be a half-written
    // record.
    for (const QJsonValue& contact : listing)
        EXPECT_EQ(contact.toObject()["telephones"].toArray().size(), 1) << "whole records only";
}

TEST_F(ContactInterchangeTool, AYearlessBirthdayGoesInAndOut) {
    // BDAY:--0415 is the vCard 4.0 form of a birthday with a month and day but no year.
    const QByteArray card =
        "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:yearless\r\nFN:Ann\r\nN:Ann;;;;\r\n"
        "BDAY:--0415\r\nEND:VCARD\r\n";
    ASSERT_EQ(Zpdata({"import", Write("y.vcf", card)}).status, 0);
    const ProgramRun v4 = Zpdata({"export", "contacts", "--format", "vcard4"});
    EXPECT_TRUE(v4.out.contains("BDAY:--0415\r\n")) << v4.out.toStdString();
    // The default export writes the same date in the hyphenated form --04-15.
    const ProgramRun v3 = Zpdata({"export", "contacts"});
    EXPECT_TRUE(v3.out.contains("BDAY:--04-15\r\n")) << v3.out.toStdString();
    const ProgramRun listing = Zpdata({"contacts", "--json"});
    // The JSON listing shows the stored date with the year 1604 in place of the missing year.
    EXPECT_TRUE(listing.out.contains("1604-04-15")) << listing.out.toStdString();
}

TEST_F(ContactInterchangeTool, KhardListsEveryExportedContactWithNumbersAndEmails) {
    Demo();
    const QString vdir = File("contacts");
    // A vdir export writes one file per contact. The count check relies on this.
    const ProgramRun exported = Zpdata({"export", "contacts", "--vdir", vdir});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    CContacts contacts;
    ASSERT_GT(contacts.OpenFromDB(1, 0), 0);
    ASSERT_EQ(QDir(vdir).entryList(QDir::Files).size(), contacts.GetCount());

    ASSERT_TRUE(QDir().mkpath(File("config/khard")));
    // The khard configuration names the vdir as the only address book. It is passed with -c below.
    const QString config = Write("config/khard/khard.conf",
                                 QStringLiteral("[addressbooks]\n[[demo]]\npath = %1\n\n[general]\n"
                                                "default_action = list\n\n[contact table]\n"
                                                "display = formatted_name\n")
                                     .arg(vdir)
                                     .toUtf8());
    // Runs khard with --parsable on the test environment and returns stdout. A nonzero status is
    // reported but does not stop the test.
    const auto khard = [&](const QString& action) {
        const ProgramRun run =
            RunProgram("khard", {"-c", config, action, "--parsable"}, Environment());
        EXPECT_EQ(run.status, 0) << action.toStdString() << ": " << run.err.toStdString();
        return run.out;
    };
    const QString list = khard("list");
    const QString phones = khard("phone");
    const QString emails = khard("email");
    // The checks are substring matches against khard's output, so they show each value appears but
    // not which row it is on.
    for (int i = 0; i < contacts.GetCount(); ++i) {
        const CContact& c = *contacts.GetAt(i);
        EXPECT_TRUE(list.contains(c.obj_uid.ToQString())) << c.obj_uid.ToQString().toStdString();
        EXPECT_TRUE(list.contains(c.name.family.ToQString())) << list.toStdString();
        for (int n = 0; n < c.GetTelephoneCount(); ++n)
            EXPECT_TRUE(phones.contains(c.GetTelephone(n)->GetNumber().ToQString()))
                << phones.toStdString();
        for (int n = 0; n < c.GetEmailCount(); ++n)
            EXPECT_TRUE(emails.contains(c.GetEmail(n)->GetEmail().ToQString()))
                << emails.toStdString();
    }
}

// python3-vobject reads each card of both versions with the names, numbers,
// e-mails, birthdays and categories we hold.
TEST_F(ContactInterchangeTool, Python3VobjectReadsOurCards) {
    Demo();
    CContacts contacts;
    ASSERT_GT(contacts.OpenFromDB(1, 0), 0);
    contacts.OpenGroupPairs(1);
    // The script opens the file with newline="" so the CRLF line ends reach vobject unchanged. It
    // prints one JSON object per card, in file order.
    const QByteArray script = R"PY(
import json, sys, vobject
out = []
with open(sys.argv[1], encoding="utf-8", newline="") as f:
    for card in vobject.readComponents(f.read()):
        out.append({
            "fn": card.fn.value,
            "family": card.n.value.family,
            "given": card.n.value.given,
            "tel": [t.value for t in card.contents.get("tel", [])],
            "email": [e.value for e in card.contents.get("email", [])],
            "bday": card.bday.value if "bday" in card.contents else "",
            "categories": card.categories.value if "categories" in card.contents else [],
            "uid": card.uid.value,
        })
print(json.dumps(out))
)PY";
    const QString scriptFile = Write("read.py", script);
    for (const char* format : {"vcard3", "vcard4"}) {
        const QString file = File(QStringLiteral("%1.vcf").arg(format));
        ASSERT_EQ(Zpdata({"export", "contacts", "--format", format, "--output", file}).status, 0);
        const ProgramRun run = RunProgram("/usr/bin/python3", {scriptFile, file}, Environment());
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QJsonArray cards = QJsonDocument::fromJson(run.out.toUtf8()).array();
        // The cards are compared by index, so this expects the export order to match OpenFromDB's
        // order.
        ASSERT_EQ(cards.size(), contacts.GetCount()) << format;
        for (int i = 0; i < contacts.GetCount(); ++i) {
            const CContact& c = *contacts.GetAt(i);
            const QJsonObject o = cards[i].toObject();
            EXPECT_EQ(o["uid"].toString(), c.obj_uid.ToQString());
            EXPECT_EQ(o["family"].toString(), c.name.family.ToQString()) << format;
            EXPECT_EQ(o["given"].toString(), c.name.given.ToQString()) << format;
            EXPECT_TRUE(o["fn"].toString().contains(c.name.family.ToQString())) << format;
            ASSERT_EQ(o["tel"].toArray().size(), c.GetTelephoneCount());
            for (int n = 0; n < c.GetTelephoneCount(); ++n)
                EXPECT_EQ(o["tel"].toArray()[n].toString(),
                          c.GetTelephone(n)->GetNumber().ToQString());
            ASSERT_EQ(o["email"].toArray().size(), c.GetEmailCount());
            for (int n = 0; n < c.GetEmailCount(); ++n)
                EXPECT_EQ(o["email"].toArray()[n].toString(),
                          c.GetEmail(n)->GetEmail().ToQString());
            // This assumes each demo contact has a birthday as its first event. Hyphens are
            // stripped so that --MM-DD, YYYY-MM-DD and YYYYMMDD forms compare alike. For example,
            // 1985-03-07 becomes 19850307.
            const COleDateTime& birthday = c.GetContactEvent(0)->event_date;
            EXPECT_EQ(o["bday"].toString().remove('-'),
                      QStringLiteral("%1%2%3")
                          .arg(birthday.GetYear(), 4, 10, QLatin1Char('0'))
                          .arg(birthday.GetMonth(), 2, 10, QLatin1Char('0'))
                          .arg(birthday.GetDay(), 2, 10, QLatin1Char('0')))
                << format;
            CString group;
            c.GetGroup(0, group);
            // The first category on the card must be the contact's first group.
            EXPECT_EQ(o["categories"].toArray().first().toString(), group.ToQString());
        }
    }
}

// An Apple card with labels, a fax and a pager number and an organization
// of several units, through the store: python3-vobject finds each label in
// the group of its entry and every type and unit; importing the card or the
// export again changes nothing, and the next export is the same text.
TEST_F(ContactInterchangeTool, LabelsTypesAndUnitsSurviveTheStore) {
    const QByteArray card =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:apple-1\r\nN:Apple;Ann;;;\r\nFN:Ann Apple\r\n"
        "ORG:Company;Dept;Team\r\nTEL;TYPE=CELL:+1 555 0199\r\n"
        "item1.TEL;type=pref:+1 555 0100\r\nitem1.X-ABLabel:Gym\r\n"
        "TEL;TYPE=HOME,FAX:+1 555 0101\r\nTEL;TYPE=PAGER:+1 555 0102\r\n"
        "item2.X-ABLabel:_$!<Other>!$_\r\nitem2.EMAIL;type=INTERNET:b@x.example\r\n"
        "END:VCARD\r\n";
    const QString original = Write("apple.vcf", card);
    ASSERT_EQ(Zpdata({"import", original}).status, 0);
    // Labels are looked up through the group prefix of each entry, such as item1. Types are split
    // on commas, uppercased and sorted, with PREF removed, so item1's type=pref gives an empty
    // list.
    const QByteArray script = R"PY(
import json, sys, vobject
card = vobject.readOne(open(sys.argv[1], encoding="utf-8", newline="").read())
labels = {l.group: l.value for l in card.contents.get("x-ablabel", [])}
def entries(name):
    out = []
    for e in card.contents.get(name, []):
        types = sorted({t.upper() for v in e.params.get("TYPE", []) for t in v.split(",")} - {"PREF"})
        out.append([e.value, labels.get(e.group, "") if e.group else "", types])
    return out
print(json.dumps({"tel": entries("tel"), "email": entries("email"), "org": card.org.value}))
)PY";
    const QString scriptFile = Write("entries.py", script);
    // %1: the e-mail's types, INTERNET in 3.0 only.
    const QString expected = QStringLiteral(R"({
            "tel": [["+1 555 0199", "", ["CELL"]], ["+1 555 0100", "Gym", []],
                    ["+1 555 0101", "", ["FAX", "HOME"]], ["+1 555 0102", "", ["PAGER"]]],
            "email": [["b@x.example", "_$!<Other>!$_", [%1]]],
            "org": ["Company", "Dept", "Team"]})");
    for (const char* format : {"vcard3", "vcard4"}) {
        SCOPED_TRACE(format);
        const QString file = File(QStringLiteral("out-%1.vcf").arg(format));
        ASSERT_EQ(Zpdata({"export", "contacts", "--format", format, "--output", file}).status, 0);
        const ProgramRun run = RunProgram("/usr/bin/python3", {scriptFile, file}, Environment());
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QJsonObject read = QJsonDocument::fromJson(run.out.toUtf8()).object();
        // INTERNET is an e-mail type only in 3.0, so the vcard4 list is expected to be empty.
        const bool v3 = QLatin1String(format) == QLatin1String("vcard3");
        EXPECT_EQ(read,
                  QJsonDocument::fromJson(expected.arg(v3 ? "\"INTERNET\"" : "").toUtf8()).object())
            << run.out.toStdString();
        // Both the original Apple card and the file just exported must match the stored record
        // exactly.
        for (const QString& again : {original, file}) {
            const ProgramRun imported = Zpdata({"import", again});
            ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
            EXPECT_TRUE(imported.err.contains("0 new, 0 updated, 1 unchanged"))
                << again.toStdString() << ": " << imported.err.toStdString();
        }
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        // With no --output, the export goes to stdout. It must repeat the file written before,
        // byte for byte, after the re-imports.
        const ProgramRun next = Zpdata({"export", "contacts", "--format", format});
        EXPECT_EQ(next.out.toUtf8(), text);
    }
}

}  // namespace
