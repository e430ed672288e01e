// A second process of the reliability tests (reliability_child), started with
// fork and exec, whose standard output the test reads line by line and which
// it may kill at any moment. It inherits the test's environment, so it works
// on the same store.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QStringList>

class ChildProcess {
public:
    explicit ChildProcess(const QStringList& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    // The next line of output without its line break; false at its end.
    bool ReadLine(QByteArray& line);
    // SIGKILL, then waits for the process.
    void Kill();
    // Waits for the process; true when it was ended by a signal.
    bool Wait();
    int ExitStatus() const { return m_status; }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
    int m_status = -1;
    bool m_signalled = false;
    bool m_waited = false;
    QByteArray m_buffer;
};

// The path of the reliability_child program.
QString ChildProgram();
