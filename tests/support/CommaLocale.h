// A comma-decimal locale for tests of code that must not follow LC_NUMERIC.
//
// de_DE.UTF-8 is used when the machine has it; otherwise it is compiled once
// with localedef into the test build folder and found through LOCPATH, so the
// tests need neither root nor a configured machine.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

// The environment (LANG, LC_ALL and, where needed, LOCPATH) under which a
// child process runs in the comma-decimal locale; empty when none can be had.
QProcessEnvironment CommaLocaleEnvironment();

// Switches this process to the comma-decimal locale for the scope's lifetime
// (setlocale LC_ALL, as QCoreApplication does from LANG). `active()` is false
// when no such locale can be had.
class ScopedCommaLocale {
public:
    ScopedCommaLocale();
    ~ScopedCommaLocale();
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;
    bool active() const { return m_active; }

private:
    QByteArray m_previous;
    bool m_active = false;
};
