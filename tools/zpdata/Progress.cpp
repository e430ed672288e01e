#include "Progress.h"

#include <csignal>
#include <unistd.h>

#include "Cli.h"

namespace zpdata {

namespace {
volatile std::sig_atomic_t g_interrupted = 0;
struct sigaction g_previous {};

// Only sets a flag: the cancel request itself is made on the saving thread, at
// the next progress message.
void OnInterrupt(int) {
    g_interrupted = 1;
}
}  // namespace

ProgressWindow::ProgressWindow(QString label, int total, std::function<void()> cancel)
    : m_label(std::move(label)),
      m_total(total),
      m_terminal(isatty(STDERR_FILENO) == 1),
      m_cancel(std::move(cancel)) {
    g_interrupted = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &g_previous);
    Draw();
}

ProgressWindow::~ProgressWindow() {
    Finish();
    sigaction(SIGINT, &g_previous, nullptr);
}

bool ProgressWindow::Interrupted() const {
    return g_interrupted != 0;
}

LRESULT ProgressWindow::SendMessage(UINT message, WPARAM, LPARAM) {
    if (message != kMessage)
        return 0;
    ++m_stored;
    Draw();
    if (g_interrupted && m_cancel)
        m_cancel();
    return 0;
}

void ProgressWindow::Draw() {
    const int percent = m_total > 0 ? m_stored * 100 / m_total : 100;
    if (m_terminal) {
        constexpr int kWidth = 30;
        const int filled = percent * kWidth / 100;
        PrintErr(QStringLiteral("\r%1 [%2%3] %4/%5")
                     .arg(m_label, QString(filled, QLatin1Char('#')),
                          QString(kWidth - filled, QLatin1Char(' ')))
                     .arg(m_stored)
                     .arg(m_total));
    } else if (m_stored > 0 && (percent / 10 > m_lastPercent / 10 || m_stored == m_total)) {
        // Without a terminal: one line at every tenth of the way, and at the end.
        PrintErr(QStringLiteral("%1: %2/%3\n").arg(m_label).arg(m_stored).arg(m_total));
    }
    m_lastPercent = percent;
}

void ProgressWindow::Finish() {
    if (m_terminal && !m_finished)
        PrintErr(QStringLiteral("\n"));
    m_finished = true;
}

}  // namespace zpdata
