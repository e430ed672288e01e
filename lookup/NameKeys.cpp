/*
 * Builds comparison keys for names and e-mail addresses: FoldedText does the folding, NameKeys
 * collects its two variants, and EmailKey changes an address only in case and surrounding
 * whitespace.
 */
#include "lookup/NameKeys.h"

#include <algorithm>

namespace lookup {

namespace {
bool IsMark(QChar c) {
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}
}  // namespace

QString FoldedText(const QString& text, bool transliterate) {
    // NFC comes first so a decomposed umlaut becomes the single character that the replacements
    // look for; case folding makes the capital forms match too.
    QString folded = text.normalized(QString::NormalizationForm_C).toCaseFolded();
    if (transliterate) {
        folded.replace(QChar(0x00E4), QStringLiteral("ae"));
        folded.replace(QChar(0x00F6), QStringLiteral("oe"));
        folded.replace(QChar(0x00FC), QStringLiteral("ue"));
    }
    folded.replace(QChar(0x00DF), QStringLiteral("ss"));
    // NFD splits each remaining accented letter into base and marks, and the loop drops the marks:
    // "é" becomes "e".
    folded = folded.normalized(QString::NormalizationForm_D);
    QString stripped;
    stripped.reserve(folded.size());
    for (const QChar c : folded) {
        if (IsMark(c))
            continue;
        stripped += c.isLetterOrNumber() ? c : QChar(u' ');
    }
    QStringList words = stripped.split(QChar(u' '), Qt::SkipEmptyParts);
    // Sorting makes word order irrelevant, so "Müller Jürgen" and "Jürgen Müller" give one key.
    std::sort(words.begin(), words.end());
    return words.join(QChar(u' '));
}

QStringList NameKeys(const QString& name) {
    QStringList keys;
    for (const bool transliterate : {true, false}) {
        const QString key = FoldedText(name, transliterate);
        if (!key.isEmpty() && !keys.contains(key))
            keys.append(key);
    }
    return keys;
}

QString EmailKey(const QString& address) {
    return address.trimmed().toCaseFolded();
}

}  // namespace lookup
