// The value objects a contact is made of: a structured name, postal addresses,
// telephone numbers, e-mail addresses, URLs, notes, organizations, messenger
// addresses and dated events. Each holds the fields of one stored row and
// knows when it is empty and when two of them are the same entry.
//
// Only CContact (and the owning list it keeps them in) creates and destroys
// value objects: constructors and destructors are private.
#pragma once

#include "model/Item.h"
#include "platform/Afx.h"

class CContact;
template <class T>
class CEntryList;

// Telephone type codes. The codes are the host's and the phone's and are
// stored unchanged; these are the ones the library's own rules name:
//   - a contact's default number, when no number is flagged, is its first
//     saved number of a type in kDefaultCandidates (in any order of listing);
//   - kPair32 and kPair34 name the same kind of number when numbers are compared.
namespace telephone_type {
constexpr unsigned long kHome = 1;
constexpr unsigned long kMobile = 2;
constexpr unsigned long kWork = 4;
constexpr unsigned long kPair32 = 32;
constexpr unsigned long kPair34 = 34;
constexpr unsigned long kCode0x8000 = 0x8000;
constexpr unsigned long kDefaultCandidates[] = {kMobile, kPair32, kHome, kWork, kCode0x8000};
}  // namespace telephone_type

// The stored and the in-memory telephone type codes are the same word.
ZPDATAMGR_EXPORT unsigned long ConvertTelephoneType_DB2Contact(unsigned long type);
ZPDATAMGR_EXPORT unsigned long ConvertTelephoneType_Contact2DB(unsigned long type);

#define ZP_CONTACT_VALUE_OWNERS \
    friend class CContact;      \
    template <class>            \
    friend class CEntryList

class ZPDATAMGR_EXPORT CName : public CObject {
public:
    bool operator==(const CName& other) const;
    bool operator!=(const CName& other) const { return !(*this == other); }
    bool IsEmpty() const;

    CString family;
    CString given;
    CString additional;
    CString prefix;
    CString suffix;

private:
    ZP_CONTACT_VALUE_OWNERS;
    CName() = default;
    explicit CName(LPCWSTR family);
    CName(LPCWSTR family, LPCWSTR given, LPCWSTR additional, LPCWSTR prefix, LPCWSTR suffix);
    CName(const CName&) = default;
    CName& operator=(const CName&) = default;
    ~CName() override = default;
};

class ZPDATAMGR_EXPORT CPostalAddress : public CObject {
public:
    // Bit 28 of the type plays no part in comparing addresses.
    static constexpr UINT kIgnoredTypeBit = 0x10000000;

    unsigned long GetType() const { return type; }
    void SetType(unsigned long value) { type = static_cast<UINT>(value); }
    bool operator==(const CPostalAddress& other) const;
    bool operator!=(const CPostalAddress& other) const { return !(*this == other); }
    bool IsEmpty() const;

    int tag = -1;
    UINT type = 0;
    CString post_office;
    CString extended_address;
    CString street;
    CString locality;
    CString region;
    CString postal_code;
    CString country;

private:
    ZP_CONTACT_VALUE_OWNERS;
    CPostalAddress() = default;
    CPostalAddress(LPCWSTR street, unsigned long type, int tag);
    CPostalAddress(LPCWSTR post_office, LPCWSTR extended_address, LPCWSTR street, LPCWSTR locality,
                   LPCWSTR region, LPCWSTR postal_code, LPCWSTR country, unsigned long type,
                   int tag);
    CPostalAddress(const CPostalAddress&) = default;
    ~CPostalAddress() override = default;
};

// The single-valued entries (number, e-mail, URL, note) share CItem's fields;
// assigning one to another copies value and type only, the tag stays.
class ZPDATAMGR_EXPORT CTelephoneNumber : public CItem {
public:
    CString GetNumber() const { return value; }
    void SetNumber(LPCWSTR number) { value = number; }
    unsigned long GetType() const { return type; }
    void SetType(unsigned long code) { type = static_cast<UINT>(code); }
    operator LPCWSTR() const { return value; }  // NOLINT: text of the entry
    CTelephoneNumber& operator=(const CTelephoneNumber& other);
    CTelephoneNumber& operator=(LPCWSTR number);
    // Types 32 and 34 count as the same type; tag and is_default play no part.
    bool operator==(const CTelephoneNumber& other) const;
    bool operator!=(const CTelephoneNumber& other) const { return !(*this == other); }
    bool IsEmpty() const { return value.IsEmpty(); }

    bool is_default = false;

private:
    ZP_CONTACT_VALUE_OWNERS;
    CTelephoneNumber() = default;
    CTelephoneNumber(LPCWSTR number, unsigned long type, int tag);
    CTelephoneNumber(const CTelephoneNumber&) = default;
    ~CTelephoneNumber() override = default;
};

