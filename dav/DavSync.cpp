/*
 * Runs a two-way sync of one profile with a server's address book and calendar, under an flock
 * that allows one sync per store. Sync discovers the collections, opens the store and runs a
 * CollectionSync for contacts, then for calendar. Each CollectionSync binds its mapping row, lists
 * what the server holds, loads the local records, classifies every item into a Rule through
 * Decide, fetches the texts it needs and refines the rules with them. It then takes the server's
 * versions in one save, trashes records, and sends PUTs and DELETEs, writing the mapping in
 * batches. The shared g_cancel flag, set by CancelSync, is checked between items, and a
 * collection's new sync token is recorded only after a run with no failures and a complete
 * listing.
 */
#include "dav/DavSync.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "dav/Discovery.h"
#include "dav/Families.h"
#include "dav/Multistatus.h"
#include "dav/SyncTable.h"
#include "platform/PrivateFiles.h"
#include "rovurizadu/DBControl.h"
#include "storage/PimsDBManager.h"

namespace dav {

namespace {

// Set by CancelSync and cleared at the start of Sync; the per-item loops in Execute and the step
// between collections read it. It is a volatile sig_atomic_t, the type a signal handler may write.
volatile std::sig_atomic_t g_cancel = 0;

// One sync of a store at a time: two at once would both take the same new
// items from the server and store them twice. An flock on a file beside the
// store, released when the process ends however it ends.
class SyncLock {
public:
    // Each failure leaves m_fd at -1 and a readable reason in m_error, which Sync reports as the
    // run's error without touching the network.
    explicit SyncLock(const QString& storePath) {
        if (storePath.isEmpty()) {
            m_error = QStringLiteral("no store folder (XDG_DATA_HOME or HOME)");
            return;
        }
        // The lock file sits beside the store, so two syncs of different stores never block each
        // other.
        const QString path = storePath + QStringLiteral(".sync.lock");
        if (!private_files::MakeFolders(QFileInfo(path).path())) {
            m_error = QStringLiteral("cannot create the folder of %1").arg(path);
            return;
        }
        // O_CLOEXEC keeps a process started by exec from inheriting the descriptor, and with it
        // the lock.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = QStringLiteral("cannot open %1: %2")
                          .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        int result;
        do {
            // LOCK_NB makes a second sync fail at once instead of waiting. A call cut short by a
            // signal (EINTR) is tried again.
            result = ::flock(m_fd, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            // EWOULDBLOCK means another process holds the lock. Any other errno is reported with
            // its system text.
            m_error = errno == EWOULDBLOCK
                          ? QStringLiteral(
                                "another sync of this store is running; try again "
                                "when it has finished")
                          : QStringLiteral("cannot lock %1: %2")
                                .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
            ::close(m_fd);
            // Reset so the destructor does not close the descriptor a second time.
            m_fd = -1;
        }
    }
    ~SyncLock() {
        if (m_fd >= 0)
            ::close(m_fd);  // releases the lock
    }
    SyncLock(const SyncLock&) = delete;
    SyncLock& operator=(const SyncLock&) = delete;

    // Why the lock was not taken; empty when it was.
    QString Error() const { return m_error; }

private:
    // -1 whenever the lock is not held.
    int m_fd = -1;
    QString m_error;
};

// Paths per calendar-multiget or addressbook-multiget REPORT. For example, 250 wanted items go out
// as batches of 100, 100 and 50.
constexpr int kMultigetBatch = 100;
// The mapping is written at least this often, so a killed run loses little.
constexpr int kFlushEvery = 100;

// Content type of every REPORT and PROPFIND body that Ask sends.
const QByteArray kXml = "application/xml; charset=utf-8";

// Hex SHA-1 of a record's form. The mapping stores it so a later run can tell whether the record
// changed here, and SameContent uses it to compare the two sides.
QByteArray Digest(const QByteArray& form) {
    return QCryptographicHash::hash(form, QCryptographicHash::Sha1).toHex();
}

// A file name for a UID on the server: the UID itself when it is plain,
// otherwise its digest (a name must not need escaping or collide).
QString ItemName(const QString& uid) {
    // The characters a UID may use to serve as a file name unchanged.
    static const QString kPlain =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.@");
    // A UID such as "abc-1@host" is used as it is. One that starts with a dot, is longer than 120
    // characters or holds a character outside kPlain (a slash or a space, for example) becomes its
    // 40-character hex digest instead.
    bool plain = !uid.isEmpty() && uid.size() <= 120 && !uid.startsWith(QLatin1Char('.'));
    for (const QChar c : uid) plain = plain && kPlain.contains(c);
    return plain ? uid : QString::fromLatin1(Digest(uid.toUtf8()));
}

// The If-Match header for an ETag, which travels as the server wrote it,
// quotes included.
QPair<QByteArray, QByteArray> IfMatch(const QString& etag) {
    // The ETag is not quoted again here, so it must already be in the server's form.
    return {QByteArray("If-Match"), etag.toUtf8()};
}

// The time a record was last changed, or none.
bool ModifiedTime(const CVObject& record, double& time) {
    // A record with an invalid or null modification time reports none, and `time` is left
    // untouched.
    if (record.modified_time.GetStatus() != COleDateTime::valid)
        return false;
    // m_dt is the date as a double, so a larger value is a later time.
    time = record.modified_time.m_dt;
    return true;
}

// What one item of a collection is, and what is to be done with it.
template <class F>
struct Work {
    using Record = typename F::Record;
    // Aggregate of here, there, action and conflict, in that order; see how Classify builds it.
    Rule rule{};
    QString path;
    // Stays -1 for items and records that the mapping does not know yet.
    int mapped = -1;          // index into the mapping rows
    Record* local = nullptr;  // the record here, when there is one
    QString uid;
    QString etag;                                 // the ETag there now (listing or fetch)
    QByteArray remoteText;                        // fetched text
    std::vector<std::unique_ptr<Record>> remote;  // its records; [0] is the item
    // Set once a multiget answered for this path, or ended without answering it. Execute clears it
    // before fetching a retry.
    bool fetched = false;
    bool equal = false;  // both sides hold the same content: only the mapping learns of it
    // Set when the action has been carried out or deliberately left; Act skips items that have it.
    bool done = false;
};

// Syncs one collection of family F, and is run once. The caller owns the Http, Mapping, options
// and result it refers to. Work entries are appended only in Classify, so the Work pointers taken
// later stay valid.
template <class F>
class CollectionSync {
public:
    using Record = typename F::Record;

