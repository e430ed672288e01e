// Text messages: CMessageNumber (one phone number of a message), CMessage (one
// text message) and CMessages, the collection that loads the text messages of a
// phone profile from the store and appends the messages it holds to it.
//
// Rows: one per message in Messages (message_type 1), one per number in
// MessageNumbers. The store is append-only from here: no update, trash or delete.
#pragma once

#include "model/Collection.h"
#include "model/Item.h"
#include "storage/SQLMaker.h"

class ZPDATAMGR_EXPORT CMessageNumber {
public:
    UINT number_type = 0;
    CString number;
};

class ZPDATAMGR_EXPORT CMessage : public CVObject {
public:
    CMessage() = default;

    // Append a number (type 0 and empty text, or the given values); the pointer
    // stays valid until the next number is appended.
    CMessageNumber* NewNumber();
    CMessageNumber* NewNumber(CString number, unsigned long number_type);
    int GetNumberCount() const { return static_cast<int>(numbers.GetSize()); }
    // Null at or past the count; a negative index throws.
    CMessageNumber* GetNumberAt(int index);

    // Same box and same content (exact); nothing else takes part.
    bool operator==(const CMessage& other) const;
    bool operator!=(const CMessage& other) const { return !(*this == other); }
    // Deep copy: identity, times, fields, numbers and extension items.
    CMessage& operator=(const CMessage& source);
    CMessage* Clone() const;

    int message_box = 0;
    int message_type = 0;
    CString message_content;
    CArray<CMessageNumber, const CMessageNumber&> numbers;
    COleDateTimeNull message_time;

private:
    ~CMessage() override = default;
};

inline constexpr char16_t kMessageDuplicate[] = u"Same message object is already exist.";

class ZPDATAMGR_EXPORT CMessages : public CRecordArray<CMessage, kMessageDuplicate> {
public:
    CMessages() = default;
    ~CMessages() override;

    CString MakeSelectQuery(SQLMaker& maker);
    CString MakeSelectNumberQuery(SQLMaker& maker, CString message_id);
    // Appends the text messages of `nProfileId`; the number of rows selected,
    // rows of other kinds included (0 when the select fails).
    long OpenFromDB(int nProfileId);
    // Appends the stored numbers of message `message_id` to `message`, using the
    // manager held during OpenFromDB; the number of rows selected.
    long OpenFromDB_Number(int message_id, CMessage* message);
    CString MakeInsertQuery(CMessage* message);
    CString MakeInsertNumberQuery(long message_id, CMessageNumber* number);
    // Inserts every message with its numbers: the message count, 0 for an
    // empty collection, -1 when an insert failed (the manager then stays held).
    long SaveToDB(int nProfileId);
    // Inserts the non-empty numbers of `message` on the held manager: 1, or 0
    // when an insert failed (or no manager is held to run it on).
    int SaveToDB_Number(long message_id, CMessage* message);

    int m_nProfileId = 0;
    PimsDBManager* m_pDBManager = nullptr;

private:
    using CRecordArray::GetById;
};
