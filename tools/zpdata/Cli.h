// The frame of the zpdata commands: option parsing on QCommandLineParser with
// the conventions of the tool (--help on every command, exit status 0 success,
// 1 failure, 2 wrong usage; output for machines on stdout, messages on stderr).
#pragma once

#include <QCommandLineParser>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <stdexcept>

#include "Times.h"

namespace zpdata {

enum ExitCode { kOk = 0, kFailure = 1, kUsage = 2 };

// Thrown for wrong usage; main reports it with a pointer to the command's
// --help and exits with kUsage.
struct UsageError : std::runtime_error {
    explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
};
// Thrown for a failure of the work itself; main reports it and exits with kFailure.
struct Failure : std::runtime_error {
    explicit Failure(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// One command's parser: its summary, usage line and options, plus the shared
// --help. Parse() throws UsageError for unknown options or stray arguments and
// returns false when help was printed.
class CommandLine {
public:
    CommandLine(const QString& name, const QString& summary, const QString& arguments = {});
    void AddOption(const QCommandLineOption& option) { m_parser.addOption(option); }
    void AddProfileOption();
    void AddJsonOption();
    // --utc: times shown (and read) in UTC instead of the local zone.
    void AddUtcOption();
    // --since DATE: only records created or changed after DATE, as the
    // last-sync load gives them; `more` is added to the option's description.
    void AddSinceOption(const QString& records, const QString& more = {});
    // The positional arguments are record ids: "-5" is then reported as a
    // refused id, not as an unknown option.
    void TakeRecordIds() { m_takesIds = true; }
    bool Parse(const QStringList& args, int minPositional = 0, int maxPositional = 0);

    bool IsSet(const QString& name) const { return m_parser.isSet(name); }
    QString Value(const QString& name) const { return m_parser.value(name); }
    QStringList Positional() const { return m_parser.positionalArguments(); }
    int Profile() const;
    bool Json() const { return m_parser.isSet(QStringLiteral("json")); }
    TimeDisplay Times() const;
    // The --since moment; an invalid QDateTime when it is not given.
    QDateTime Since() const;

    // A whole number of at least `minimum` given for option `what`; UsageError
    // saying what is wrong with the text otherwise.
    static int Number(const QString& text, const QString& what, int minimum);
    // A record id: a positive whole number; UsageError otherwise.
    static int RecordId(const QString& text);

private:
    QString m_name;
    QString m_summary;
    QString m_arguments;
    bool m_takesIds = false;
    QCommandLineParser m_parser;
};

void PrintOut(const QString& text);
void PrintErr(const QString& text);

}  // namespace zpdata
