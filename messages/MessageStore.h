// The store logic shared by text and e-mail messages (internal to the library).
//
// Both kinds live in Messages, told apart by message_type, and keep a list of
// small detail rows in a table of their own. A MessageKind describes one kind
// as data; MessageStore<Collection, Record, Detail> runs every load and save
// of a collection from that description:
//
//   kind     type  detail table     detail columns               title
//   text     1     MessageNumbers   number_type, number          no
//   e-mail   4     MessageEmails    email_type, email_address    message_title
//
// A collection keeps its profile in m_nProfileId and the manager of the running
// operation in m_pDBManager (owned, through manager_slot).
#pragma once

#include <QList>
#include <QVariant>

#include <vector>

#include "model/Collection.h"
#include "model/SavePass.h"
#include "rovurizadu/DBControl.h"
#include "storage/ChildRowBatch.h"
#include "storage/PimsDBManager.h"
#include "storage/SQLMaker.h"
#include "storage/Statements.h"

template <class Record, class Detail>
struct MessageKind {
    int messageType;            // the message_type kept on load
    const ColumnList* columns;  // what the select of Messages reads
    LPCWSTR detailTable;        // MessageNumbers or MessageEmails
    const ColumnList* detailColumns;
    LPCWSTR detailTypeColumn;
    LPCWSTR detailTextColumn;
    CArray<Detail, const Detail&> Record::*details;
    UINT Detail::*detailType;
    CString Detail::*detailText;
    CString Record::*title;         // null when the kind has no title
    bool detailSaveEnsuresManager;  // true: a detail save may run on its own
};

template <class Collection, class Record, class Detail>
class MessageStore {
public:
    using Kind = MessageKind<Record, Detail>;

    MessageStore(const Kind& kind, Collection& owner) : m_kind(kind), m_owner(owner) {}

    // select <kind's columns> from Messages where profile_id = <profile>
    CString MakeSelectQuery(SQLMaker& maker) {
        maker.Clear();
        maker.AddColumns(*m_kind.columns);
        return maker.MakeSelectQuery(tables::Messages, u"profile_id", m_owner.m_nProfileId);
    }

    // select <detail columns> from <detail table> where message_id = <id>
    CString MakeSelectDetailQuery(SQLMaker& maker, const CString& messageId) {
        maker.Clear();
        maker.AddColumns(*m_kind.detailColumns);
        return maker.MakeSelectQuery(m_kind.detailTable, u"message_id", messageId);
    }

    // Appends the profile's messages of this kind with their details; returns
    // the number of rows selected, rows of the other kind included.
    long OpenFromDB(int profileId) {
        m_owner.m_nProfileId = profileId;
        SQLMaker maker;
        const CString sql = MakeSelectQuery(maker);
        return RunOnOwnManager(m_owner.m_pDBManager, nullptr, new PimsDBManager(),
                               [&] { return LoadOnHeldManager(sql, maker); });
    }

    // Appends the messages a select of Messages gives, with their details,
    // read on the held manager; returns the number of rows selected.
    long LoadOnHeldManager(const CString& sql, SQLMaker& maker) {
        QList<QList<QVariant>> rows = statements::Rows(m_owner.m_pDBManager, sql);
        const long count = static_cast<long>(rows.size());
        ChildRowBatch batch(m_owner.m_pDBManager->GetDBControl(), sql, u"message_id");
        std::vector<Record*> loaded;
        for (QList<QVariant>& row : rows) {
            const int type = maker.GetInt(row, u"message_type");
            if (type != m_kind.messageType)
                continue;
            Record* message = m_owner.AddNew();
            message->message_type = type;
            message->message_box = maker.GetInt(row, u"message_box");
            message->message_time = maker.GetDate(row, u"message_time");
            message->message_content = maker.GetString(row, u"message_content");
            if (m_kind.title != nullptr) {
                message->*m_kind.title = maker.GetString(row, u"message_title");
            }
            batch.AddParent(maker, row);
            loaded.push_back(message);
        }
        rows.clear();
        // The details of every message of the load in one statement; each
        // message gets the rows of its own keyed select, in the same order.
        SQLMaker detailMaker;
        const CString detailSelect = MakeSelectDetailQuery(detailMaker, CString());
        batch.Distribute(
            detailMaker, m_kind.detailTable, detailSelect, u"message_id",
            [&](int i, QList<QVariant>& row) { AddDetail(detailMaker, row, loaded[i]); },
            [&](int i) { OpenDetails(batch.ParentId(i), loaded[i]); });
        return count;
    }

