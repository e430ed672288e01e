/*
 * E-mail messages on top of the shared message store. The kind below gives type 4, the
 * MessageEmails table and a title, and every CMsgEmails store method forwards to a MessageStore
 * built from it and this collection. CMsgEmail keeps its addresses through the detail_list
 * helpers, and its copy takes identity, times and extension items through CopyVObject, then its
 * own fields.
 */
#include "messages/MsgEmail.h"

#include "messages/DetailList.h"
#include "messages/MessageStore.h"

namespace {
// The text messages' design with a title, addresses, type 4, and an address
// save that may run on its own.
const MessageKind<CMsgEmail, CMsgEmailAddress> kEmailMessage = {
    4,
    &columns::MessageEmail,
    tables::MessageEmails,
    &columns::MessageEmails,
    u"email_type",
    u"email_address",
    &CMsgEmail::addresses,
    &CMsgEmailAddress::email_type,
    &CMsgEmailAddress::email_address,
    &CMsgEmail::message_title,
    true,
};

// A store is built for each call and holds only references to the kind and this collection, whose
// fields keep the profile and manager between calls.
MessageStore<CMsgEmails, CMsgEmail, CMsgEmailAddress> Store(CMsgEmails& owner) {
    return {kEmailMessage, owner};
}
}  // namespace

CMsgEmailAddress* CMsgEmail::NewEmailAddress() {
    return detail_list::Append(addresses, CMsgEmailAddress());
}

CMsgEmailAddress* CMsgEmail::NewEmailAddress(CString email_address, unsigned long email_type) {
    CMsgEmailAddress value;
    value.email_type = static_cast<UINT>(email_type);
    value.email_address = email_address;
    return detail_list::Append(addresses, value);
}

CMsgEmailAddress* CMsgEmail::GetEmailAddressAt(int index) {
    return detail_list::At(addresses, index);
}

// The title takes part here, unlike for text messages; time, type, addresses and id do not, so two
// messages that differ only in their addresses compare equal.
bool CMsgEmail::operator==(const CMsgEmail& other) const {
    return message_box == other.message_box && message_content == other.message_content &&
           message_title == other.message_title;
}

CMsgEmail& CMsgEmail::operator=(const CMsgEmail& source) {
    if (this == &source)
        return *this;
    CopyVObject(source);
    message_box = source.message_box;
    message_type = source.message_type;
    message_title = source.message_title;
    message_content = source.message_content;
    addresses = source.addresses;
    message_time = source.message_time;
    return *this;
}

// The copy starts as a default record and takes every field through operator=; its destructor is
// private, so it is ended through its reference count, as the collections do.
CMsgEmail* CMsgEmail::Clone() const {
    auto* copy = new CMsgEmail();
    *copy = *this;
    return copy;
}

CMsgEmails::~CMsgEmails() {
    manager_slot::Release(m_pDBManager);
}

CString CMsgEmails::MakeSelectQuery(SQLMaker& maker) {
    return Store(*this).MakeSelectQuery(maker);
}

CString CMsgEmails::MakeSelectEmailAddressQuery(SQLMaker& maker, CString message_id) {
    return Store(*this).MakeSelectDetailQuery(maker, message_id);
}

// Replaces and deletes any manager held, such as one a failed SaveToDB left, with a new one, and
// releases it after the load.
long CMsgEmails::OpenFromDB(int nProfileId) {
    return Store(*this).OpenFromDB(nProfileId);
}

long CMsgEmails::OpenFromDB_EmailAddress(int message_id, CMsgEmail* message) {
    return Store(*this).OpenDetails(message_id, message);
}

CString CMsgEmails::MakeInsertQuery(CMsgEmail* message) {
    SQLMaker maker;
    return Store(*this).MakeInsertQuery(maker, message);
}

CString CMsgEmails::MakeInsertEmailAddressQuery(long message_id, CMsgEmailAddress* address) {
    SQLMaker maker;
    return Store(*this).MakeInsertDetailQuery(maker, message_id, address);
}

long CMsgEmails::SaveToDB(int nProfileId) {
    return Store(*this).SaveToDB(nProfileId);
}

// Because the kind's flag is true, the first non-empty address creates a held manager if none is
// held. A null message, or one whose addresses are all empty, returns 1 without one.
int CMsgEmails::SaveToDB_EmailAddress(long message_id, CMsgEmail* message) {
    return Store(*this).SaveDetails(message_id, message);
}
