// Which written numbers are the same number, and the keys behind the answer.
#include <gtest/gtest.h>

#include <ZPDataMgr.h>

namespace {

struct NumberPair {
    const char* first;
    const char* second;
    const char* region;
    bool same;
};

std::ostream& operator<<(std::ostream& out, const NumberPair& p) {
    return out << '"' << p.first << "\" / \"" << p.second << "\" region '" << p.region << "'";
}

const NumberPair kPairs[] = {
    // National and international forms under a region.
    {"+49 151 1234567", "0151 1234567", "DE", true},
    {"+49 151 1234567", "0151-1234567", "DE", true},
    {"00491511234567", "+49 151 1234567", "DE", true},
    {"(0151) 123 45 67", "+491511234567", "DE", true},
    {"0151 1234567", "+49 151 1234567", "AT", false},
    // Without a region only the international form is read as one.
    {"0151 1234567", "+49 151 1234567", "", false},
    {"00491511234567", "+49 151 1234567", "", false},
    {"491511234567", "+491511234567", "", false},
    {"+49 151 1234567", "+49 (151) 123-4567", "", true},
    {"0151 1234567", "0151/123 45 67", "", true},
    // Different numbers.
    {"+49 151 1234567", "+43 151 1234567", "DE", false},
    {"+49 151 1234567", "+49 151 1234568", "DE", false},
    {"+1 650 253 0000", "+44 650 253 0000", "", false},
    // Extensions: another line than the number without one.
    {"+49 30 1234567 ext. 12", "030 1234567 ext 12", "DE", true},
    {"+49 30 1234567 ext. 12", "+49 30 1234567", "DE", false},
    {"+49 30 1234567 ext. 12", "+49 30 1234567 ext. 13", "DE", false},
    // Short codes: under a region read as that country's, otherwise by their digits.
    {"112", "112", "DE", true},
    {"110", "112", "DE", false},
    {"112", "112", "", true},
    // Letters on the keypad.
    {"1-800-FLOWERS", "+1 800 356 9377", "US", true},
    {"+1 800 FLOWERS", "+1 (800) 356-9377", "", true},
    {"+1 800 FLOWERS", "+1 800 356 9378", "", false},
    // Nothing to compare.
    {"unknown", "n/a", "", false},
    {"", "", "DE", false},
};

class NumberPairs : public ::testing::TestWithParam<NumberPair> {};

TEST_P(NumberPairs, MatchOrNot) {
    const NumberPair& p = GetParam();
    const QString region = QString::fromLatin1(p.region);
    EXPECT_EQ(lookup::SameNumber(QString::fromUtf8(p.first), QString::fromUtf8(p.second), region),
              p.same)
        << lookup::NormalizedNumber(QString::fromUtf8(p.first), region).toStdString() << " vs "
        << lookup::NormalizedNumber(QString::fromUtf8(p.second), region).toStdString();
    // The answer does not depend on the order.
    EXPECT_EQ(lookup::SameNumber(QString::fromUtf8(p.second), QString::fromUtf8(p.first), region),
              p.same);
}

INSTANTIATE_TEST_SUITE_P(Lookup, NumberPairs, ::testing::ValuesIn(kPairs));

struct KeyCase {
    const char* number;
    const char* region;
    const char* key;
};

const KeyCase kKeys[] = {
    {"+49 151 1234567", "DE", "+491511234567"},
    {"0151 1234567", "DE", "+491511234567"},
    {"0151 1234567", "", "01511234567"},
    {"+49 30 1234567 ext. 12", "DE", "+49301234567;ext=12"},
    {"112", "DE", "+49112"},
    {"112", "", "112"},
    {"no number", "DE", ""},
};

class NumberKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(NumberKeys, AreE164OrDigits) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(lookup::NormalizedNumber(QString::fromUtf8(c.number), QString::fromLatin1(c.region)),
              QString::fromUtf8(c.key))
        << c.number;
}

INSTANTIATE_TEST_SUITE_P(Lookup, NumberKeys, ::testing::ValuesIn(kKeys));

TEST(RegionCodes, AreTwoLettersUpperCased) {
    const struct {
        const char* given;
        const char* code;
    } cases[] = {{"de", "DE"}, {"US", "US"}, {"DEU", ""}, {"1A", ""}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(lookup::RegionCode(QString::fromLatin1(c.given)), QString::fromLatin1(c.code))
            << c.given;
}

}  // namespace