    // Appends the stored details of one message, read on the held manager;
    // returns the number of rows (0 without a manager or a message).
    long OpenDetails(int messageId, Record* message) {
        if (m_owner.m_pDBManager == nullptr || message == nullptr)
            return 0;
        CString id;
        id.Format(u"%d", messageId);
        SQLMaker maker;
        const CString sql = MakeSelectDetailQuery(maker, id);
        QList<QList<QVariant>> rows = statements::Rows(m_owner.m_pDBManager, sql);
        for (QList<QVariant>& row : rows) AddDetail(maker, row, message);
        return static_cast<long>(rows.size());
    }

    // The insert of one message row; empty for a null message. A time that is
    // not valid and empty texts leave their columns out.
    CString MakeInsertQuery(SQLMaker& maker, Record* message) {
        if (message == nullptr)
            return CString();
        maker.Clear();
        maker.AddInt(u"message_type", message->message_type);
        maker.AddInt(u"message_box", message->message_box);
        maker.AddDate(u"message_time", message->message_time);
        maker.AddText(u"message_content", message->message_content);
        if (m_kind.title != nullptr)
            maker.AddText(u"message_title", message->*m_kind.title);
        maker.AddInt(u"profile_id", m_owner.m_nProfileId);
        maker.AddInt(u"is_phone_data", 0);
        return maker.MakeInsertQuery(tables::Messages);
    }

    // The insert of one detail row; empty for a null detail.
    CString MakeInsertDetailQuery(SQLMaker& maker, long messageId, Detail* detail) {
        if (detail == nullptr)
            return CString();
        maker.Clear();
        maker.AddInt(u"message_id", static_cast<int>(messageId));
        maker.AddUInt(m_kind.detailTypeColumn, detail->*m_kind.detailType);
        maker.AddText(m_kind.detailTextColumn, detail->*m_kind.detailText);
        return maker.MakeInsertQuery(m_kind.detailTable);
    }

    // Inserts every message of the collection, each message's rows in one
    // transaction committed when that message is done. Returns the message
    // count, 0 for an empty collection (no manager made), -1 when an insert or
    // a commit failed; the manager then stays held for the next call.
    long SaveToDB(int profileId) {
        if (m_owner.GetCount() != 0)
            m_owner.m_nProfileId = profileId;
        SQLMaker maker;
        return RunSavePass(
            {m_owner.m_pDBManager}, [this] { return m_owner.GetCount(); },
            [&](int i, PimsDBManager* manager) {
                Record* message = m_owner.GetAt(i);
                const int messageId = statements::Insert(manager, MakeInsertQuery(maker, message));
                return messageId >= 0 && SaveDetails(messageId, message) != 0;
            });
    }

    // Inserts the details of one message, skipping those with an empty text.
    // Returns 1, or 0 at the first insert that failed.
    int SaveDetails(long messageId, Record* message) {
        if (message == nullptr)
            return 1;
        SQLMaker maker;
        for (Detail& detail : message->*m_kind.details) {
            if ((detail.*m_kind.detailText).IsEmpty())
                continue;
            if (m_kind.detailSaveEnsuresManager)
                manager_slot::Ensure(m_owner.m_pDBManager);
            // Without a manager there is nothing to run the insert on: it fails.
            if (m_owner.m_pDBManager == nullptr)
                return 0;
            const CString sql = MakeInsertDetailQuery(maker, messageId, &detail);
            if (statements::Insert(m_owner.m_pDBManager, sql) < 0)
                return 0;
        }
        return 1;
    }

private:
    // Appends the detail held by a row selected through `maker`.
    void AddDetail(SQLMaker& maker, QList<QVariant>& row, Record* message) {
        Detail detail;
        detail.*m_kind.detailText = maker.GetString(row, m_kind.detailTextColumn);
        detail.*m_kind.detailType = static_cast<UINT>(maker.GetInt(row, m_kind.detailTypeColumn));
        (message->*m_kind.details).Add(detail);
    }

    const Kind& m_kind;
    Collection& m_owner;
};