    CollectionSync(Http& http, Mapping& mapping, int profileId, const FoundCollection& found,
                   const SyncOptions& options, CollectionResult& result)
        : m_http(http),
          m_mapping(mapping),
          m_profile(profileId),
          m_url(found.url),
          m_journals(found.takesJournals),
          m_options(options),
          m_result(result) {
        m_result.url = m_url;
        // Decoded and ending in a slash, so TakeListing can match members by prefix and Classify
        // can build paths for new items by appending a name.
        m_collectionPath = DecodedPath(m_url.toString());
        if (!m_collectionPath.endsWith(QLatin1Char('/')))
            m_collectionPath += QLatin1Char('/');
    }

    // False with `error` when the collection could not be synced at all.
    bool Run(QString& error) {
        // The order matters: Classify needs both the listing and the local records, and Refine
        // needs the texts that Fetch brings.
        if (!BindCollection(error) || !ListRemote(error))
            return false;
        LoadLocal();
        Classify();
        if (!Fetch(error))
            return false;
        Refine();
        // A dry run only counts what would be done. BindCollection used Find instead of Bind, and
        // nothing is written to either side.
        if (m_options.dryRun) {
            for (const Work<F>& w : m_work) Count(w);
            m_result.synced = true;
            return true;
        }
        if (!Execute(error))
            return false;
        if (!Flush(error))
            return false;
        // Cancelled: the pending mapping rows were flushed above, but the token is not advanced,
        // so the next run lists these changes again.
        if (g_cancel)
            return true;
        // The token is advanced only after a clean and complete run. For example, one item left
        // after a second 412, or one item the multiget did not answer, keeps the old token, so the
        // next run sees the same changes again.
        if (m_result.counts.failed == 0 && m_listingComplete) {
            if (!m_mapping.Finish(m_row.id, m_newToken, QDateTime::currentDateTimeUtc())) {
                error = m_mapping.LastError();
                return false;
            }
            m_result.synced = true;
        }
        return true;
    }

private:
    bool BindCollection(QString& error) {
        const QString url = m_url.toString();
        // A dry run only looks the row up, while a real run binds it to this URL.
        const bool ok = m_options.dryRun ? m_mapping.Find(m_profile, F::kKind, m_row)
                                         : m_mapping.Bind(m_profile, F::kKind, url, m_row);
        if (!ok) {
            error = m_mapping.LastError();
            return false;
        }
        // Old items are loaded only when the row is bound to this same URL. A row whose URL
        // differs gets no items and loses its token below, so its listing is full.
        if (m_row.id >= 0 && m_row.url == url && !m_mapping.Items(m_row.id, m_items)) {
            error = m_mapping.LastError();
            return false;
        }
        if (m_row.url != url)
            m_row.syncToken.clear();
        // Indexes by path (for the listing) and by record id (for pairing by UID in Refine).
        for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
            m_byPath.insert(m_items[i].path, i);
            m_byRecord.insert(m_items[i].recordId, i);
        }
        return true;
    }

    // What is there: the changes since the token, or every item with its ETag.
    bool ListRemote(QString& error) {
        // Three attempts, in order: the stored token, a full sync-collection, and a PROPFIND for
        // ETags. A failure with an error stops the run. A failure without one falls through to the
        // next attempt.
        if (!m_row.syncToken.isEmpty() && SyncCollection(m_row.syncToken, error))
            return true;
        if (!error.isEmpty())
            return false;
        // Set before the full attempts so that TakeListing treats any mapped item that is not
        // listed as gone. In the PROPFIND fallback m_newToken stays empty.
        m_full = true;
        if (SyncCollection(QString(), error))
            return true;
        if (!error.isEmpty())
            return false;
        // A server without sync-collection: the ETags of every member.
        Multistatus listing;
        if (!Ask("PROPFIND", body::Propfind({QStringLiteral("getetag")}), listing, error))
            return false;
        TakeListing(listing);
        return true;
    }

