// export and import: contacts out as vCard and calendar items as iCalendar (a
// file, standard output, or a vdir with one file per record), and vCard files
// or vdir folders in.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <ZPDataMgr.h>

#include "Cli.h"
#include "Commands.h"
#include "Output.h"
#include "StoreQueries.h"
#include "Progress.h"

namespace zpdata {

namespace {

// What a file is, told by its first line (after a byte-order mark and blanks).
enum class FileKind { kVCard, kICalendar, kOther };

// Reads at most the first 256 bytes, so a large file is judged by its head alone. A UTF-8 mark is
// cut off. After a UTF-16 mark, the remaining bytes are read as 16-bit units and turned into
// UTF-8; an odd trailing byte is lost to the halving. vCalendar 1.0 files open with the same
// BEGIN:VCALENDAR line, so they also come out as kICalendar.
FileKind KindOf(const QByteArray& data) {
    QByteArray head = data.left(256);
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.mid(3);
    else if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        head = QString::fromUtf16(reinterpret_cast<const char16_t*>(head.constData() + 2),
                                  (head.size() - 2) / 2)
                   .toUtf8();
    // Trimming drops the leading blank lines and spaces, and upper-casing lets the prefix checks
    // match any letter case: "  begin:vcard" counts as a vCard.
    head = head.trimmed().toUpper();
    if (head.startsWith("BEGIN:VCARD"))
        return FileKind::kVCard;
    if (head.startsWith("BEGIN:VCALENDAR"))
        return FileKind::kICalendar;
    return FileKind::kOther;
}

// A vdir file name for a UID: characters a file name cannot hold become '_'.
QString VdirName(const CString& uid, const QString& suffix) {
    // Example: uid "a/b\tc" becomes "a_b_c" plus the suffix. An empty uid gives "_.vcf" and ".x"
    // gives "_.x.vcf", so no record yields a hidden file or a name that is only the suffix.
    QString name = uid.ToQString();
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QLatin1Char('_'));
    return name + suffix;
}

// QSaveFile writes into a temporary file, and only commit() puts it in place, so a failed write
// leaves any earlier file at path as it was. A write returning fewer bytes than data.size() counts
// as a failure too.
void WriteFile(const QString& path, const QByteArray& data) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw Failure(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

// The format is checked before RequireStore, so a wrong --format is a usage error whether or not a
// store is present. The comparison is case-sensitive: "vcard4" selects k40, but "vCard4" is
// refused.
int ExportContacts(CommandLine& cli) {
    const QString format = cli.Value("format");
    vcard::Version version;
    if (format == QLatin1String("vcard3"))
        version = vcard::Version::k30;
    else if (format == QLatin1String("vcard4"))
        version = vcard::Version::k40;
    else
        throw UsageError(QStringLiteral("--format takes vcard3 or vcard4, not '%1'").arg(format));
    const int profile = cli.Profile();
    RequireStore();
    CContacts contacts;
    // Mode 1 is passed when --all asks for the records in the trash, and 0 otherwise;
    // ExportCalendar passes the same 0/1 pair.
    contacts.OpenFromDB(profile, cli.IsSet("all") ? 1 : 0);
    contacts.OpenGroupPairs(profile);
    // The store's default number goes out as `pref`.
    contacts.MarkDefaultNumbers(profile);
    if (cli.IsSet("vdir")) {
        const QString dir = cli.Value("vdir");
        // mkpath also succeeds when the folder already exists. Exporting into an existing vdir
        // then replaces files whose names match and leaves any other files there.
        if (!QDir().mkpath(dir))
            throw Failure(QStringLiteral("cannot create the folder %1").arg(dir));
        for (int i = 0; i < contacts.GetCount(); ++i) {
            const CContact& c = *contacts.GetAt(i);
            // Each record gets its own file, named from its obj_uid by VdirName. A failed write
            // throws and stops the export, and the files written before it remain.
            WriteFile(QDir(dir).filePath(VdirName(c.obj_uid, QStringLiteral(".vcf"))),
                      vcard::WriteContact(c, version));
        }
    } else {
        // Without --vdir, all cards are joined into one byte array and written in one go, to
        // --output or else to standard output. The count line goes through PrintErr, not into the
        // data.
        QByteArray all;
        for (int i = 0; i < contacts.GetCount(); ++i)
            all += vcard::WriteContact(*contacts.GetAt(i), version);
        if (cli.IsSet("output")) {
            WriteFile(cli.Value("output"), all);
        } else {
            QFile out;
            if (!out.open(stdout, QIODevice::WriteOnly) || out.write(all) != all.size())
                throw Failure(QStringLiteral("cannot write to standard output"));
        }
    }
    PrintErr(QStringLiteral("exported %1 contacts\n").arg(contacts.GetCount()));
    return kOk;
}

int ExportCalendar(CommandLine& cli) {
    const int profile = cli.Profile();
    std::vector<unsigned long> kinds;
    if (cli.IsSet("kind"))
        kinds.push_back(CalendarKind(cli.Value("kind")));
    else
        kinds = {calendar_kind::kSchedule, calendar_kind::kTodo, calendar_kind::kMemo};
    RequireStore();
    CCalendars items;
    for (const unsigned long kind : kinds)
        items.OpenFromDB(profile, kind, cli.IsSet("all") ? 1 : 0);
    items.OpenFromDB_Attendees();
    std::vector<const CCalendar*> all;
    for (int i = 0; i < items.GetCount(); ++i) all.push_back(items.GetAt(i));
    if (cli.IsSet("vdir")) {
        const QString dir = cli.Value("vdir");
        if (!QDir().mkpath(dir))
            throw Failure(QStringLiteral("cannot create the folder %1").arg(dir));
        // In a vdir, each item is written as a calendar holding only that item; otherwise every
        // item goes into one calendar text.
        for (const CCalendar* item : all)
            WriteFile(QDir(dir).filePath(VdirName(item->obj_uid, QStringLiteral(".ics"))),
                      ical::WriteCalendar({item}));
    } else {
        const QByteArray text = ical::WriteCalendar(all);
        if (cli.IsSet("output")) {
            WriteFile(cli.Value("output"), text);
        } else {
            QFile out;
            if (!out.open(stdout, QIODevice::WriteOnly) || out.write(text) != text.size())
                throw Failure(QStringLiteral("cannot write to standard output"));
        }
    }
    PrintErr(QStringLiteral("exported %1 calendar items\n").arg(items.GetCount()));
    return kOk;
}

// The files a path stands for: the path itself, or a folder's files in name order.
QStringList FilesOf(const QString& path) {
    // A path that is not a folder is returned as it stands, even if it does not exist; Import
    // checks existence first. A folder gives only its plain files, not its subfolders, sorted by
    // name so the same vdir is always handled in the same order. Without QDir::Hidden in the
    // filter, hidden files are left out.
    const QFileInfo info(path);
    if (!info.isDir())
        return {path};
    QStringList files;
    for (const QFileInfo& entry :
         QDir(path).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        files << entry.filePath();
    return files;
}

}  // namespace

// --format has a default of vcard3, so it is always set, but only the contacts export reads it.
// --kind is checked after the calendar branch has returned, so only the contacts path refuses it.
int Export(const QStringList& args) {
    CommandLine cli("export",
                    "Writes the contacts of a profile as vCard, or its calendar items as "
                    "iCalendar: to standard output, to a file (--output), or one file per record "
                    "named by its UID (--vdir).",
                    "contacts|calendar");
    cli.AddProfileOption();
    cli.AddOption(QCommandLineOption("all", "Include the records in the trash."));
    cli.AddOption(QCommandLineOption("format", "vcard3 (default) or vcard4.", "FORMAT",
                                     QStringLiteral("vcard3")));
    cli.AddOption(QCommandLineOption("output", "Write everything to FILE.", "FILE"));
    cli.AddOption(QCommandLineOption("vdir", "Write one file per record into DIR.", "DIR"));
    cli.AddOption(QCommandLineOption(
        "kind", "calendar: only schedule, todo or memo items (default: all three).", "KIND"));
    if (!cli.Parse(args, 1, 1))
        return kOk;
    // Checked before dispatching on the subject, so both contacts and calendar refuse the pair.
    if (cli.IsSet("output") && cli.IsSet("vdir"))
        throw UsageError(QStringLiteral("--output and --vdir exclude each other"));
    const QString what = cli.Positional().first();
    if (what == QLatin1String("calendar"))
        return ExportCalendar(cli);
    if (cli.IsSet("kind"))
        throw UsageError(QStringLiteral("--kind is for calendar"));
    if (what == QLatin1String("contacts"))
        return ExportContacts(cli);
    throw UsageError(QStringLiteral("export takes 'contacts' or 'calendar', not '%1'").arg(what));
}

namespace {

// Counts a plan's outcomes, saves what it changes (unless a dry run) and
// returns the summary line of its kind.
template <class Plan, class Apply, class Collection>
QString ImportPlan(std::vector<Plan>& plan, int skipped, const QString& what, bool dryRun,
                   Apply apply, Collection*) {
    // counts is indexed by the outcome's numeric value, and the summary reads index 0 as new, 1 as
    // updated and 2 as unchanged, so Outcome must keep that order. toWrite adds 1 per entry that
    // is neither unchanged nor superseded. Example: 2 new (one superseded), 1 updated and 4
    // unchanged give counts {2, 1, 4} and toWrite 2.
    int counts[3] = {0, 0, 0};
    int toWrite = 0;
    for (const Plan& entry : plan) {
        ++counts[static_cast<int>(entry.outcome)];
        toWrite += entry.outcome != interchange::Outcome::kUnchanged && !entry.superseded;
    }
    // A dry run, or a plan with nothing to write, never calls apply and opens no window, yet
    // reports the same counts. Both callers pass the Collection pointer as null; it only names the
    // type whose CancelSave the window gets.
    if (!dryRun && toWrite > 0) {
        ProgressWindow window(QStringLiteral("importing %1").arg(what), toWrite,
                              &Collection::CancelSave);
        const long result = apply(&window);
        window.Finish();
        // A negative result from apply is a stop: -2 is reported as cancelled, and any other
        // negative value as a failed save. window.Stored() gives how many of toWrite were stored
        // before that.
        if (result < 0)
            throw Failure(QStringLiteral("importing %1: %2 after %3 of %4 were stored")
                              .arg(what, result == -2 ? "cancelled" : "saving failed")
                              .arg(window.Stored())
                              .arg(toWrite));
    }
    return QStringLiteral("%1: %2 new, %3 updated, %4 unchanged, %5 skipped\n")
        .arg(what)
        .arg(counts[0])
        .arg(counts[1])
        .arg(counts[2])
        .arg(skipped);
}

}  // namespace

// At least one path is required. A dry run still reads every file and builds both plans; it only
// skips the saving.
int Import(const QStringList& args) {
    CommandLine cli("import",
                    "Imports vCard, iCalendar and vCalendar files or vdir folders into a "
                    "profile; the kind of each file is told by its content. A record already in "
                    "the profile (same UID; without a UID the same name and numbers, or the "
                    "same summary and start) is updated in place or left alone when equal.",
                    "PATH...");
    cli.AddProfileOption();
    cli.AddOption(QCommandLineOption("dry-run", "Report what would change; change nothing."));
    if (!cli.Parse(args, 1, 1000000))
        return kOk;
    const int profile = cli.Profile();
    const bool dryRun = cli.IsSet("dry-run");

    // Everything is read and checked before the store is touched: a path that
    // cannot be read, or is no vCard or iCalendar at all, leaves the store unchanged.
    std::vector<std::unique_ptr<CContact>> contacts;
    std::vector<std::unique_ptr<CCalendar>> items;
    QStringList skippedContacts, skippedItems, keptRules;
    // A path may be a single file or a folder, and every file's kind comes from its content via
    // KindOf, never from its name. So a folder holding one stray text file throws here and nothing
    // is imported. A single record that fails to parse only lands in a skipped list, with its file
    // and line.
    for (const QString& path : cli.Positional()) {
        if (!QFileInfo::exists(path))
            throw Failure(QStringLiteral("%1: no such file or folder").arg(path));
        for (const QString& file : FilesOf(path)) {
            QFile in(file);
            if (!in.open(QIODevice::ReadOnly))
                throw Failure(QStringLiteral("%1: cannot read it: %2").arg(file, in.errorString()));
            const QByteArray data = in.readAll();
            const FileKind kind = KindOf(data);
            if (kind == FileKind::kICalendar) {
                ical::ReadCalendarFile read = ical::ReadCalendar(data);
                if (!read.error.isEmpty())
                    throw Failure(
                        QStringLiteral("%1: %2; nothing was imported").arg(file, read.error));
                for (ical::ReadItem& entry : read.items) {
                    const QString where = QStringLiteral("%1:%2").arg(file).arg(entry.line);
                    if (entry.item == nullptr) {
                        skippedItems << QStringLiteral("skipped calendar item at %1: %2")
                                            .arg(where, entry.error);
                        continue;
                    }
                    // An item whose rule was kept verbatim is still imported and only reported;
                    // the rule's lines are joined with "; " so each report stays on one line.
                    if (entry.ruleKept)
                        keptRules << QStringLiteral("rule kept verbatim at %1: %2 (%3)")
                                         .arg(where, entry.item->summary.ToQString(),
                                              entry.item->recurrence_rule.ToQString().replace(
                                                  QLatin1Char('\n'), QLatin1String("; ")));
                    items.push_back(std::move(entry.item));
                }
                continue;
            }
            if (kind != FileKind::kVCard)
                throw Failure(QStringLiteral("%1: not a vCard or iCalendar file; nothing was "
                                             "imported")
                                  .arg(file));
            vcard::ReadFile read = vcard::ReadContacts(data);
            if (!read.error.isEmpty())
                throw Failure(QStringLiteral("%1:%2: %3; nothing was imported")
                                  .arg(file)
                                  .arg(read.errorLine)
                                  .arg(read.error));
            for (vcard::ReadCard& card : read.cards) {
                const QString where = QStringLiteral("%1:%2").arg(file).arg(card.line);
                if (card.contact == nullptr) {
                    skippedContacts
                        << QStringLiteral("skipped contact at %1: %2").arg(where, card.error);
                    continue;
                }
                contacts.push_back(std::move(card.contact));
            }
        }
    }
    RequireStore();
    // Plans are built only after every file has been read. Contacts are applied before calendar
    // items, so a failure saving calendar items comes after the contact plan was already applied.
    std::vector<interchange::ContactPlan> contactPlan =
        interchange::PlanContactImport(profile, std::move(contacts));
    std::vector<interchange::CalendarPlan> calendarPlan =
        interchange::PlanCalendarImport(profile, std::move(items));
    QString summary = ImportPlan(
        contactPlan, skippedContacts.size(), QStringLiteral("contacts"), dryRun,
        [&](CWnd* window) {
            return interchange::ApplyContactImport(profile, contactPlan, window,
                                                   ProgressWindow::kMessage);
        },
        static_cast<CContacts*>(nullptr));
    summary += ImportPlan(
        calendarPlan, skippedItems.size(), QStringLiteral("calendar items"), dryRun,
        [&](CWnd* window) {
            return interchange::ApplyCalendarImport(profile, calendarPlan, window,
                                                    ProgressWindow::kMessage);
        },
        static_cast<CCalendars*>(nullptr));
    // The skip and kept-rule lines are printed after both plans ran, and only when nothing threw.
    for (const QString& line : skippedContacts + skippedItems + keptRules)
        PrintErr(line + QLatin1Char('\n'));
    PrintErr((dryRun ? QStringLiteral("dry run, nothing changed; ") : QString()) + summary);
    // Any skipped contact or item makes the exit code kFailure, even though the rest was imported
    // and even on a dry run; kept rules do not affect it.
    return skippedContacts.isEmpty() && skippedItems.isEmpty() ? kOk : kFailure;
}

}  // namespace zpdata
