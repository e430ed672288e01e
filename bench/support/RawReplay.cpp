/*
 * Turns SQL texts captured from the library into plain sqlite3 work that the benchmarks time
 * against the library. Parameterise splits a statement into a shape, with '?' in place of each
 * literal, plus the literal values. SaveReplay groups its data statements by shape, so
 * OneTransaction can prepare each shape once and bind the values; Autocommit and Grouped run the
 * texts as they are. LoadReplay rewrites each repeated select that ends in a single key comparison
 * into one ordered select per table. Both load paths copy every column value into the caller's
 * sink, and any failing prepare or step aborts the process through Fail.
 */
#include "support/RawReplay.h"

#include "support/BenchSupport.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <QString>

namespace {

// Aborts instead of returning, so a replay that went wrong never yields a timing. The message
// carries the statement and the connection's last error.
[[noreturn]] void Fail(sqlite3* db, const std::string& sql) {
    std::fprintf(stderr, "raw statement failed: %s: %s\n", sql.c_str(), sqlite3_errmsg(db));
    std::abort();
}

// Passing the byte length spares SQLite a scan for the terminator. The tail pointer is ignored, so
// only the first statement of a multi-statement text is prepared.
sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK)
        Fail(db, sql);
    return statement;
}

// Parameters are numbered from 1, so values[i] goes to index i + 1. Every type other than integer
// and float is bound as UTF-16 text. SQLITE_STATIC means SQLite does not copy the text, so
// `values` must outlive the step that uses it; OneTransaction binds straight from m_bound, which
// lives as long as the replay.
void Bind(sqlite3_stmt* statement, const std::vector<RawValue>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const RawValue& value = values[i];
        if (value.type == SQLITE_INTEGER) {
            sqlite3_bind_int64(statement, index, value.integer);
        } else if (value.type == SQLITE_FLOAT) {
            sqlite3_bind_double(statement, index, value.real);
        } else {
            sqlite3_bind_text16(statement, index, value.text.data(),
                                static_cast<int>(value.text.size() * sizeof(char16_t)),
                                SQLITE_STATIC);
        }
    }
}

// Steps `statement` to its end, copying every value of every row into `sink`.
std::size_t ReadRows(sqlite3* db, sqlite3_stmt* statement, std::vector<RawValue>& sink) {
    std::size_t rows = 0;
    const int columns = sqlite3_column_count(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < columns; ++i) {
            RawValue value;
            // A null column still pushes a RawValue of type SQLITE_NULL, so the sink holds exactly
            // columns × rows entries and values keep their positions.
            value.type = sqlite3_column_type(statement, i);
            if (value.type == SQLITE_INTEGER) {
                value.integer = sqlite3_column_int64(statement, i);
            } else if (value.type == SQLITE_FLOAT) {
                value.real = sqlite3_column_double(statement, i);
            } else if (value.type != SQLITE_NULL) {
                const auto* text =
                    static_cast<const char16_t*>(sqlite3_column_text16(statement, i));
                // The byte count is read after sqlite3_column_text16, so it measures the converted
                // UTF-16 text; dividing by the size of char16_t gives code units.
                value.text.assign(text, sqlite3_column_bytes16(statement, i) / sizeof(char16_t));
            }
            sink.push_back(std::move(value));
        }
    }
    // Any end other than SQLITE_DONE, such as a busy or constraint error, aborts the run.
    if (rc != SQLITE_DONE)
        Fail(db, sqlite3_sql(statement));
    return rows;
}

// Steps through and discards any rows: data statements are run for their effect, not their result.
void RunToEnd(sqlite3* db, sqlite3_stmt* statement) {
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        Fail(db, sqlite3_sql(statement));
}

// Statement literals are UTF-8 in the captured text; SQLite reads them the same way.
std::u16string Utf16(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU16String();
}

// A digit that follows one of these characters belongs to a name such as t1 and stays in the
// shape.
bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

}  // namespace