    // A depth-1 request to the collection answered by a multistatus; false
    // with `error` otherwise, `status` getting the answer's status.
    bool Ask(const QByteArray& verb, const QByteArray& body, Multistatus& answer, QString& error,
             int* status = nullptr) {
        // Depth 1 asks for the collection and its direct members only.
        const Response response = m_http.Send(verb, m_url, body, {{"Depth", "1"}}, kXml);
        if (status != nullptr)
            *status = response.status;
        // Only 207 Multistatus is accepted. Any other status, including 0 for no answer, becomes
        // the error text.
        if (response.status != 207) {
            error = Describe(response, m_url.toDisplayString());
            return false;
        }
        answer = ParseMultistatus(response.body);
        if (!answer.error.isEmpty()) {
            error = QStringLiteral("%1: %2").arg(m_url.toDisplayString(), answer.error);
            return false;
        }
        return true;
    }

    // False without `error` when the server does not take this token (or
    // sync-collection at all): the caller falls back.
    bool SyncCollection(const QString& token, QString& error) {
        Multistatus listing;
        int status = 0;
        // status stays 0 when the server was not reached. 401 and 404 are reported as errors.
        // Other refusals, such as 403 or 501, clear the error so ListRemote falls back. A 207 that
        // fails to parse keeps its error.
        if (!Ask("REPORT", body::SyncCollection(token), listing, error, &status)) {
            // Not reached, refused login, no collection, or no multistatus:
            // reported. Any other refusal: the caller falls back.
            if (status != 0 && status != 207 && status != 401 && status != 404)
                error.clear();
            return false;
        }
        TakeListing(listing);
        // Kept in memory only; Run hands it to Finish once the collection ended cleanly.
        m_newToken = listing.syncToken;
        return true;
    }

    void TakeListing(const Multistatus& listing) {
        for (const ResourceProps& r : listing.responses) {
            // For example, with the collection at /dav/book/, both /dav/book/ itself and
            // /dav/other/x are skipped.
            if (r.path.endsWith(QLatin1Char('/')) || !r.path.startsWith(m_collectionPath))
                continue;  // the collection itself, or something not a member
            // In a sync-collection answer, 404 marks a member removed since the token. A listed
            // member without an ETag is not recorded.
            if (r.status == 404)
                m_gone.insert(r.path);
            else if (r.Has(QStringLiteral("getetag")))
                m_listed.insert(r.path, r.Prop(QStringLiteral("getetag")));
        }
        // Only a full listing proves absence. In an incremental one, an unlisted item just did not
        // change.
        if (m_full) {
            for (const MappedItem& item : m_items) {
                if (!m_listed.contains(item.path))
                    m_gone.insert(item.path);
            }
        }
    }

    void LoadLocal() {
        // Records marked deleted are indexed by id, so a trashed record can be recognised, but not
        // by UID, so they are never paired.
        F::Load(m_profile, m_journals, m_records);
        for (int i = 0; i < m_records.GetCount(); ++i) {
            Record* record = m_records.GetAt(i);
            m_byId.insert(record->id, record);
            if (!record->is_deleted && !record->obj_uid.IsEmpty())
                m_byUid.insert(record->obj_uid.ToQString(), record);
        }
    }

    // Caches the digest per record pointer, so each record's form is built and hashed at most
    // once.
    QByteArray DigestOf(Record* record) {
        auto found = m_digests.find(record);
        if (found == m_digests.end())
            found = m_digests.insert(record, Digest(F::Form(*record)));
        return *found;
    }

    // Gone takes precedence over changed. An item listed with its mapped ETag, or not listed at
    // all, counts as unchanged.
    There ThereOf(const MappedItem& item) const {
        if (m_gone.contains(item.path))
            return There::kGone;
        const auto listed = m_listed.find(item.path);
        if (listed != m_listed.end() && *listed != item.etag)
            return There::kChanged;
        return There::kUnchanged;
    }

