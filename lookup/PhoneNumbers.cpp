/*
 * Turns telephone numbers into comparison keys with libphonenumber, falling back to bare digits,
 * and picks the region code used to read numbers that have no country prefix.
 */
#include "lookup/PhoneNumbers.h"

#include <QLocale>

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

namespace lookup {

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

QString DigitsOf(const QString& number) {
    QString digits;
    for (const QChar c : number) {
        // digitValue maps any Unicode decimal digit to its ASCII form, so full-width or
        // Arabic-Indic digits give the same key as 0-9.
        if (c.isDigit())
            digits += QChar(u'0' + c.digitValue());
    }
    return digits;
}

}  // namespace

QString NormalizedNumber(const QString& number, const QString& region) {
    const PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
    PhoneNumber parsed;
    // "ZZ" is libphonenumber's name for no region: only "+..." forms parse.
    const std::string regionText = region.isEmpty() ? std::string("ZZ") : region.toStdString();
    // A number that parses and has a possible length becomes E.164, plus any extension. With
    // region "DE", "030 1234567" and "+49 30 1234567" both give "+49301234567". With no region the
    // first one fails to parse and falls back to "0301234567".
    if (util->Parse(number.toStdString(), regionText, &parsed) ==
            PhoneNumberUtil::NO_PARSING_ERROR &&
        util->IsPossibleNumber(parsed)) {
        std::string e164;
        util->Format(parsed, PhoneNumberUtil::E164, &e164);
        QString key = QString::fromStdString(e164);
        if (parsed.has_extension() && !parsed.extension().empty())
            key += QStringLiteral(";ext=") + QString::fromStdString(parsed.extension());
        return key;
    }
    return DigitsOf(number);
}

bool SameNumber(const QString& first, const QString& second, const QString& region) {
    const QString key = NormalizedNumber(first, region);
    // An empty key never matches, so two texts without digits are never the same number.
    return !key.isEmpty() && key == NormalizedNumber(second, region);
}

QString RegionCode(const QString& code) {
    if (code.size() != 2)
        return QString();
    for (const QChar c : code) {
        // Only two ASCII letters pass: "de" gives "DE", while "D1" or "dé" give an empty region.
        if (c.unicode() > 0x7f || !c.isLetter())
            return QString();
    }
    return code.toUpper();
}

QString DefaultRegion() {
    const QLocale::Territory territory = QLocale::system().territory();
    // An empty result means no region, which NormalizedNumber reads as "ZZ".
    if (territory == QLocale::AnyTerritory)
        return QString();
    return RegionCode(QLocale::territoryToCode(territory));
}

}  // namespace lookup
