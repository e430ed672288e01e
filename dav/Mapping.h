// The sync's bookkeeping in the store (tables DavCollections and DavItems):
// per profile and kind, the collection it syncs with and its sync token, and
// per remote item the record it is. Values that come from a server (paths,
// ETags, tokens) are always bound, never written into a statement's text.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <vector>

#include "platform/Export.h"

class DBControl;

namespace dav {

enum class Kind { kContacts = 1, kCalendar = 2 };

struct MappedItem {
    QString path;  // decoded path on the server
    QString etag;
    int recordId = -1;
    QString uid;
    QByteArray digest;  // the record's digest at the last exchange
};

struct CollectionRow {
    int id = -1;
    int profileId = 0;
    Kind kind = Kind::kContacts;
    QString url;
    QString syncToken;
    QDateTime lastSync;  // invalid before the first complete sync
};

class ZPDATAMGR_EXPORT Mapping {
public:
    explicit Mapping(DBControl& db) : m_db(db) {}

    // The row of (profile, kind) for `url`, made when missing. A row that
    // named another URL is pointed at this one and loses its token and items:
    // records are then paired with the new collection's items by UID.
    bool Bind(int profileId, Kind kind, const QString& url, CollectionRow& row);
    // The row of (profile, kind) if there is one (row.id -1 otherwise).
    bool Find(int profileId, Kind kind, CollectionRow& row);
    bool Items(int collectionId, std::vector<MappedItem>& items);

    // Writes (inserts or replaces by path) and removes item rows, all in one
    // transaction.
    bool Store(int collectionId, const std::vector<MappedItem>& put,
               const std::vector<QString>& removed);
    // Records a complete sync: the token to start from next time and its time.
    bool Finish(int collectionId, const QString& syncToken, const QDateTime& when);

    // Every collection row, by profile and kind.
    bool All(std::vector<CollectionRow>& rows);

    QString LastError() const { return m_error; }

private:
    bool Fail(const QString& error);
    DBControl& m_db;
    QString m_error;
};

}  // namespace dav
