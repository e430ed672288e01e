// Test fixtures for code that reaches the store: each test gets its own
// application-data folder (XDG_DATA_HOME) holding the schema script, and a
// fresh process-wide "tables created" flag.
#pragma once

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The folder standing in for the local application-data folder.
    QString AppDataDir() const;
    QString StorePath() const;
    // Runs SQL directly on the store, as another program would.
    bool Exec(const QString& sql) const;
    // The rows of a query run directly on the store.
    QList<QList<QVariant>> Query(const QString& sql) const;
    // The first column of the first row of a query, or an invalid QVariant.
    QVariant Scalar(const QString& sql) const;
    long long Count(const QString& table, const QString& where = QString()) const;
    // Creates the store's tables (as the first manager of a process would).
    void CreateStore() const;
    // Closes the connections this process keeps for reuse, so that the store
    // file is left as a process that has ended leaves it (log checkpointed
    // and removed).
    static void CloseStore();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_oldXdg;
    bool m_hadXdg = false;
};

// Writes a store file at `path` whose tables are created by `statements`,
// with plain SQL and no use of the library.
void WriteStoreFile(const QString& path, const QStringList& statements);