    // Three passes: the mapped items, then the items listed there that are not mapped, then the
    // live records here that are not mapped.
    void Classify() {
        QSet<int> mappedRecords;
        for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
            const MappedItem& item = m_items[i];
            Work<F> w;
            w.path = item.path;
            w.mapped = i;
            w.uid = item.uid;
            w.etag = m_listed.value(item.path, item.etag);
            const There there = ThereOf(item);
            // A mapping row with record id 0 stands for an item that could not be read. It is
            // fetched again only when its ETag changes, and forgotten when it is gone.
            if (item.recordId <= 0) {
                // An item no record could be made of: tried again when it changes.
                w.rule = {Here::kNone, there,
                          there == There::kChanged ? Action::kTakeTheirs : Action::kNothing, false};
                if (there == There::kGone)
                    w.rule.action = Action::kForget;
                m_work.push_back(std::move(w));
                continue;
            }
            mappedRecords.insert(item.recordId);
            // A record that is missing or deleted counts as trashed. Otherwise its current digest
            // is compared with the one stored when it was last synced.
            Record* record = m_byId.value(item.recordId);
            Here here;
            if (record == nullptr || record->is_deleted)
                here = Here::kTrashed;
            else
                here = DigestOf(record) == item.digest ? Here::kUnchanged : Here::kChanged;
            w.local = record;
            // The rule for each pair of states comes from Decide.
            w.rule = Decide(here, there);
            m_work.push_back(std::move(w));
        }
        // Items there the mapping does not know.
        for (auto listed = m_listed.cbegin(); listed != m_listed.cend(); ++listed) {
            // Paths already handled by the first pass.
            if (m_byPath.contains(listed.key()))
                continue;
            Work<F> w;
            w.path = listed.key();
            w.etag = listed.value();
            w.rule = Decide(Here::kNone, There::kNew);  // paired by UID once fetched
            m_work.push_back(std::move(w));
        }
        // Records here the mapping does not know.
        for (int i = 0; i < m_records.GetCount(); ++i) {
            Record* record = m_records.GetAt(i);
            // Records in the trash or already mapped are skipped.
            if (record->is_deleted || mappedRecords.contains(record->id))
                continue;
            // A record without a UID cannot be sent, since its path on the server is built from
            // the UID.
            if (record->obj_uid.IsEmpty()) {
                m_result.notes << QStringLiteral("%1 %2 has no UID and is not sent")
                                      .arg(QLatin1String(F::Noun()))
                                      .arg(record->id);
                continue;
            }
            Work<F> w;
            w.local = record;
            w.uid = record->obj_uid.ToQString();
            // For example, UID "abc" in /dav/book/ gets the path /dav/book/abc followed by the
            // family's suffix.
            w.path = m_collectionPath + ItemName(w.uid) + F::Suffix();
            // Decided as new here and absent there, which Refine may change once a matching UID
            // turns up there.
            w.rule = Decide(Here::kNew, There::kGone);
            m_work.push_back(std::move(w));
        }
    }

    // Only items changed or new there need their text, and each is fetched once unless Execute
    // clears `fetched` for a retry.
    bool NeedsText(const Work<F>& w) const {
        return !w.fetched && (w.rule.there == There::kChanged || w.rule.there == There::kNew);
    }

    // Fetches the texts of the items that changed or are new there.
    bool Fetch(QString& error) {
        std::vector<Work<F>*> wanted;
        for (Work<F>& w : m_work) {
            if (NeedsText(w))
                wanted.push_back(&w);
        }
        return FetchTexts(wanted, error);
    }

    // Any batch that fails as a whole aborts the run with the error. Items within an answered
    // batch are dealt with one by one.
    bool FetchTexts(const std::vector<Work<F>*>& wanted, QString& error) {
        for (std::size_t start = 0; start < wanted.size(); start += kMultigetBatch) {
            const std::size_t end = std::min(wanted.size(), start + kMultigetBatch);
            QStringList paths;
            QHash<QString, Work<F>*> byPath;
            for (std::size_t i = start; i < end; ++i) {
                paths << wanted[i]->path;
                byPath.insert(wanted[i]->path, wanted[i]);
            }
            Multistatus items;
            if (!Ask("REPORT", body::Multiget(F::kContacts, paths), items, error))
                return false;
            const QString dataProp =
                F::kContacts ? QStringLiteral("address-data") : QStringLiteral("calendar-data");
            for (const ResourceProps& r : items.responses) {
                // Answers for paths that were not asked for are ignored.
                Work<F>* w = byPath.value(r.path);
                if (w == nullptr)
                    continue;
                w->fetched = true;
                // Removed or emptied between the listing and the fetch. Marking the listing
                // incomplete keeps the token, so the next run sees the removal.
                if (r.status == 404 || !r.Has(dataProp)) {
                    // Gone meanwhile: seen as gone by the next run.
                    w->rule.action = Action::kNothing;
                    m_listingComplete = false;
                    continue;
                }
                // The fetched ETag replaces the listed one and is the one later sent in If-Match.
                w->etag = r.Prop(QStringLiteral("getetag"));
                w->remoteText = r.Prop(dataProp).toUtf8();
                QString readError;
                w->remote = F::Read(w->remoteText, readError);
                // Unreadable text: an item with no record behind it is mapped with record id 0,
                // while an item mapped to a record counts as failed and holds back the token.
                if (w->remote.empty()) {
                    m_result.notes << QStringLiteral("%1: not taken: %2").arg(w->path, readError);
                    if (w->mapped < 0 || m_items[w->mapped].recordId <= 0) {
                        // Kept as an item without record, so it is not fetched again
                        // until it changes.
                        m_unreadable.push_back(w);
                    } else {
                        ++m_result.counts.failed;
                    }
                    w->rule.action = Action::kNothing;
                } else if (w->uid.isEmpty()) {
                    // New items take the UID of their first record, which Refine pairs on.
                    w->uid = w->remote[0]->obj_uid.ToQString();
                }
            }
            // Paths the server left out of its answer are left for the next run, and the token is
            // held back.
            for (std::size_t i = start; i < end; ++i) {
                if (!wanted[i]->fetched) {
                    wanted[i]->fetched = true;
                    wanted[i]->rule.action =
                        Action::kNothing;  // not answered: the next run retries
                    m_listingComplete = false;
                }
            }
        }
        return true;
    }

