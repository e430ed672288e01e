/*
 * Provides a locale whose decimal separator is a comma: the installed de_DE.UTF-8 when setlocale
 * accepts it, otherwise one compiled with localedef into the test build folder and reached through
 * LOCPATH. The folder is decided once per process; CommaLocaleEnvironment hands the locale to
 * child processes and ScopedCommaLocale switches this process into it.
 */
#include "support/CommaLocale.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <clocale>
#include <cstdlib>

namespace {

constexpr char kLocale[] = "de_DE.UTF-8";

// Where the generated locale lives, or empty when the machine's own is used.
// Decided once per process.
const QByteArray& LocalePath() {
    static const QByteArray path = [] {
        // The previous name is copied before probing, since setlocale may overwrite the string it
        // returned when called again.
        const QByteArray previous = std::setlocale(LC_ALL, nullptr);
        const bool installed = std::setlocale(LC_ALL, kLocale) != nullptr;
        std::setlocale(LC_ALL, previous.constData());
        if (installed)
            return QByteArray();
        const QString folder = QStringLiteral(ZPDATAMGR_TEST_BINARY_DIR "/locale");
        if (!QFileInfo::exists(folder + "/" + kLocale)) {
            QDir().mkpath(folder);
            // Whether localedef worked is judged afterwards by Available, which tries setlocale on
            // the result.
            QProcess::execute("localedef", {"-i", "de_DE", "-f", "UTF-8",
                                            folder + "/" + QString::fromLatin1(kLocale)});
        }
        return QFile::encodeName(folder);
    }();
    return path;
}

bool Available() {
    // LOCPATH is set in this process's own environment before the probe, so setlocale looks in the
    // generated folder.
    if (!LocalePath().isEmpty())
        qputenv("LOCPATH", LocalePath());
    const QByteArray previous = std::setlocale(LC_ALL, nullptr);
    const bool ok = std::setlocale(LC_ALL, kLocale) != nullptr;
    std::setlocale(LC_ALL, previous.constData());
    return ok;
}

}  // namespace

QProcessEnvironment CommaLocaleEnvironment() {
    if (!Available())
        return {};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANG", kLocale);
    env.insert("LC_ALL", kLocale);
    if (!LocalePath().isEmpty())
        env.insert("LOCPATH", QString::fromLocal8Bit(LocalePath()));
    return env;
}

ScopedCommaLocale::ScopedCommaLocale() : m_previous(std::setlocale(LC_ALL, nullptr)) {
    // m_previous is taken before the switch, and the destructor restores it whether or not the
    // switch happened.
    m_active = Available() && std::setlocale(LC_ALL, kLocale) != nullptr;
}

ScopedCommaLocale::~ScopedCommaLocale() {
    std::setlocale(LC_ALL, m_previous.constData());
}
