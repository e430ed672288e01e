/*
 * Draws the progress of a save on standard error and turns Ctrl-C into a cancel request. The
 * library sends kMessage to a ProgressWindow; SendMessage counts each one, redraws the
 * ProgressLine and, if the SIGINT handler has set the shared flag, calls the cancel function on
 * that same thread. Building a window clears the flag, and destroying its InterruptHandler
 * restores the previous SIGINT action.
 */
#include "Progress.h"

#include <csignal>
#include <unistd.h>

#include "Cli.h"

namespace zpdata {

namespace {
volatile std::sig_atomic_t g_interrupted = 0;

// Only sets a flag: the cancel request itself is made on the saving thread, at
// the next progress message.
void OnInterrupt(int) {
    g_interrupted = 1;
}
}  // namespace

ProgressLine::ProgressLine(QString label)
    : m_label(std::move(label)), m_terminal(isatty(STDERR_FILENO) == 1) {}

void ProgressLine::Show(int done, int total) {
    // With a total of 0 the line shows 100%. For 7 of 20 the percent is 35, and on a 30-cell bar
    // 35*30/100 gives 10 filled cells.
    const int percent = total > 0 ? done * 100 / total : 100;
    if (m_terminal) {
        constexpr int kWidth = 30;
        const int filled = percent * kWidth / 100;
        PrintErr(QStringLiteral("\r%1 [%2%3] %4/%5")
                     .arg(m_label, QString(filled, QLatin1Char('#')),
                          QString(kWidth - filled, QLatin1Char(' ')))
                     .arg(done)
                     .arg(total));
        m_drawn = true;
    } else if (done > 0 && (percent / 10 > m_lastPercent / 10 || done == total)) {
        PrintErr(QStringLiteral("%1: %2/%3\n").arg(m_label).arg(done).arg(total));
    }
    m_lastPercent = percent;
}

void ProgressLine::Finish() {
    if (m_terminal && m_drawn)
        PrintErr(QStringLiteral("\n"));
    m_drawn = false;
}

InterruptHandler::InterruptHandler(void (*onInterrupt)(int)) : m_previous(new struct sigaction) {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, m_previous);
}

InterruptHandler::~InterruptHandler() {
    sigaction(SIGINT, m_previous, nullptr);
    delete m_previous;
}

ProgressWindow::ProgressWindow(QString label, int total, std::function<void()> cancel)
    : m_line(std::move(label)),
      m_total(total),
      m_cancel(std::move(cancel)),
      m_interrupt((g_interrupted = 0, OnInterrupt)) {
    m_line.Show(0, m_total);
}

ProgressWindow::~ProgressWindow() = default;

bool ProgressWindow::Interrupted() const {
    return g_interrupted != 0;
}

LRESULT ProgressWindow::SendMessage(UINT message, WPARAM, LPARAM) {
    if (message != kMessage)
        return 0;
    ++m_stored;
    m_line.Show(m_stored, m_total);
    if (g_interrupted && m_cancel)
        m_cancel();
    return 0;
}

void ProgressWindow::Finish() {
    m_line.Finish();
}

}  // namespace zpdata