    // With the texts at hand: new items there paired with records here by UID,
    // and "changes" that leave both sides equal recognised as none.
    void Refine() {
        // Each local record pairs with at most one new item, the first one in m_work order.
        // Records already mapped are never paired.
        QSet<Record*> paired;
        for (Work<F>& w : m_work) {
            if (w.rule.there == There::kNew && !w.remote.empty()) {
                Record* record = m_byUid.value(w.remote[0]->obj_uid.ToQString());
                if (record != nullptr && !m_byRecord.contains(record->id) &&
                    !paired.contains(record)) {
                    paired.insert(record);
                    w.local = record;
                    w.rule = Decide(Here::kNew, There::kNew);
                }
            }
        }
        if (!paired.isEmpty()) {
            // A record paired with an item there is not sent as new.
            for (Work<F>& w : m_work) {
                // The record's own entry from the third Classify pass would otherwise PUT it as a
                // duplicate.
                if (w.rule.here == Here::kNew && w.rule.there == There::kGone &&
                    paired.contains(w.local))
                    w.rule.action = Action::kNothing;
            }
        }
        // Equal content on both sides needs only a mapping row. A pair whose contents differ
        // becomes a later-wins conflict.
        for (Work<F>& w : m_work) {
            if (w.remote.empty() || w.local == nullptr || w.local->is_deleted)
                continue;
            if (w.rule.action != Action::kTakeTheirs && w.rule.action != Action::kLaterWins &&
                w.rule.action != Action::kPair)
                continue;
            if (SameContent(w)) {
                MarkEqual(w);
            } else if (w.rule.action == Action::kPair) {
                w.rule.action = Action::kLaterWins;
                w.rule.conflict = true;
            }
        }
    }

    // Compares the form of the item's first record with the local record's form, through their
    // digests.
    bool SameContent(const Work<F>& w) {
        return !w.remote.empty() && w.local != nullptr &&
               Digest(F::Form(*w.remote[0])) == DigestOf(w.local);
    }

    // Execute writes a mapping row for an equal item and transfers nothing.
    static void MarkEqual(Work<F>& w) {
        w.rule.action = Action::kNothing;
        w.rule.conflict = false;
        w.equal = true;
    }

    // Used only in a dry run. It mirrors the counters that a real run raises as each action
    // succeeds; kNothing and kForget are not counted.
    void Count(const Work<F>& w) {
        Counts& c = m_result.counts;
        switch (w.rule.action) {
            case Action::kTakeTheirs:
                ++c.down;
                break;
            case Action::kTrashHere:
                ++c.deletedHere;
                break;
            case Action::kSendOurs:
            case Action::kSendOursAsNew:
                ++c.up;
                break;
            case Action::kDeleteThere:
                ++c.deletedThere;
                break;
            case Action::kLaterWins:
                if (TheirsIsLater(w))
                    ++c.down;
                else
                    ++c.up;
                break;
            default:
                break;
        }
        if (w.rule.conflict)
            ++c.conflicts;
    }

    // Theirs wins when it has no time, when ours has none, or on a tie. For example, theirs at
    // 45000.5 and ours at 45000.25 gives theirs.
    bool TheirsIsLater(const Work<F>& w) const {
        double ours = 0, theirs = 0;
        if (w.remote.empty() || !ModifiedTime(*w.remote[0], theirs))
            return true;
        return !ModifiedTime(*w.local, ours) || theirs >= ours;
    }

    // m_total is counted at the start of Execute, so this reports the number of items done out of
    // the actions planned.
    void Progress() {
        ++m_done;
        if (m_options.progress)
            m_options.progress(QString::fromLatin1(F::Noun()), m_done, m_total);
    }

    // Without a record, the row has record id 0, the Work's UID and an empty digest.
    MappedItem MappingOf(const Work<F>& w, Record* record, const QString& etag) {
        return {w.path, etag, record != nullptr ? record->id : 0,
                record != nullptr ? record->obj_uid.ToQString() : w.uid,
                record != nullptr ? DigestOf(record) : QByteArray()};
    }

    // Writes the pending rows and removals in one Store call. On failure they remain pending and
    // the run stops.
    bool Flush(QString& error) {
        if (!m_mapping.Store(m_row.id, m_put, m_removed)) {
            error = m_mapping.LastError();
            return false;
        }
        m_put.clear();
        m_removed.clear();
        return true;
    }

    bool FlushNow(QString& error) {
        // Writes only once 100 changes are pending. For example, 99 pending returns true without
        // writing.
        return static_cast<int>(m_put.size() + m_removed.size()) < kFlushEvery || Flush(error);
    }

    // Keeps the losing version of a conflict in the conflicts folder; false
    // (with a note, the item left for the next run) when it cannot be written,
    // for then the loser must not be overwritten.
    bool KeepLoser(const Work<F>& w, const QByteArray& text, const char* side) {
        // Uses the option when it is set, otherwise the folder beside the store. When there is no
        // store path, the folder name is empty and the item fails.
        const QString folder = m_options.conflictsFolder.isEmpty() ? DefaultConflictsFolder()
                                                                   : m_options.conflictsFolder;
        if (folder.isEmpty() || !private_files::MakeFolders(folder)) {
            m_result.notes << QStringLiteral(
                                  "%1: not synced: cannot create the conflicts folder %2")
                                  .arg(w.path, folder);
            ++m_result.counts.failed;
            return false;
        }
        const QString stamp =
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
        // Named from the UID, or from the path when there is no UID, then a UTC stamp and the
        // losing side. A second file in the same second gets "-2", a third "-3", and so on.
        QString name = QStringLiteral("%1-%2-%3%4")
                           .arg(ItemName(w.uid.isEmpty() ? w.path : w.uid), stamp,
                                QLatin1String(side), F::Suffix());
        for (int n = 2; QFileInfo::exists(QDir(folder).filePath(name)); ++n)
            name = QStringLiteral("%1-%2-%3-%4%5")
                       .arg(ItemName(w.uid.isEmpty() ? w.path : w.uid), stamp, QLatin1String(side))
                       .arg(n)
                       .arg(F::Suffix());
        QFile file(QDir(folder).filePath(name));
        // NewOnly never overwrites an existing file, the file is readable by its owner only, and a
        // short write counts as a failure.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, private_files::kOwnerOnly) ||
            file.write(text) != text.size()) {
            m_result.notes
                << QStringLiteral("%1: not synced: cannot write %2").arg(w.path, file.fileName());
            ++m_result.counts.failed;
            return false;
        }
        m_result.conflictFiles << file.fileName();
        return true;
    }

