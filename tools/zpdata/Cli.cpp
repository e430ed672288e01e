/*
 * Wraps QCommandLineParser so each zpdata command gets one help, error and number-checking path. A
 * command builds a CommandLine, registers its options with the Add methods, then calls Parse
 * before reading any value. Parse either prints help and returns false, throws UsageError, or
 * leaves the parser ready for the accessors. Profile, Since, Number and RecordId turn option text
 * into checked values and throw UsageError with a message naming the bad text. PrintOut and
 * PrintErr write UTF-8 and flush at once.
 */
#include "Cli.h"

#include <QRegularExpression>

#include <climits>
#include <cstdio>

namespace zpdata {

namespace {

// Three outcomes let callers tell text that is not a number apart from a number too big for an
// int, and word their errors differently.
enum class WholeNumber { kValid, kNotANumber, kOutOfRange };

// Reads a decimal whole number that fits an int.
WholeNumber ParseWhole(const QString& text, int& value) {
    // The shape is checked first, so a toInt failure after a match can only mean overflow:
    // "2147483648" matches but fails toInt and gives kOutOfRange, while "12a" or " 12" never reach
    // toInt and give kNotANumber.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return WholeNumber::kNotANumber;
    bool ok = false;
    value = text.toInt(&ok);
    return ok ? WholeNumber::kValid : WholeNumber::kOutOfRange;
}

// The text broken into lines of at most 79 columns at its blanks.
QString Wrapped(const QString& text) {
    // Greedy wrapping: a word goes on the current line if a blank plus the word still fits in 79
    // columns. A word longer than 79 is never split and stands alone on its line. Runs of blanks
    // collapse to one, because empty parts are skipped.
    constexpr int kWidth = 79;
    QString out;
    int column = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Example: with column at 75, a 4-letter word needs 75 + 1 + 4 = 80 > 79 columns, so it
        // starts a new line at column 0.
        if (column > 0 && column + 1 + word.size() > kWidth) {
            out += QLatin1Char('\n');
            column = 0;
        } else if (column > 0) {
            out += QLatin1Char(' ');
            ++column;
        }
        out += word;
        column += static_cast<int>(word.size());
    }
    return out;
}

}  // namespace

