/*
 * Gathers each live contact's keys from the store, joins contacts that share a strong key with one
 * union-find and those that share a name key with a second, and turns the components into groups.
 * Contacts are handled by position, their index in `Keys::ids` in ascending id order, and turned
 * back into ids only when groups are built. ReadKeys must finish, and each KeyTable must be
 * finished, before FindDuplicates walks the shared keys. For example, ids 5, 7 and 9 with a number
 * shared by 5 and 9 and a name shared by 7 and 9 give the strong group [5, 9] and the name-only
 * group [7, 9].
 */
#include "lookup/Duplicates.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QVariant>

#include <algorithm>
#include <numeric>
#include <vector>

#include "lookup/NameKeys.h"
#include "lookup/NumberIndex.h"
#include "lookup/Failure.h"
#include "rovurizadu/DBControl.h"
#include "storage/PimsDBManager.h"

namespace lookup {

namespace {

using Row = QList<QVariant>;

// Disjoint sets over positions 0..size-1, each starting as its own root; joins use no rank.
class UnionFind {
public:
    explicit UnionFind(int size) : m_parent(static_cast<std::size_t>(size)) {
        std::iota(m_parent.begin(), m_parent.end(), 0);
    }
    // Path halving: each visited node is pointed at its grandparent, so later lookups along this
    // chain are shorter.
    int Root(int i) {
        while (m_parent[i] != i) {
            m_parent[i] = m_parent[m_parent[i]];
            i = m_parent[i];
        }
        return i;
    }
    // The root of a's set is hung under the root of b's, so both now report b's root.
    void Join(int a, int b) { m_parent[Root(a)] = Root(b); }

private:
    std::vector<int> m_parent;
};

// Key -> the distinct contacts (by position) having it.
class KeyTable {
public:
    // A contact equal to the last member is skipped, which removes repeats that arrive back to
    // back. The number and e-mail queries have no order, so repeats can be apart, and Finish
    // removes those.
    void Add(const QString& key, int contact) {
        QList<int>& members = m_members[key];
        if (members.isEmpty() || members.last() != contact)
            members.append(contact);
    }
    // Drops repeated members; once, after the last Add.
    void Finish() {
        for (QList<int>& members : m_members) {
            // A list of fewer than two members cannot hold a repeat.
            if (members.size() < 2)
                continue;
            std::sort(members.begin(), members.end());
            members.erase(std::unique(members.begin(), members.end()), members.end());
        }
    }
    // Keys held by at least two contacts.
    template <class Visit>
    void ForShared(Visit visit) const {
        for (auto it = m_members.cbegin(); it != m_members.cend(); ++it) {
            if (it.value().size() >= 2)
                visit(it.key(), it.value());
        }
    }

private:
    QHash<QString, QList<int>> m_members;
};

struct Keys {
    std::vector<int> ids;
    // Maps a contact id to its position, so key rows from the joined queries can be placed.
    QHash<int, int> positionOfId;
    // Number and e-mail keys, prefixed "number " or "e-mail ".
    KeyTable strong;
    KeyTable names;
};

// Fills `keys` from three statements limited to the profile's undeleted contacts. It returns false
// on the first failing statement, but the tables are still finished.
bool ReadKeys(DBControl& db, int profileId, Keys& keys, QString* error) {
    const QString live = QStringLiteral("c.profile_id = %1 and c.is_deleted = 0").arg(profileId);
    QList<Row> rows;
    if (!db.execQuery(QStringLiteral("select c.contact_id, c.given_name, c.additional_name, "
                                     "c.family_name from Contacts c where %1 "
                                     "order by c.contact_id")
                          .arg(live),
                      rows))
        return Fail(error, db.lastError());
    keys.ids.reserve(static_cast<std::size_t>(rows.size()));
    for (const Row& row : rows) {
        const int position = static_cast<int>(keys.ids.size());
        keys.ids.push_back(row.value(0).toInt());
        keys.positionOfId.insert(keys.ids.back(), position);
        // The three name parts are joined with spaces, so a missing part still leaves its
        // separator for NameKeys.
        const QString name =
            QStringList{row.value(1).toString(), row.value(2).toString(), row.value(3).toString()}
                .join(QChar(u' '));
        for (const QString& key : NameKeys(name))
            keys.names.Add(QStringLiteral("name ") + key, position);
    }
    rows.clear();
    // Runs one key query and adds each non-empty normalised value under `label`. Rows of a contact
    // missing from the first read are dropped.
    const auto addStrong = [&](const QString& sql, const QString& label,
                               QString (*normalise)(const QString&)) {
        QList<Row> keyRows;
        if (!db.execQuery(sql.arg(live), keyRows))
            return Fail(error, db.lastError());
        for (const Row& row : keyRows) {
            const QString key = normalise(row.value(1).toString());
            const auto position = keys.positionOfId.constFind(row.value(0).toInt());
            if (!key.isEmpty() && position != keys.positionOfId.cend())
                keys.strong.Add(label + key, position.value());
        }
        return true;
    };
    // `&&` skips the e-mail query once the number query has failed.
    const bool read =
        addStrong(QStringLiteral("select i.contact_id, i.normalized from ContactNumberIndex i "
                                 "join Contacts c on c.contact_id = i.contact_id where %1"),
                  QStringLiteral("number "), [](const QString& key) { return key; }) &&
        addStrong(QStringLiteral("select e.contact_id, e.email_address from ContactEmails e "
                                 "join Contacts c on c.contact_id = e.contact_id where %1"),
                  QStringLiteral("e-mail "), EmailKey);
    keys.strong.Finish();
    keys.names.Finish();
    return read;
}

// Sorts ids and reasons, so each group meets the ascending and sorted order the header promises.
DuplicateGroup MakeGroup(QList<int> ids, QStringList reasons, bool nameOnly) {
    std::sort(ids.begin(), ids.end());
    std::sort(reasons.begin(), reasons.end());
    return DuplicateGroup{ids, reasons, nameOnly};
}

}  // namespace

bool FindDuplicates(DBControl& db, int profileId, const QString& region,
                    QList<DuplicateGroup>& groups, QString* error) {
    groups.clear();
    // The number index is rebuilt for `region` first, because the strong number keys are read from
    // it.
    if (!RefreshNumberIndex(db, region, error))
        return false;
    Keys keys;
    if (!ReadKeys(db, profileId, keys, error))
        return false;
    const int count = static_cast<int>(keys.ids.size());

    UnionFind strong(count);
    keys.strong.ForShared([&](const QString&, const QList<int>& members) {
        // Joining each member to the first puts every contact sharing the key in one set.
        for (int member : members) strong.Join(members.first(), member);
    });
    // Strong groups: root -> members, and the keys shared inside each.
    QMap<int, QList<int>> strongMembers;
    // Positions are visited in ascending order, so each member list is already ascending.
    for (int i = 0; i < count; ++i) strongMembers[strong.Root(i)].append(i);
    QHash<int, QStringList> strongReasons;
    // Every member of a shared key now has the same root, so the first member's root names the
    // group.
    keys.strong.ForShared([&](const QString& key, const QList<int>& members) {
        strongReasons[strong.Root(members.first())].append(key);
    });

    // Names: a key shared inside one strong group is one more reason there;
    // contacts a name links across strong groups form a name-only suggestion.
    UnionFind byName(count);
    keys.names.ForShared([&](const QString& key, const QList<int>& members) {
        QSet<int> roots;
        for (int member : members) {
            byName.Join(members.first(), member);
            roots.insert(strong.Root(member));
        }
        // The key counts as a reason only when all its holders are in one strong group of at least
        // two. Otherwise it feeds only the name-only suggestion.
        if (roots.size() == 1 && strongMembers[*roots.begin()].size() >= 2)
            strongReasons[*roots.begin()].append(key);
    });
    QMap<int, QList<int>> nameMembers;
    keys.names.ForShared([&](const QString&, const QList<int>& members) {
        for (int member : members) {
            QList<int>& list = nameMembers[byName.Root(member)];
            // A contact holding several shared names is listed once.
            if (!list.contains(member))
                list.append(member);
        }
    });
    QHash<int, QStringList> nameReasons;
    keys.names.ForShared([&](const QString& key, const QList<int>& members) {
        nameReasons[byName.Root(members.first())].append(key);
    });

    const auto idsOf = [&](const QList<int>& positions) {
        QList<int> ids;
        for (int position : positions) ids.append(keys.ids[static_cast<std::size_t>(position)]);
        return ids;
    };
    QList<DuplicateGroup> strongGroups, nameOnlyGroups;
    for (auto it = strongMembers.cbegin(); it != strongMembers.cend(); ++it) {
        if (it.value().size() >= 2)
            strongGroups.append(MakeGroup(idsOf(it.value()), strongReasons.value(it.key()), false));
    }
    for (auto it = nameMembers.cbegin(); it != nameMembers.cend(); ++it) {
        QSet<int> roots;
        for (int member : it.value()) roots.insert(strong.Root(member));
        // A name component is a suggestion only when it spans at least two strong groups. It then
        // lists all its members, even those already grouped strongly together.
        if (roots.size() >= 2)
            nameOnlyGroups.append(MakeGroup(idsOf(it.value()), nameReasons.value(it.key()), true));
    }
    // Groups are non-empty and already sorted by MakeGroup, so `first()` is the smallest id.
    const auto bySmallestId = [](const DuplicateGroup& a, const DuplicateGroup& b) {
        return a.ids.first() < b.ids.first();
    };
    std::sort(strongGroups.begin(), strongGroups.end(), bySmallestId);
    std::sort(nameOnlyGroups.begin(), nameOnlyGroups.end(), bySmallestId);
    groups = strongGroups + nameOnlyGroups;
    return true;
}

bool FindDuplicates(int profileId, const QString& region, QList<DuplicateGroup>& groups,
                    QString* error) {
    PimsDBManager manager;
    DBControl* db = manager.GetDBControl();
    // Fails with the manager's error when the store cannot be had or is not open.
    if (db == nullptr || !db->isOpen())
        return Fail(error, manager.LastError());
    return FindDuplicates(*db, profileId, region, groups, error);
}

}  // namespace lookup