    // PUT of our version; the answer's ETag goes to the mapping.
    Response Send(Work<F>& w, bool asNew) {
        // A new item carries If-None-Match: * so it cannot replace one already there. Otherwise
        // If-Match makes a change made there meanwhile answer 412 instead of being overwritten.
        QList<QPair<QByteArray, QByteArray>> headers;
        if (asNew)
            headers.append(qMakePair(QByteArray("If-None-Match"), QByteArray("*")));
        else
            headers.append(IfMatch(w.etag));
        return m_http.Send("PUT", WithPath(m_url, w.path), F::Text(*w.local), headers,
                           F::ContentType());
    }

    // Order: mapping rows for equal and unreadable items, the server's versions in one save,
    // trashing, a flush, then the network actions item by item, and finally the 412 retries.
    bool Execute(QString& error) {
        for (const Work<F>& w : m_work) {
            if (w.rule.action != Action::kNothing && w.rule.action != Action::kForget)
                ++m_total;
        }
        for (Work<F>& w : m_work) {
            if (w.equal)
                m_put.push_back(MappingOf(w, w.local, w.etag));
        }
        // Record id 0 keeps these from being fetched again until their ETag changes.
        for (Work<F>* w : m_unreadable)
            m_put.push_back({w->path, w->etag, 0, w->uid, QByteArray()});
        // Everything taken from there, in one save.
        if (!TakeTheirs(error))
            return false;
        std::vector<int> trash;
        std::vector<Work<F>*> trashed;
        for (Work<F>& w : m_work) {
            if (w.rule.action == Action::kTrashHere) {
                trash.push_back(w.local->id);
                trashed.push_back(&w);
            } else if (w.rule.action == Action::kForget && w.mapped >= 0) {
                // Unmapped items have no row to remove.
                m_removed.push_back(w.path);
            }
        }
        if (!trash.empty()) {
            // A single Trash call for every record. Its failure aborts the run before any network
            // action.
            if (!F::Trash(m_profile, trash)) {
                error = QStringLiteral("cannot move %1 to the trash").arg(QLatin1String(F::Noun()));
                return false;
            }
            for (Work<F>* w : trashed) {
                m_removed.push_back(w->path);
                ++m_result.counts.deletedHere;
                Progress();
            }
        }
        // The local changes are recorded before any request that could fail halfway.
        if (!Flush(error))
            return false;
        std::vector<Work<F>*> retry;
        for (Work<F>& w : m_work) {
            // Cancelled: Run still flushes what is pending.
            if (g_cancel)
                return true;
            if (!Act(w, retry, error))
                return false;
            if (!FlushNow(error))
                return false;
        }
        if (retry.empty())
            return true;
        // Changed there while we wrote: fetched once more and decided as a conflict.
        for (Work<F>* w : retry) {
            // Cleared so that FetchTexts can detect paths its answer leaves out.
            w->fetched = false;
            w->remote.clear();
        }
        if (!FetchTexts(retry, error))
            return false;
        std::vector<Work<F>*> again;
        for (Work<F>* w : retry) {
            if (g_cancel)
                return true;
            // Gone, unanswered or unreadable on the second fetch: left for the next run.
            if (w->remote.empty())
                continue;
            // The server already holds our content, so only the mapping is written.
            if (w->rule.action != Action::kDeleteThere && SameContent(*w)) {
                // Our own earlier write, which a killed run did not map.
                m_put.push_back(MappingOf(*w, w->local, w->etag));
                continue;
            }
            // Deleting here while it changed there: Act keeps the server's text as the loser
            // before the DELETE.
            if (w->rule.action == Action::kDeleteThere) {
                w->rule.conflict = true;
            } else {
                w->rule.action = Action::kLaterWins;
                w->rule.conflict = true;
                // Theirs is later: it is saved over ours, and ours is kept as the loser because
                // conflict is set.
                if (TheirsIsLater(*w)) {
                    std::vector<Work<F>*> one{w};
                    if (!SaveTheirs(one, error))
                        return false;
                    continue;
                }
            }
            // Ours is later: Act sends it with the new ETag and keeps theirs as the loser. A
            // second 412 lands in `again`.
            if (!Act(*w, again, error))
                return false;
        }
        // Counted as failed, which keeps the token for the next run.
        for (Work<F>* w : again) {
            ++m_result.counts.failed;
            m_result.notes << QStringLiteral(
                                  "%1: changed there again while syncing; left for "
                                  "the next run")
                                  .arg(w->path);
        }
        return true;
    }

