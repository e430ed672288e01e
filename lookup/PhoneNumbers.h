// Telephone numbers made comparable: every number is reduced to one key, and
// two numbers are the same number when their keys are equal and not empty.
//
//   the number, parsed against the region           its key
//   parses, and libphonenumber finds it possible    E.164, e.g. "+491511234567", with
//                                                   ";ext=12" when it has an extension
//   does not parse, or is not a possible number     its digits alone, e.g. "112"
//   (short codes, national forms without a region,
//   too few or too many digits)
//   has no digit at all                              "" (matches nothing)
//
// So "+49 151 1234567", "0151-1234567" and "00491511234567" share a key under
// region DE; without a region only the international form reaches E.164 and
// the national forms are compared by their digits. A number with an extension
// is another line than the number without it. Letters on the keypad
// ("1-800-FLOWERS") are read as the digits they stand for where
// libphonenumber parses the number.
#pragma once

#include <QString>

#include "platform/Export.h"

namespace lookup {

// The key of `number` read against `region` (ISO 3166 code such as "DE"; empty
// for none).
ZPDATAMGR_EXPORT QString NormalizedNumber(const QString& number, const QString& region);

// Whether the two numbers have the same non-empty key under `region`.
ZPDATAMGR_EXPORT bool SameNumber(const QString& first, const QString& second,
                                 const QString& region);

// The region of the system locale's country ("DE" under de_DE); empty when the
// locale names no country (the C locale).
ZPDATAMGR_EXPORT QString DefaultRegion();

// `code` upper-cased when it is two ASCII letters; empty otherwise.
ZPDATAMGR_EXPORT QString RegionCode(const QString& code);

}  // namespace lookup