class ZPDATAMGR_EXPORT CEmail : public CItem {
public:
    CString GetEmail() const { return value; }
    void SetEmail(LPCWSTR address) { value = address; }
    unsigned long GetType() const { return type; }
    void SetType(unsigned long code) { type = static_cast<UINT>(code); }
    operator LPCWSTR() const { return value; }  // NOLINT: text of the entry
    CEmail& operator=(const CEmail& other);
    CEmail& operator=(LPCWSTR address);
    // Addresses compared exactly; type and tag play no part.
    bool operator==(const CEmail& other) const { return value == other.value; }
    bool operator!=(const CEmail& other) const { return !(*this == other); }
    bool IsEmpty() const { return value.IsEmpty(); }

private:
    ZP_CONTACT_VALUE_OWNERS;
    CEmail() = default;
    CEmail(LPCWSTR address, unsigned long type, int tag);
    CEmail(const CEmail&) = default;
    ~CEmail() override = default;
};

class ZPDATAMGR_EXPORT CURL : public CItem {
public:
    CString GetURL() const { return value; }
    void SetURL(LPCWSTR url) { value = url; }
    unsigned long GetType() const { return type; }
    void SetType(unsigned long code) { type = static_cast<UINT>(code); }
    operator LPCWSTR() const { return value; }  // NOLINT: text of the entry
    CURL& operator=(const CURL& other);
    CURL& operator=(LPCWSTR url);
    // URLs compared exactly; type and tag play no part.
    bool operator==(const CURL& other) const { return value == other.value; }
    bool operator!=(const CURL& other) const { return !(*this == other); }
    bool IsEmpty() const { return value.IsEmpty(); }

private:
    ZP_CONTACT_VALUE_OWNERS;
    CURL() = default;
    CURL(LPCWSTR url, unsigned long type, int tag);
    CURL(const CURL&) = default;
    ~CURL() override = default;
};

class ZPDATAMGR_EXPORT CNote : public CItem {
public:
    CString GetNote() const { return value; }
    void SetNote(LPCWSTR note) { value = note; }
    operator LPCWSTR() const { return value; }  // NOLINT: text of the entry
    CNote& operator=(const CNote& other);
    CNote& operator=(LPCWSTR note);
    // Texts and types compared; tag plays no part.
    bool operator==(const CNote& other) const { return value == other.value && type == other.type; }
    bool operator!=(const CNote& other) const { return !(*this == other); }
    bool IsEmpty() const { return value.IsEmpty(); }

private:
    ZP_CONTACT_VALUE_OWNERS;
    CNote() = default;
    CNote(LPCWSTR note, int tag);
    CNote(const CNote&) = default;
    ~CNote() override = default;
};

class ZPDATAMGR_EXPORT COrganization : public CObject {
public:
    // The additional texts in order, then name, position and type.
    bool operator==(const COrganization& other) const;
    bool operator!=(const COrganization& other) const { return !(*this == other); }
    bool IsEmpty() const;

    CString org_name;
    CString org_position;
    CStringArray org_additional;
    UINT org_type = 0;

private:
    ZP_CONTACT_VALUE_OWNERS;
    COrganization() = default;
    // Each text is taken only when it is not empty; a taken additional text
    // becomes the single entry of org_additional.
    COrganization(LPCWSTR org_name, LPCWSTR org_position, LPCWSTR org_additional,
                  unsigned long org_type);
    COrganization(const COrganization&) = default;
    ~COrganization() override = default;
};

class ZPDATAMGR_EXPORT CMessenger : public CObject {
public:
    bool operator==(const CMessenger& other) const {
        return messenger_address == other.messenger_address &&
               messenger_type == other.messenger_type;
    }
    bool operator!=(const CMessenger& other) const { return !(*this == other); }
    bool IsEmpty() const { return messenger_address.IsEmpty(); }

    UINT messenger_type = 0;
    CString messenger_address;

private:
    ZP_CONTACT_VALUE_OWNERS;
    CMessenger() = default;
    CMessenger(unsigned long messenger_type, LPCWSTR messenger_address);
    CMessenger(const CMessenger&) = default;
    ~CMessenger() override = default;
};

// Event type 1 is the birthday, 2 the anniversary; other codes pass through.
class ZPDATAMGR_EXPORT CContactEvent : public CObject {
public:
    static constexpr UINT kBirthday = 1;
    static constexpr UINT kAnniversary = 2;

    // Dates under COleDateTimeNull's rule, then types; event_luna plays no part.
    bool operator==(const CContactEvent& other) const {
        return event_date == other.event_date && event_type == other.event_type;
    }
    bool operator!=(const CContactEvent& other) const { return !(*this == other); }
    bool IsEmpty() const { return event_date.GetStatus() != COleDateTime::valid; }

    COleDateTimeNull event_date;
    UINT event_type = 0;
    int event_luna = 0;

private:
    ZP_CONTACT_VALUE_OWNERS;
    CContactEvent() = default;
    CContactEvent(unsigned long event_type, COleDateTimeNull event_date);
    CContactEvent(const CContactEvent&) = default;
    ~CContactEvent() override = default;
};

#undef ZP_CONTACT_VALUE_OWNERS
