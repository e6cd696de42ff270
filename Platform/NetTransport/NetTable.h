// A table of rows and typed columns, as the master server's database answers
// a host-list query, with a bit-stream encoding of our own: a u32 column
// count, each column's name (compressed string) and type (u8), a u32 row
// count, and per row its u32 identifier and, per column, a presence bit and
// the value (numeric: the double's bits as a big-endian u64; string: a
// compressed string; binary: a u32 length and the bytes), all big-endian.
// Decoding checks every count and length against the bits left before it
// allocates or reads.
#pragma once

#include "Platform/NetTransport/NetBitStream.h"

#include <cstdint>
#include <string>
#include <vector>

struct NetTableCell
{
    enum Type : uint8_t { kNumeric = 0, kString = 1, kBinary = 2 };

    bool isEmpty = true;
    Type type = kNumeric;
    double number = 0.0;
    std::string text;
    std::vector<uint8_t> bytes;

    static NetTableCell Numeric(double value);
    static NetTableCell String(const std::string& value);
    static NetTableCell Binary(const std::vector<uint8_t>& value);
    friend bool operator==(const NetTableCell& a, const NetTableCell& b)
    {
        return a.isEmpty == b.isEmpty && a.type == b.type && a.number == b.number && a.text == b.text &&
               a.bytes == b.bytes;
    }
};

struct NetTable
{
    struct Column
    {
        std::string name;
        NetTableCell::Type type;
    };
    struct Row
    {
        uint32_t id = 0;
        std::vector<NetTableCell> cells;
    };
    std::vector<Column> columns;
    std::vector<Row> rows;

    void Serialize(NetBitStream& stream) const;
    // False, leaving the table empty, for a stream that is short, names an
    // unknown type or holds counts beyond its bits.
    bool Deserialize(NetBitStream& stream);
};
