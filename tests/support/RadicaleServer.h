// A real Radicale CardDAV/CalDAV server for the sync tests: started on
// 127.0.0.1 with a free port, a temporary folder for its collections and a
// password file of one user, and stopped when the object goes.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

// Start runs from the constructor and reports failure only through Running and Error, so a test
// checks Running before using Url.
class RadicaleServer {
public:
    // Written as user:password to the users file, which the configuration reads with plain
    // htpasswd encryption.
    static constexpr const char* kUser = "anna";
    static constexpr const char* kPassword = "s3cret-pass";

    // `tls`: https with a self-signed certificate made for the occasion, which
    // no client has reason to trust.
    explicit RadicaleServer(bool tls = false) : m_tls(tls) { Start(); }
    ~RadicaleServer() { Stop(); }

    // The process must be up and Start must have seen the port accept a connection.
    bool Running() const { return m_process.state() == QProcess::Running && m_ready; }
    // Why the server is not running, when it is not.
    QString Error() const { return m_error + m_log; }
    QString Url() const {
        return QStringLiteral("%1://127.0.0.1:%2/").arg(m_tls ? "https" : "http").arg(m_port);
    }
    QString Collection(const QString& name) const {
        return QStringLiteral("%1%2/%3/").arg(Url(), QLatin1String(kUser), name);
    }
    QString Log() const { return m_log; }

    // Starts the stopped server again on the same port with the same collections.
    bool Restart() {
        // m_port stays set, so Start skips FreePort and binds the same port, and m_dir keeps the
        // collections folder.
        Stop();
        m_ready = false;
        m_error.clear();
        return Start();
    }

    // Terminates first and kills only after 10 s without exit; there is nothing to do when the
    // process never started or already ended.
    void Stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
        m_log += QString::fromUtf8(m_process.readAllStandardError());
    }

private:
    // Port 0 lets the system choose; the probe closes on return, leaving that port for radicale.
    static int FreePort() {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return 0;
        return probe.serverPort();
    }

    // Always false, so callers can return it directly or chain it after ||.
    bool Fail(const QString& why) {
        m_error = why;
        return false;
    }

    bool WriteFile(const QString& path, const QString& text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
    }

    // A key and a self-signed certificate, named in the server's configuration.
    bool MakeCertificate(const QString& config) {
        const QString key = m_dir.filePath("key.pem");
        const QString certificate = m_dir.filePath("certificate.pem");
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
                       certificate, "-days", "2", "-subj", "/CN=127.0.0.1"});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            return Fail(QStringLiteral("openssl cannot make a certificate: %1")
                            .arg(QString::fromUtf8(openssl.readAllStandardError())));
        QFile file(config);
        if (!file.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("cannot read the server's configuration"));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        text.replace(QStringLiteral("[server]\n"),
                     QStringLiteral("[server]\nssl = True\ncertificate = %1\nkey = %2\n")
                         .arg(certificate, key));
        return WriteFile(config, text) || Fail(QStringLiteral("cannot write the configuration"));
    }

    // Order: folder, port (chosen once and kept across restarts), users and configuration files,
    // certificate when tls is on, then the process and a wait for its port.
    bool Start() {
        if (!m_dir.isValid())
            return Fail(QStringLiteral("no temporary folder"));
        if (m_port == 0)
            m_port = FreePort();
        if (m_port == 0)
            return Fail(QStringLiteral("no free port"));
        const QString users = m_dir.filePath("users");
        const QString config = m_dir.filePath("config");
        if (!WriteFile(users, QStringLiteral("%1:%2\n").arg(kUser, kPassword)) ||
            !WriteFile(config, QStringLiteral("[server]\nhosts = 127.0.0.1:%1\n"
                                              "[auth]\ntype = htpasswd\nhtpasswd_filename = %2\n"
                                              "htpasswd_encryption = plain\n"
                                              "[storage]\nfilesystem_folder = %3\n"
                                              "[rights]\ntype = owner_only\n"
                                              "[web]\ntype = none\n"
                                              "[logging]\nlevel = warning\n")
                                   .arg(m_port)
                                   .arg(users, m_dir.filePath("collections"))))
            return Fail(QStringLiteral("cannot write the server's configuration"));
        if (m_tls && !MakeCertificate(config))
            return false;
        m_process.start(QStringLiteral("radicale"), {QStringLiteral("--config"), config});
        if (!m_process.waitForStarted(10000))
            return Fail(QStringLiteral("cannot start radicale (scripts/setup.sh installs it)"));
        // Up to 200 connection attempts, each waiting up to 100 ms plus a 50 ms pause on failure,
        // about 30 s at most; a server that exits meanwhile ends the wait with its standard error.
        for (int i = 0; i < 200 && !m_ready; ++i) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_port));
            m_ready = probe.waitForConnected(100);
            if (!m_ready)
                QThread::msleep(50);
            if (m_process.state() != QProcess::Running)
                return Fail(QStringLiteral("radicale stopped: %1")
                                .arg(QString::fromUtf8(m_process.readAllStandardError())));
        }
        return m_ready || Fail(QStringLiteral("radicale did not listen on port %1").arg(m_port));
    }

    bool m_tls = false;
    // Holds the users file, configuration, collections and any key and certificate; removed with
    // the object, after the destructor has stopped the process.
    QTemporaryDir m_dir;
    QProcess m_process;
    // 0 until Start picks a port.
    int m_port = 0;
    bool m_ready = false;
    QString m_log;
    QString m_error;
};
