/*
 * Text messages on top of the shared message store. The kind below describes text messages as
 * data, and each CMessages store method builds a MessageStore from it and this collection, then
 * forwards to it. CMessage keeps its numbers through the detail_list helpers and copies its
 * identity, times and extension items through CopyVObject before its own fields.
 */
#include "messages/Message.h"

#include "messages/DetailList.h"
#include "messages/MessageStore.h"

namespace {
// Type 1, numbers in MessageNumbers, a null title and false: a number save never creates a
// manager, so it needs the one held during OpenFromDB or SaveToDB.
const MessageKind<CMessage, CMessageNumber> kTextMessage = {
    1,
    &columns::MessageText,
    tables::MessageNumbers,
    &columns::MessageNumbers,
    u"number_type",
    u"number",
    &CMessage::numbers,
    &CMessageNumber::number_type,
    &CMessageNumber::number,
    nullptr,
    false,
};

// A store is built for each call and keeps only references; the profile and the manager live in
// the collection, so nothing is lost between calls.
MessageStore<CMessages, CMessage, CMessageNumber> Store(CMessages& owner) {
    return {kTextMessage, owner};
}
}  // namespace

CMessageNumber* CMessage::NewNumber() {
    return detail_list::Append(numbers, CMessageNumber());
}

CMessageNumber* CMessage::NewNumber(CString number, unsigned long number_type) {
    CMessageNumber value;
    value.number_type = static_cast<UINT>(number_type);
    value.number = number;
    return detail_list::Append(numbers, value);
}

CMessageNumber* CMessage::GetNumberAt(int index) {
    return detail_list::At(numbers, index);
}

// Numbers, time, type and id take no part, so two messages that differ only in their numbers
// compare equal.
bool CMessage::operator==(const CMessage& other) const {
    return message_box == other.message_box && message_content == other.message_content;
}

CMessage& CMessage::operator=(const CMessage& source) {
    if (this == &source)
        return *this;
    CopyVObject(source);
    message_box = source.message_box;
    message_type = source.message_type;
    message_content = source.message_content;
    numbers = source.numbers;
    message_time = source.message_time;
    return *this;
}

CMessage* CMessage::Clone() const {
    auto* copy = new CMessage();
    *copy = *this;
    return copy;
}

// Releases a manager that a failed SaveToDB left held, before the base destructor releases the
// records.
CMessages::~CMessages() {
    manager_slot::Release(m_pDBManager);
}

CString CMessages::MakeSelectQuery(SQLMaker& maker) {
    return Store(*this).MakeSelectQuery(maker);
}

CString CMessages::MakeSelectNumberQuery(SQLMaker& maker, CString message_id) {
    return Store(*this).MakeSelectDetailQuery(maker, message_id);
}

long CMessages::OpenFromDB(int nProfileId) {
    return Store(*this).OpenFromDB(nProfileId);
}

// Reads nothing and returns 0 unless a manager is held, as it is during OpenFromDB's load.
long CMessages::OpenFromDB_Number(int message_id, CMessage* message) {
    return Store(*this).OpenDetails(message_id, message);
}

CString CMessages::MakeInsertQuery(CMessage* message) {
    SQLMaker maker;
    return Store(*this).MakeInsertQuery(maker, message);
}

CString CMessages::MakeInsertNumberQuery(long message_id, CMessageNumber* number) {
    SQLMaker maker;
    return Store(*this).MakeInsertDetailQuery(maker, message_id, number);
}

long CMessages::SaveToDB(int nProfileId) {
    return Store(*this).SaveToDB(nProfileId);
}

int CMessages::SaveToDB_Number(long message_id, CMessage* message) {
    return Store(*this).SaveDetails(message_id, message);
}
