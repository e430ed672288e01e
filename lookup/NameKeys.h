// Keys that make names, e-mail addresses and other texts comparable.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/Export.h"

namespace lookup {

// `text` case-folded, with German umlauts written out (ä -> ae, ö -> oe,
// ü -> ue) when `transliterate` is set, ß -> ss, every other diacritic dropped
// (NFD, combining marks removed), and its words sorted and joined by one space:
// "Jürgen  Müller" -> "jurgen muller" / "juergen mueller", "Müller, Jürgen"
// gives the same. Empty when the text has no letter or digit.
ZPDATAMGR_EXPORT QString FoldedText(const QString& text, bool transliterate);

// The distinct non-empty folded forms (transliterated and not) of a name.
ZPDATAMGR_EXPORT QStringList NameKeys(const QString& name);

// An e-mail address trimmed and case-folded.
ZPDATAMGR_EXPORT QString EmailKey(const QString& address);

}  // namespace lookup
