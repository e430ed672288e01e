// E-mail messages: CMsgEmailAddress, CMsgEmail and CMsgEmails. They share the
// Messages table with text messages (message_type 4) and keep their addresses
// in MessageEmails; the store logic is the text messages' (MessageStore.h),
// with a title and addresses in place of numbers.
#pragma once

#include "messages/Message.h"

class ZPDATAMGR_EXPORT CMsgEmailAddress {
public:
    UINT email_type = 0;
    CString email_address;
};

class ZPDATAMGR_EXPORT CMsgEmail : public CVObject {
public:
    CMsgEmail() = default;

    CMsgEmailAddress* NewEmailAddress();
    CMsgEmailAddress* NewEmailAddress(CString email_address, unsigned long email_type);
    int GetEmailAddressCount() const { return static_cast<int>(addresses.GetSize()); }
    CMsgEmailAddress* GetEmailAddressAt(int index);

    // Same box, content and title (exact); nothing else takes part.
    bool operator==(const CMsgEmail& other) const;
    bool operator!=(const CMsgEmail& other) const { return !(*this == other); }
    CMsgEmail& operator=(const CMsgEmail& source);
    CMsgEmail* Clone() const;

    int message_box = 0;
    int message_type = 0;
    CString message_title;
    CString message_content;
    CArray<CMsgEmailAddress, const CMsgEmailAddress&> addresses;
    COleDateTimeNull message_time;

private:
    ~CMsgEmail() override = default;
};

class ZPDATAMGR_EXPORT CMsgEmails : public CRecordArray<CMsgEmail, kMessageDuplicate> {
public:
    CMsgEmails() = default;
    ~CMsgEmails() override;

    CString MakeSelectQuery(SQLMaker& maker);
    CString MakeSelectEmailAddressQuery(SQLMaker& maker, CString message_id);
    long OpenFromDB(int nProfileId);
    long OpenFromDB_EmailAddress(int message_id, CMsgEmail* message);
    CString MakeInsertQuery(CMsgEmail* message);
    CString MakeInsertEmailAddressQuery(long message_id, CMsgEmailAddress* address);
    long SaveToDB(int nProfileId);
    // As CMessages::SaveToDB_Number, but creates and holds a manager when none
    // is held, so it can be called on its own; that manager stays held until
    // the next SaveToDB, OpenFromDB or the destructor releases it.
    int SaveToDB_EmailAddress(long message_id, CMsgEmail* message);

    int m_nProfileId = 0;
    PimsDBManager* m_pDBManager = nullptr;

private:
    using CRecordArray::GetById;
};
