// Names that are the same name once folded, and names that are not.
#include <gtest/gtest.h>

#include <ZPDataMgr.h>

namespace {

// True when any key of b is also a key of a. Each name yields a list of keys, so one spelling can
// match two different foldings.
bool ShareAKey(const QString& a, const QString& b) {
    const QStringList keys = lookup::NameKeys(a);
    for (const QString& key : lookup::NameKeys(b)) {
        if (keys.contains(key))
            return true;
    }
    return false;
}

struct NamePair {
    const char* first;
    const char* second;
    bool same;
};

// Folding ignores case, accents, word order and extra spaces, and matches ß with ss. Names that
// differ in a real letter, such as Müller and Möller, do not match. Two empty names share no key.
const NamePair kNames[] = {
    {"Jürgen Müller", "Juergen Mueller", true},
    {"Jürgen Müller", "Jurgen Muller", true},
    {"JÜRGEN MÜLLER", "jürgen müller", true},
    {"Müller Jürgen", "Jürgen  Müller", true},
    {"Straße", "Strasse", true},
    {"Björk Guðmundsdóttir", "Bjork Guðmundsdottir", true},
    {"José Álvarez", "Jose Alvarez", true},
    {"Jürgen Müller", "Jürgen Möller", false},
    {"John Smith", "John Smyth", false},
    {"", "", false},
};

class NameFolding : public ::testing::TestWithParam<NamePair> {};

TEST_P(NameFolding, SameNameOrNot) {
    const NamePair& p = GetParam();
    EXPECT_EQ(ShareAKey(QString::fromUtf8(p.first), QString::fromUtf8(p.second)), p.same)
        << p.first << " / " << p.second;
}

INSTANTIATE_TEST_SUITE_P(Lookup, NameFolding, ::testing::ValuesIn(kNames));

// E-mail keys are trimmed and lowercased; the domain still tells addresses apart.
TEST(EmailKeys, IgnoreCaseAndSurroundingSpace) {
    EXPECT_EQ(lookup::EmailKey(QStringLiteral(" Anna.Berg@Example.ORG ")),
              QStringLiteral("anna.berg@example.org"));
    EXPECT_NE(lookup::EmailKey(QStringLiteral("anna@example.org")),
              lookup::EmailKey(QStringLiteral("anna@example.com")));
}

}  // namespace
