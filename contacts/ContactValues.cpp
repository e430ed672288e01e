/*
 * Implements the contact value objects' constructors and their equality and emptiness rules. It
 * also holds the telephone type conversions, which in both directions return their argument
 * unchanged. Equality differs by kind. Addresses compare the tag and all seven texts and mask the
 * ignored type bit. Numbers treat types 32 and 34 as one, and organizations compare their
 * additional texts element by element. Emptiness looks only at the texts or the date, never at the
 * type, and the table code relies on it to skip entries on save.
 */
#include "contacts/ContactValues.h"

// This is the identity, so a stored code of 2 is the in-memory code 2.
unsigned long ConvertTelephoneType_DB2Contact(unsigned long type) {
    return type;
}
unsigned long ConvertTelephoneType_Contact2DB(unsigned long type) {
    return type;
}

// CName

CName::CName(LPCWSTR familyName) : family(familyName) {}

CName::CName(LPCWSTR familyName, LPCWSTR givenName, LPCWSTR additionalName, LPCWSTR prefixName,
             LPCWSTR suffixName)
    : family(familyName),
      given(givenName),
      additional(additionalName),
      prefix(prefixName),
      suffix(suffixName) {}

// Parts are compared as exact CString values, so names that differ only in case are unequal.
bool CName::operator==(const CName& other) const {
    return family == other.family && given == other.given && additional == other.additional &&
           prefix == other.prefix && suffix == other.suffix;
}

bool CName::IsEmpty() const {
    return family.IsEmpty() && given.IsEmpty() && additional.IsEmpty() && prefix.IsEmpty() &&
           suffix.IsEmpty();
}

// CPostalAddress

CPostalAddress::CPostalAddress(LPCWSTR streetText, unsigned long typeCode, int tagValue)
    : tag(tagValue), type(static_cast<UINT>(typeCode)), street(streetText) {}

CPostalAddress::CPostalAddress(LPCWSTR postOffice, LPCWSTR extendedAddress, LPCWSTR streetText,
                               LPCWSTR localityText, LPCWSTR regionText, LPCWSTR postalCode,
                               LPCWSTR countryText, unsigned long typeCode, int tagValue)
    : tag(tagValue),
      type(static_cast<UINT>(typeCode)),
      post_office(postOffice),
      extended_address(extendedAddress),
      street(streetText),
      locality(localityText),
      region(regionText),
      postal_code(postalCode),
      country(countryText) {}

bool CPostalAddress::operator==(const CPostalAddress& other) const {
    // Unlike the item kinds, the tag counts here. For example, types 0x10000003 and 0x00000003
    // compare equal, because masking bit 28 leaves 3 on both sides.
    return tag == other.tag && (type & ~kIgnoredTypeBit) == (other.type & ~kIgnoredTypeBit) &&
           post_office == other.post_office && extended_address == other.extended_address &&
           street == other.street && locality == other.locality && region == other.region &&
           postal_code == other.postal_code && country == other.country;
}

bool CPostalAddress::IsEmpty() const {
    // Type and tag are not examined, so an address with only a type set is empty and the saver
    // skips it.
    return post_office.IsEmpty() && extended_address.IsEmpty() && street.IsEmpty() &&
           locality.IsEmpty() && region.IsEmpty() && postal_code.IsEmpty() && country.IsEmpty();
}

// The item kinds

CTelephoneNumber::CTelephoneNumber(LPCWSTR number, unsigned long typeCode, int tagValue)
    : CItem(number, typeCode, tagValue) {}

// is_default is also left unchanged, along with the tag.
CTelephoneNumber& CTelephoneNumber::operator=(const CTelephoneNumber& other) {
    value = other.value;
    type = other.type;
    return *this;
}

CTelephoneNumber& CTelephoneNumber::operator=(LPCWSTR number) {
    value = number;
    return *this;
}

bool CTelephoneNumber::operator==(const CTelephoneNumber& other) const {
    if (value != other.value)
        return false;
    // An exact type match is checked first, then the 32/34 pair in either order. For example, 32
    // and 34 compare equal, but 32 and 33 do not.
    if (type == other.type)
        return true;
    using telephone_type::kPair32;
    using telephone_type::kPair34;
    return (type == kPair32 && other.type == kPair34) || (type == kPair34 && other.type == kPair32);
}

CEmail::CEmail(LPCWSTR address, unsigned long typeCode, int tagValue)
    : CItem(address, typeCode, tagValue) {}

CEmail& CEmail::operator=(const CEmail& other) {
    value = other.value;
    type = other.type;
    return *this;
}

CEmail& CEmail::operator=(LPCWSTR address) {
    value = address;
    return *this;
}

CURL::CURL(LPCWSTR url, unsigned long typeCode, int tagValue) : CItem(url, typeCode, tagValue) {}

CURL& CURL::operator=(const CURL& other) {
    value = other.value;
    type = other.type;
    return *this;
}

CURL& CURL::operator=(LPCWSTR url) {
    value = url;
    return *this;
}

// Every note is created with type 0.
CNote::CNote(LPCWSTR note, int tagValue) : CItem(note, 0, tagValue) {}

CNote& CNote::operator=(const CNote& other) {
    value = other.value;
    type = other.type;
    return *this;
}

CNote& CNote::operator=(LPCWSTR note) {
    value = note;
    return *this;
}

// COrganization

COrganization::COrganization(LPCWSTR name, LPCWSTR position, LPCWSTR additional,
                             unsigned long typeCode)
    : org_type(static_cast<UINT>(typeCode)) {
    // A null pointer and an empty text both leave the field empty. org_additional therefore holds
    // zero or one entry after construction.
    if (name != nullptr && name[0] != 0)
        org_name = name;
    if (position != nullptr && position[0] != 0)
        org_position = position;
    if (additional != nullptr && additional[0] != 0)
        org_additional.Add(additional);
}

bool COrganization::operator==(const COrganization& other) const {
    // Sizes are compared first, so a list that is a prefix of the other is unequal. The same texts
    // in a different order also differ.
    if (org_additional.GetSize() != other.org_additional.GetSize())
        return false;
    for (INT_PTR i = 0; i < org_additional.GetSize(); ++i) {
        if (org_additional[i] != other.org_additional[i])
            return false;
    }
    return org_name == other.org_name && org_position == other.org_position &&
           org_type == other.org_type;
}

bool COrganization::IsEmpty() const {
    // org_type is not checked, so an organization with only a type is empty.
    return org_name.IsEmpty() && org_position.IsEmpty() && org_additional.IsEmpty();
}

// CMessenger, CContactEvent

CMessenger::CMessenger(unsigned long typeCode, LPCWSTR address)
    : messenger_type(static_cast<UINT>(typeCode)), messenger_address(address) {}

// The date is stored as given, null status included, and IsEmpty is true for any status other than
// valid.
CContactEvent::CContactEvent(unsigned long typeCode, COleDateTimeNull date)
    : event_date(date), event_type(static_cast<UINT>(typeCode)) {}