    bool TakeTheirs(QString& error) {
        std::vector<Work<F>*> take;
        for (Work<F>& w : m_work) {
            if (w.remote.empty())
                continue;
            // Later-wins items are taken here only when theirs is later. The others are sent by
            // Act.
            if (w.rule.action == Action::kTakeTheirs ||
                (w.rule.action == Action::kLaterWins && TheirsIsLater(w)))
                take.push_back(&w);
        }
        return SaveTheirs(take, error);
    }

    // Saves the versions from there into the store in one save, keeping what
    // they replace when that was changed here too.
    bool SaveTheirs(const std::vector<Work<F>*>& take, QString& error) {
        // Records are moved out of each Work into one vector, so F::Save stores them all at once.
        if (take.empty())
            return true;
        std::vector<std::unique_ptr<Record>> records;
        std::vector<std::pair<Work<F>*, std::size_t>> firsts;
        for (Work<F>* w : take) {
            // When our side changed too, it is written to the conflicts folder first. If that
            // fails, the item is marked done so Act does not send it either.
            if (w->rule.conflict && w->local != nullptr &&
                !KeepLoser(*w, F::Text(*w->local), "here")) {
                w->done = true;  // left as it is on both sides until the loser can be kept
                continue;
            }
            // Index of each item's first record in `records`. For example, item A with 1 record
            // and item B with 3 get indices 0 and 1.
            firsts.push_back({w, records.size()});
            for (auto& record : w->remote) records.push_back(std::move(record));
            w->remote.clear();
        }
        if (!F::Save(m_profile, records)) {
            error = QStringLiteral("cannot save the %1 taken from the server")
                        .arg(QLatin1String(F::Noun()));
            return false;
        }
        // An item there that is a record in the trash here: the item is live
        // there (another device changed or kept it), so the record comes back.
        std::vector<int> restore;
        for (auto& [w, index] : firsts) {
            // Uses the id that the saved record carries after Save.
            const Record* here = m_byId.value(records[index]->id);
            if (here != nullptr && here->is_deleted)
                restore.push_back(here->id);
        }
        if (!restore.empty() && !F::Restore(m_profile, restore)) {
            error = QStringLiteral("cannot take %1 out of the trash").arg(QLatin1String(F::Noun()));
            return false;
        }
        for (auto& [w, index] : firsts) {
            Record* saved = records[index].get();
            // The digest is taken from the saved form, so the next Classify sees the record as
            // unchanged here.
            m_put.push_back(
                {w->path, w->etag, saved->id, saved->obj_uid.ToQString(), Digest(F::Form(*saved))});
            w->done = true;
            ++m_result.counts.down;
            if (w->rule.conflict)
                ++m_result.counts.conflicts;
            Progress();
        }
        // Keeps the saved records owned until this sync object is destroyed.
        for (auto& record : records) m_kept.push_back(std::move(record));
        return Flush(error);
    }

    // Carries out one item's action towards the server; `retry` gets the ones
    // the server answered 412.
    bool Act(Work<F>& w, std::vector<Work<F>*>& retry, QString& error) {
        // Done items were saved, sent, or left on purpose earlier.
        if (w.done)
            return true;
        Response answer;
        switch (w.rule.action) {
            case Action::kSendOurs:
            case Action::kSendOursAsNew:
            case Action::kLaterWins: {
                if (w.rule.action == Action::kLaterWins) {
                    // This item was taken with the others in TakeTheirs.
                    if (TheirsIsLater(w))
                        return true;  // taken with the others
                    // Ours wins, but if the server's version cannot be kept, the item is left
                    // untouched on both sides.
                    if (!KeepLoser(w, w.remoteText, "server"))
                        return true;
                }
                const bool asNew = w.rule.action == Action::kSendOursAsNew;
                answer = Send(w, asNew);
                // The row stores the ETag from the PUT answer's header.
                if (answer.Ok()) {
                    m_put.push_back(
                        MappingOf(w, w.local, QString::fromUtf8(answer.Header("ETag"))));
                    w.done = true;
                    ++m_result.counts.up;
                    if (w.rule.conflict)
                        ++m_result.counts.conflicts;
                    Progress();
                    return true;
                }
                break;
            }
            case Action::kDeleteThere: {
                if (w.rule.conflict && !w.remoteText.isEmpty() &&
                    !KeepLoser(w, w.remoteText, "server"))
                    return true;
                QList<QPair<QByteArray, QByteArray>> headers;
                if (!w.etag.isEmpty())
                    headers.append(IfMatch(w.etag));
                answer = m_http.Send("DELETE", WithPath(m_url, w.path), {}, headers);
                // 404 counts as deleted, since the item is gone there either way.
                if (answer.Ok() || answer.status == 404) {
                    m_removed.push_back(w.path);
                    w.done = true;
                    ++m_result.counts.deletedThere;
                    if (w.rule.conflict)
                        ++m_result.counts.conflicts;
                    Progress();
                    return true;
                }
                break;
            }
            default:
                return true;
        }
        // 412: the ETag no longer matches, so the item is fetched again and decided as a conflict.
        if (answer.status == 412) {
            retry.push_back(&w);
            return true;
        }
        // No answer or a refused login would fail every remaining item, so the whole run stops.
        if (answer.status == 0 || answer.status == 401) {
            error = Describe(answer, WithPath(m_url, w.path).toDisplayString());
            return false;
        }
        // Any other failure costs only this item, which is noted and counted.
        ++m_result.counts.failed;
        m_result.notes << Describe(answer, w.path);
        return true;
    }

