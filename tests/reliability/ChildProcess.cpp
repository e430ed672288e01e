/*
 * Runs the reliability child program with fork and execv, its standard output on a pipe that
 * ReadLine splits into lines. Kill and Wait reap the process once and keep how it ended; the
 * destructor kills a child that was never waited for, then closes the read end.
 */
#include "reliability/ChildProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

QString ChildProgram() {
    return QStringLiteral(RELIABILITY_CHILD);
}

ChildProcess::ChildProcess(const QStringList& arguments) {
    int fds[2];
    // On failure m_pid stays -1, so Started() is false.
    if (pipe(fds) != 0)
        return;
    std::vector<QByteArray> texts{ChildProgram().toLocal8Bit()};
    for (const QString& argument : arguments) texts.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    // Pointers into texts stay valid because nothing is added to texts after this point.
    for (QByteArray& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execv(argv[0], argv.data());
        // Reached only when execv fails.
        _exit(127);
    }
    // The parent drops the write end so that read returns 0 once the child closes its output.
    close(fds[1]);
    if (m_pid < 0) {
        close(fds[0]);
        return;
    }
    m_fd = fds[0];
}

ChildProcess::~ChildProcess() {
    if (m_pid > 0 && !m_waited)
        Kill();
    if (m_fd >= 0)
        close(m_fd);
}

bool ChildProcess::ReadLine(QByteArray& line) {
    for (;;) {
        // With "saved 3\nsav" buffered, the line is "saved 3" and "sav" waits for more bytes.
        const int end = m_buffer.indexOf('\n');
        if (end >= 0) {
            line = m_buffer.left(end);
            m_buffer.remove(0, end + 1);
            return true;
        }
        if (m_fd < 0)
            return false;
        char chunk[4096];
        const ssize_t got = read(m_fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        m_buffer.append(chunk, static_cast<int>(got));
    }
}

void ChildProcess::Kill() {
    if (m_pid <= 0 || m_waited)
        return;
    kill(m_pid, SIGKILL);
    Wait();
}

bool ChildProcess::Wait() {
    if (m_pid <= 0)
        return false;
    if (!m_waited) {
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Marks the process reaped so that neither Kill nor a second Wait acts on a pid that may
        // be reused.
        m_waited = true;
        m_signalled = WIFSIGNALED(status);
        // -1 when the process did not exit normally, as after SIGKILL.
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return m_signalled;
}
