// Replays statements captured from the library with the sqlite3 C API alone.
//
//   SaveReplay::Autocommit       every data statement as text, one after the other
//   SaveReplay::Grouped          every statement as text, the library's transaction
//                                statements included: its save pass without the library
//   SaveReplay::OneTransaction   each statement shape prepared once, its literals
//                                bound as parameters, all in one transaction
//   LoadReplay::Autocommit       every select as text; the rows are copied out
//   LoadReplay::Ordered          a select that ran once runs as it is; a select
//                                that ran once per record ("... where K = <id>")
//                                runs once for the whole table, ordered by K
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

// One value copied out of a result row.
struct RawValue {
    int type = SQLITE_NULL;
    std::int64_t integer = 0;
    double real = 0;
    std::u16string text;
};

// A statement with its literals turned into parameters.
struct ParameterisedStatement {
    std::string shape;  // the text with each literal replaced by '?'
    std::vector<RawValue> values;
};

// Splits the literals ('text' with doubled apostrophes, integers, reals) out
// of `sql`.
ParameterisedStatement Parameterise(const std::string& sql);

class SaveReplay {
public:
    explicit SaveReplay(std::vector<std::string> statements);
    // `statements` may hold transaction statements; only Grouped runs them.
    void Autocommit(sqlite3* db) const;
    void Grouped(sqlite3* db) const;
    void OneTransaction(sqlite3* db) const;
    std::size_t size() const { return m_statements.size(); }

private:
    struct Bound {
        std::size_t shape;
        std::vector<RawValue> values;
    };
    std::vector<std::string> m_statements;
    std::vector<bool> m_control;  // per statement: a transaction statement
    std::vector<std::string> m_shapes;
    std::vector<Bound> m_bound;
};

class LoadReplay {
public:
    explicit LoadReplay(std::vector<std::string> statements);
    // Both return the number of rows read; their values land in `sink`.
    std::size_t Autocommit(sqlite3* db, std::vector<RawValue>& sink) const;
    std::size_t Ordered(sqlite3* db, std::vector<RawValue>& sink) const;
    std::size_t size() const { return m_statements.size(); }

private:
    std::vector<std::string> m_statements;
    std::vector<std::string> m_ordered;
};