// Literals of the library's statements:
//
//   form                           becomes
//   'it''s'                        text  it's
//   17, -1  (not inside a name)    integer
//   45000.5, 1e-05                 real
ParameterisedStatement Parameterise(const std::string& sql) {
    // Example: "update t set a = 'it''s', b = -1 where id = 17" gives the shape "update t set a =
    // ?, b = ? where id = ?" and the values text it's, integer -1 and integer 17.
    ParameterisedStatement result;
    std::size_t i = 0;
    char previous = ' ';  // the last character outside a literal that is not a space
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'') {
            std::string text;
            ++i;
            while (i < sql.size()) {
                // A doubled apostrophe is an escaped one. An unterminated literal runs to the end
                // of the text and still becomes a value.
                if (sql[i] == '\'' && i + 1 < sql.size() && sql[i + 1] == '\'') {
                    text += '\'';
                    i += 2;
                } else if (sql[i] == '\'') {
                    ++i;
                    break;
                } else {
                    text += sql[i++];
                }
            }
            RawValue value;
            value.type = SQLITE_TEXT;
            value.text = Utf16(text);
            result.values.push_back(std::move(value));
            result.shape += '?';
            previous = '?';
            continue;
        }
        // A minus counts as a sign only right after '(', ',' or '=' and before a digit. In "a - 1"
        // it stays an operator in the shape, and only 1 becomes a parameter.
        const bool sign = c == '-' && i + 1 < sql.size() &&
                          std::isdigit(static_cast<unsigned char>(sql[i + 1])) &&
                          (previous == '(' || previous == ',' || previous == '=');
        const bool digit =
            std::isdigit(static_cast<unsigned char>(c)) != 0 && (i == 0 || !IsWordChar(sql[i - 1]));
        if (sign || digit) {
            std::size_t end = i + 1;
            bool real = false;
            while (end < sql.size()) {
                const char d = sql[end];
                if (std::isdigit(static_cast<unsigned char>(d))) {
                    ++end;
                } else if (d == '.') {
                    real = true;
                    ++end;
                } else if ((d == 'e' || d == 'E') && end + 1 < sql.size()) {
                    real = true;
                    end += (sql[end + 1] == '-' || sql[end + 1] == '+') ? 2 : 1;
                } else {
                    break;
                }
            }
            const std::string token = sql.substr(i, end - i);
            RawValue value;
            if (real) {
                value.type = SQLITE_FLOAT;
                // The token includes a leading minus from the sign case, so strtod and strtoll
                // yield the negative value.
                value.real = std::strtod(token.c_str(), nullptr);
            } else {
                value.type = SQLITE_INTEGER;
                value.integer = std::strtoll(token.c_str(), nullptr, 10);
            }
            result.values.push_back(std::move(value));
            result.shape += '?';
            previous = '?';
            i = end;
            continue;
        }
        // Other characters, spaces included, are copied, so the shape keeps the statement's
        // spacing. Spaces do not update `previous`, so "= -1" still sees '='.
        result.shape += c;
        if (!std::isspace(static_cast<unsigned char>(c)))
            previous = c;
        ++i;
    }
    return result;
}

SaveReplay::SaveReplay(std::vector<std::string> statements) : m_statements(std::move(statements)) {
    std::map<std::string, std::size_t> shapes;
    for (const std::string& sql : m_statements) {
        // Each statement gets a control flag. Only data statements get a Bound entry, whose shape
        // index points into m_shapes.
        m_control.push_back(IsTransactionStatement(sql.c_str()));
        if (m_control.back())
            continue;
        ParameterisedStatement parts = Parameterise(sql);
        // emplace keeps the first index for a repeated shape, so m_shapes holds each shape once,
        // in first-seen order, and statements that differ only in literals share it.
        const auto found = shapes.emplace(parts.shape, m_shapes.size());
        if (found.second)
            m_shapes.push_back(parts.shape);
        m_bound.push_back({found.first->second, std::move(parts.values)});
    }
}

