// Drives SQLMaker's readers with arbitrary column lists and rows whose values
// have every type a result row can carry, including rows shorter than the list.
#include <ZPDataMgr.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {
struct Input {
    const uint8_t* data;
    size_t size;
    // Returns 0 once the input runs out, so every reader keeps working on short input.
    uint8_t Byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    QString Text() {
        // At most 11 characters, capped at half the remaining bytes because each character takes
        // two.
        const size_t length = std::min<size_t>(Byte() % 12, size / 2);
        QString text;
        for (size_t i = 0; i < length; ++i) text.append(QChar(char16_t(Byte() | Byte() << 8)));
        return text;
    }
    uint64_t Bits() {
        uint64_t bits = 0;
        // Eight bytes, most significant first, with missing bytes read as zero.
        for (int i = 0; i < 8; ++i) bits = bits << 8 | Byte();
        return bits;
    }
    double Real() {
        const uint64_t bits = Bits();
        double value;
        // The raw bit pattern is used, so NaN, infinities and denormals all occur.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    SQLMaker maker;
    const int columns = in.Byte() % 8;
    QStringList names;
    for (int i = 0; i < columns; ++i) {
        // Names are either one of col0 to col3, so duplicates are common, or arbitrary text.
        names << (in.Byte() % 2 ? QStringLiteral("col") + QString::number(in.Byte() % 4)
                                : in.Text());
        maker.AddColumn(CString(names.last()));
    }
    QList<QVariant> row;
    // Up to 8 values against up to 7 columns, so a row can be shorter or longer than the column
    // list.
    const int values = in.Byte() % 9;
    for (int i = 0; i < values; ++i) {
        switch (in.Byte() % 6) {
            case 0: row.append(QVariant()); break;
            case 1: row.append(QVariant(int(in.Byte() << 24 | in.Byte()))); break;
            case 2: row.append(QVariant(static_cast<qlonglong>(in.Bits()))); break;
            case 3: row.append(QVariant(in.Real())); break;
            case 4: row.append(QVariant(in.Text())); break;
            default: row.append(QVariant(QByteArray("blob"))); break;
        }
    }
    // Each reader is tried on each column name, duplicates included.
    for (const QString& name : names) {
        const CString column(name);
        (void)maker.GetString(row, column);
        (void)maker.GetInt(row, column);
        const COleDateTime date = maker.GetDate(row, column);
        (void)date.GetYear();
        (void)date.Format();
    }
    (void)maker.MakeSelectQuery(u"T", CString(in.Text()), CString(in.Text()));
    return 0;
}
