#include "Cli.h"

#include <cstdio>

namespace zpdata {

void PrintOut(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void PrintErr(const QString& text) {
    std::fputs(text.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

CommandLine::CommandLine(const QString& name, const QString& summary, const QString& arguments)
    : m_name(name), m_summary(summary), m_arguments(arguments) {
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
    m_parser.addOption(QCommandLineOption(QStringLiteral("json"),
                                          QStringLiteral("Print JSON instead of a table.")));
}

bool CommandLine::Parse(const QStringList& args, int minPositional, int maxPositional) {
    if (!m_parser.parse(QStringList{QStringLiteral("zpdata")} + args))
        throw UsageError(QStringLiteral("%1: %2").arg(m_name, m_parser.errorText()));
    if (m_parser.isSet(QStringLiteral("help"))) {
        QString help = m_parser.helpText();
        // Qt's first line names the program only; put the command and its arguments there.
        const int firstBreak = help.indexOf(QLatin1Char('\n'));
        help =
            QStringLiteral("Usage: zpdata %1 [options]%2\n%3\n%4")
                .arg(m_name, m_arguments.isEmpty() ? QString() : QStringLiteral(" ") + m_arguments,
                     m_summary, help.mid(firstBreak + 1));
        PrintOut(help);
        return false;
    }
    const int count = static_cast<int>(m_parser.positionalArguments().size());
    if (count < minPositional)
        throw UsageError(QStringLiteral("%1: missing argument (%2)").arg(m_name, m_arguments));
    if (maxPositional >= 0 && count > maxPositional)
        throw UsageError(QStringLiteral("%1: unexpected argument '%2'")
                             .arg(m_name, m_parser.positionalArguments().at(maxPositional)));
    return true;
}

int CommandLine::Profile() const {
    return Number(m_parser.value(QStringLiteral("profile")), QStringLiteral("--profile"), 0);
}

int CommandLine::Number(const QString& text, const QString& what, int minimum) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < minimum)
        throw UsageError(QStringLiteral("%1 takes a whole number of at least %2, not '%3'")
                             .arg(what)
                             .arg(minimum)
                             .arg(text));
    return value;
}

}  // namespace zpdata