// Each data statement is prepared, run and finalized on its own. With its transaction statements
// skipped, every statement commits separately.
void SaveReplay::Autocommit(sqlite3* db) const {
    for (std::size_t i = 0; i < m_statements.size(); ++i) {
        if (m_control[i])
            continue;
        const std::string& sql = m_statements[i];
        sqlite3_stmt* statement = Prepare(db, sql);
        RunToEnd(db, statement);
        // The last insert rowid is fetched after each statement as part of the timed work; its
        // value is not used.
        sqlite3_last_insert_rowid(db);
        sqlite3_finalize(statement);
    }
}

// Unlike Autocommit, the transaction statements run too, so the data statements commit in the
// library's own groups and savepoints.
void SaveReplay::Grouped(sqlite3* db) const {
    for (const std::string& sql : m_statements) {
        sqlite3_stmt* statement = Prepare(db, sql);
        RunToEnd(db, statement);
        sqlite3_last_insert_rowid(db);
        sqlite3_finalize(statement);
    }
}

void SaveReplay::OneTransaction(sqlite3* db) const {
    std::vector<sqlite3_stmt*> prepared;
    for (const std::string& shape : m_shapes) prepared.push_back(Prepare(db, shape));
    // All shapes are prepared before BEGIN IMMEDIATE, which takes the write lock at once. Captured
    // transaction statements never reach m_bound, so this one transaction is the only one.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(db, "BEGIN IMMEDIATE");
    for (const Bound& bound : m_bound) {
        sqlite3_stmt* statement = prepared[bound.shape];
        Bind(statement, bound.values);
        RunToEnd(db, statement);
        // The reset lets the next Bound of the same shape step this statement again.
        sqlite3_reset(statement);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(db, "COMMIT");
    for (sqlite3_stmt* statement : prepared) sqlite3_finalize(statement);
}

LoadReplay::LoadReplay(std::vector<std::string> statements) : m_statements(std::move(statements)) {
    // Count each shape; a shape that ran more than once ran per record.
    std::map<std::string, int> uses;
    // The first pass counts shapes; the second emits one entry per distinct shape, in first-seen
    // order.
    for (const std::string& sql : m_statements) ++uses[Parameterise(sql).shape];
    std::map<std::string, bool> done;
    for (const std::string& sql : m_statements) {
        const std::string shape = Parameterise(sql).shape;
        if (done[shape])
            continue;
        done[shape] = true;
        // Example: a shape "select a, b from sub where owner = ?" seen 500 times becomes "select
        // a, b from sub order by owner", one select instead of 500. Only a lowercase " where "
        // matches, and the shape must end exactly in " = ?".
        const std::size_t where = shape.rfind(" where ");
        const std::size_t key = shape.rfind(" = ?");
        if (uses[shape] > 1 && where != std::string::npos && key == shape.size() - 4) {
            const std::string column = shape.substr(where + 7, key - where - 7);
            m_ordered.push_back(shape.substr(0, where) + " order by " + column);
        } else {
            // A shape that ran once, or lacks that ending, keeps its first captured text, literals
            // included.
            m_ordered.push_back(sql);
        }
    }
}

// Runs every captured select in capture order and sums their rows.
std::size_t LoadReplay::Autocommit(sqlite3* db, std::vector<RawValue>& sink) const {
    std::size_t rows = 0;
    for (const std::string& sql : m_statements) {
        sqlite3_stmt* statement = Prepare(db, sql);
        rows += ReadRows(db, statement, sink);
        sqlite3_finalize(statement);
    }
    return rows;
}

// Runs the rewritten list, so the sink gets each table's rows in key order instead of record by
// record.
std::size_t LoadReplay::Ordered(sqlite3* db, std::vector<RawValue>& sink) const {
    std::size_t rows = 0;
    for (const std::string& sql : m_ordered) {
        sqlite3_stmt* statement = Prepare(db, sql);
        rows += ReadRows(db, statement, sink);
        sqlite3_finalize(statement);
    }
    return rows;
}