    Http& m_http;
    Mapping& m_mapping;
    int m_profile;
    QUrl m_url;
    bool m_journals;
    const SyncOptions& m_options;
    CollectionResult& m_result;
    QString m_collectionPath;

    CollectionRow m_row;
    // The mapping rows of this collection as loaded at the start. Work::mapped indexes into them.
    std::vector<MappedItem> m_items;
    QHash<QString, int> m_byPath;
    QHash<int, int> m_byRecord;

    // True when the listing holds every member, so an unlisted item is gone.
    bool m_full = false;
    // Cleared when a fetched item vanished or went unanswered, which keeps the token.
    bool m_listingComplete = true;
    QHash<QString, QString> m_listed;  // path -> ETag there
    QSet<QString> m_gone;
    // Empty unless a sync-collection listing succeeded.
    QString m_newToken;

    // Owns the local records that m_byId, m_byUid, m_digests and Work::local point at.
    typename F::Collection m_records;
    QHash<int, Record*> m_byId;
    QHash<QString, Record*> m_byUid;
    QHash<Record*, QByteArray> m_digests;

    // Appended to only in Classify, so the pointers held in m_unreadable and retry lists stay
    // valid.
    std::vector<Work<F>> m_work;
    std::vector<Work<F>*> m_unreadable;
    std::vector<std::unique_ptr<Record>> m_kept;
    // Mapping rows and removals not yet stored; Flush empties both.
    std::vector<MappedItem> m_put;
    std::vector<QString> m_removed;
    int m_done = 0;
    int m_total = 0;
};

// A collection that discovery did not find is skipped and reported as success. Errors are prefixed
// with the family's noun.
template <class F>
bool SyncOne(Http& http, Mapping& mapping, int profileId, const FoundCollection& found,
             const SyncOptions& options, CollectionResult& result, QString& error) {
    if (found.url.isEmpty())
        return true;
    CollectionSync<F> sync(http, mapping, profileId, found, options, result);
    if (!sync.Run(error)) {
        error = QStringLiteral("%1: %2").arg(QLatin1String(F::Noun()), error);
        return false;
    }
    return true;
}

}  // namespace

// Only sets the flag. The running sync stops at its next check.
void CancelSync() {
    g_cancel = 1;
}

// A "conflicts" folder beside the store, or empty when there is no store path.
QString DefaultConflictsFolder() {
    const QString store = PimsDBManager::StorePath();
    return store.isEmpty() ? QString()
                           : QFileInfo(store).dir().filePath(QStringLiteral("conflicts"));
}

// The lock is held for the whole run and released when `lock` goes out of scope.
SyncResult Sync(int profileId, const Account& account, const SyncOptions& options) {
    g_cancel = 0;
    SyncResult result;
    const SyncLock lock(PimsDBManager::StorePath());
    if (!lock.Error().isEmpty()) {
        result.error = lock.Error();
        return result;
    }
    // Counts requests for the result, including those made by discovery.
    Http http(account.credentials, account.timeoutSeconds);
    const Discovered found =
        Discover(http, account.server, account.addressBook, account.calendar, !options.dryRun);
    if (!found.error.isEmpty()) {
        result.error = found.error;
        result.requests = http.RequestCount();
        return result;
    }
    PimsDBManager manager;
    if (!manager.GetDBControl()->isOpen()) {
        result.error = QStringLiteral("cannot open the store: %1").arg(manager.LastError());
        return result;
    }
    Mapping mapping(*manager.GetDBControl());
    QString error;
    // Contacts first. The calendar is skipped after a failure or a cancel.
    bool ok = SyncOne<ContactFamily>(http, mapping, profileId, found.addressBook, options,
                                     result.contacts, error);
    if (ok && !g_cancel)
        ok = SyncOne<CalendarFamily>(http, mapping, profileId, found.calendar, options,
                                     result.calendar, error);
    result.requests = http.RequestCount();
    result.cancelled = g_cancel != 0;
    result.error = error;
    // Success needs every collection that was found to be fully synced, so a collection that held
    // its token back makes the run not ok.
    result.ok = ok && !result.cancelled &&
                (found.addressBook.url.isEmpty() || result.contacts.synced) &&
                (found.calendar.url.isEmpty() || result.calendar.synced);
    return result;
}

// Reads every collection row from the store. `error` may be null when the reason is not wanted.
bool SyncStatus(std::vector<CollectionRow>& rows, QString* error) {
    PimsDBManager manager;
    if (!manager.GetDBControl()->isOpen()) {
        if (error != nullptr)
            *error = manager.LastError();
        return false;
    }
    Mapping mapping(*manager.GetDBControl());
    if (!mapping.All(rows)) {
        if (error != nullptr)
            *error = mapping.LastError();
        return false;
    }
    return true;
}

}  // namespace dav