void PrintOut(const QString& text) {
    // The flush keeps stdout and stderr text in the order it was written when both go to the same
    // terminal.
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void PrintErr(const QString& text) {
    std::fputs(text.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

CommandLine::CommandLine(const QString& name, const QString& summary, const QString& arguments)
    : m_name(name), m_summary(summary), m_arguments(arguments) {
    // This makes "-profile" the same as "--profile". It also makes "-5" an unknown option named
    // "5", which Parse handles for commands taking ids.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                          QStringLiteral("Show this help.")));
}

void CommandLine::AddProfileOption() {
    m_parser.addOption(QCommandLineOption(QStringLiteral("profile"),
                                          QStringLiteral("The phone profile (default 1)."),
                                          QStringLiteral("N"), QStringLiteral("1")));
}

void CommandLine::AddJsonOption() {
    m_parser.addOption(QCommandLineOption(
        QStringLiteral("json"),
        QStringLiteral("Print JSON instead of a table (times in UTC, ISO 8601).")));
}

void CommandLine::AddUtcOption() {
    m_parser.addOption(
        QCommandLineOption(QStringLiteral("utc"),
                           QStringLiteral("Show times in UTC instead of the local time zone.")));
}

void CommandLine::AddSinceOption(const QString& records, const QString& more) {
    m_parser.addOption(QCommandLineOption(
        QStringLiteral("since"),
        QStringLiteral("Only %1 created or changed after DATE (YYYY-MM-DD[ HH:MM[:SS]][+HH:MM|Z], "
                       "local time unless an offset or --utc is given), in the trash or not, as "
                       "the last-sync load gives them.%2")
            .arg(records, more.isEmpty() ? QString() : QStringLiteral(" ") + more),
        QStringLiteral("DATE")));
}

bool CommandLine::Parse(const QStringList& args, int minPositional, int maxPositional) {
    // QCommandLineParser treats the first entry as the program name, so a name is put in front;
    // otherwise the first real argument would be lost.
    if (!m_parser.parse(QStringList{QStringLiteral("zpdata")} + args)) {
        // "-5" reads as an option to the parser; where ids are expected it is a refused id.
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        const QStringList unknown = m_parser.unknownOptionNames();
        if (m_takesIds && !unknown.isEmpty() && digits.match(unknown.first()).hasMatch())
            RecordId(QLatin1Char('-') + unknown.first());
        throw UsageError(m_parser.errorText());
    }
    if (m_parser.isSet(QStringLiteral("help"))) {
        QString help = m_parser.helpText();
        // Qt's first line names the program only; put the command and its arguments there.
        const int firstBreak = help.indexOf(QLatin1Char('\n'));
        // Qt's own first usage line is cut off at its first line break and replaced by the
        // command's usage line and its wrapped summary.
        help =
            QStringLiteral("Usage: zpdata %1 [options]%2\n%3\n%4")
                .arg(m_name, m_arguments.isEmpty() ? QString() : QStringLiteral(" ") + m_arguments,
                     Wrapped(m_summary), help.mid(firstBreak + 1));
        PrintOut(help);
        // False tells the command to stop and exit with success without doing any work.
        return false;
    }
    const int count = static_cast<int>(m_parser.positionalArguments().size());
    if (count < minPositional)
        throw UsageError(QStringLiteral("missing argument (%1)").arg(m_arguments));
    // A negative maximum means any number of positional arguments. The index points at the first
    // surplus one: with maxPositional 1 and arguments a b, the message names 'b'.
    if (maxPositional >= 0 && count > maxPositional)
        throw UsageError(QStringLiteral("unexpected argument '%1'")
                             .arg(m_parser.positionalArguments().at(maxPositional)));
    return true;
}

int CommandLine::Profile() const {
    // The minimum of 0 lets profile 0 through; the option's default text "1" is parsed like any
    // given value.
    return Number(m_parser.value(QStringLiteral("profile")), QStringLiteral("--profile"), 0);
}

TimeDisplay CommandLine::Times() const {
    // Commands that never added --utc get local display without querying an option the parser does
    // not know.
    const bool hasUtc = m_parser.optionNames().contains(QStringLiteral("utc"));
    return TimeDisplay(hasUtc && m_parser.isSet(QStringLiteral("utc")));
}

QDateTime CommandLine::Since() const {
    if (!m_parser.isSet(QStringLiteral("since")))
        return QDateTime();
    const QString text = m_parser.value(QStringLiteral("since"));
    // The date is read in the same zone the command shows times in, so --utc changes how DATE is
    // read as well.
    const QDateTime since = Times().Parse(text);
    if (!since.isValid())
        throw UsageError(QStringLiteral("--since takes a date such as 2026-01-31, '2026-01-31 "
                                        "08:00' or 2026-01-31T08:00+01:00, not '%1'")
                             .arg(text));
    return since;
}

int CommandLine::Number(const QString& text, const QString& what, int minimum) {
    int value = 0;
    switch (ParseWhole(text, value)) {
        case WholeNumber::kNotANumber:
            throw UsageError(QStringLiteral("%1 takes a whole number, not '%2'").arg(what, text));
        case WholeNumber::kOutOfRange:
            throw UsageError(
                QStringLiteral("%1: '%2' is too large (at most %3)").arg(what, text).arg(INT_MAX));
        case WholeNumber::kValid:
            break;
    }
    // Example: Number("-3", "--x", 0) parses as valid -3, then fails here with "--x takes a whole
    // number of at least 0, not '-3'".
    if (value < minimum)
        throw UsageError(QStringLiteral("%1 takes a whole number of at least %2, not '%3'")
                             .arg(what)
                             .arg(minimum)
                             .arg(text));
    return value;
}

int CommandLine::RecordId(const QString& text) {
    int value = 0;
    switch (ParseWhole(text, value)) {
        // A number that overflows with a leading '-' can never be positive, so it falls through to
        // the generic "not a record id" message instead of "too large".
        case WholeNumber::kOutOfRange:
            if (!text.startsWith(QLatin1Char('-')))
                throw UsageError(QStringLiteral("'%1' is too large for a record id (at most %2)")
                                     .arg(text)
                                     .arg(INT_MAX));
            break;
        case WholeNumber::kValid:
            // Zero and negative values fall through to the throw below.
            if (value > 0)
                return value;
            break;
        case WholeNumber::kNotANumber:
            break;
    }
    throw UsageError(
        QStringLiteral("'%1' is not a record id (ids are positive whole numbers)").arg(text));
}

}  // namespace zpdata
