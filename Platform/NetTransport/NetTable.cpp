/*
 * Makes single-type cells and converts a whole table to bits and back. The column list goes first
 * and serves as the schema: both directions choose a value's encoding from its column, so a cell
 * adds just a presence bit and its value. The stream holds no field tags, so Serialize and
 * Deserialize must visit the fields in the same order and widths. Decoding replaces whatever the
 * table held.
 */
#include "Platform/NetTransport/NetTable.h"

#include <cstring>

NetTableCell NetTableCell::Numeric(double value)
{
    NetTableCell cell;
    cell.isEmpty = false;
    cell.type = kNumeric;
    cell.number = value;
    return cell;
}

NetTableCell NetTableCell::String(const std::string& value)
{
    NetTableCell cell;
    cell.isEmpty = false;
    cell.type = kString;
    cell.text = value;
    return cell;
}

NetTableCell NetTableCell::Binary(const std::vector<uint8_t>& value)
{
    NetTableCell cell;
    cell.isEmpty = false;
    cell.type = kBinary;
    cell.bytes = value;
    return cell;
}

void NetTable::Serialize(NetBitStream& stream) const
{
    stream.WriteU32BE(static_cast<uint32_t>(columns.size()));
    for (const Column& column : columns)
    {
        stream.WriteCompressedString(column.name);
        stream.WriteU8(column.type);
    }
    stream.WriteU32BE(static_cast<uint32_t>(rows.size()));
    for (const Row& row : rows)
    {
        stream.WriteU32BE(row.id);
        for (size_t i = 0; i < columns.size(); ++i)
        {
            // A row may hold fewer cells than there are columns; the missing ones go out as
            // absent. With three columns and one filled cell the presence bits are 1, 0, 0, and
            // the decoded row has three cells.
            const NetTableCell* cell = i < row.cells.size() ? &row.cells[i] : nullptr;
            const bool present = cell != nullptr && !cell->isEmpty;
            stream.WriteBit(present);
            if (!present)
                continue;
            switch (columns[i].type)
            {
                case NetTableCell::kNumeric:
                {
                    uint64_t bits;
                    // Copies the bit pattern without converting the value, so 1.0 is sent as
                    // 0x3FF0000000000000.
                    std::memcpy(&bits, &cell->number, 8);
                    stream.WriteU64BE(bits);
                    break;
                }
                case NetTableCell::kString:
                    stream.WriteCompressedString(cell->text);
                    break;
                case NetTableCell::kBinary:
                    stream.WriteU32BE(static_cast<uint32_t>(cell->bytes.size()));
                    stream.WriteBytes(cell->bytes.data(), cell->bytes.size());
                    break;
            }
        }
    }
}

bool NetTable::Deserialize(NetBitStream& stream)
{
    columns.clear();
    rows.clear();
    auto fail = [this] {
        columns.clear();
        rows.clear();
        return false;
    };
    uint32_t columnCount = 0;
    // A column takes 24 bits at least, a row 32 and a bit per column.
    if (!stream.ReadU32BE(columnCount) || uint64_t(columnCount) * 24 > stream.GetNumberOfUnreadBits())
        return fail();
    columns.reserve(columnCount);
    for (uint32_t i = 0; i < columnCount; ++i)
    {
        Column column;
        uint8_t type = 0;
        if (!stream.ReadCompressedString(column.name) || !stream.ReadU8(type) || type > NetTableCell::kBinary)
            return fail();
        // The range check above makes this cast valid, so the switch below handles every type a
        // column can have.
        column.type = static_cast<NetTableCell::Type>(type);
        columns.push_back(column);
    }
    uint32_t rowCount = 0;
    // The product is taken in 64 bits so a huge count cannot wrap past the check. With two columns
    // a row needs 34 bits, so 100 unread bits admit at most two rows.
    if (!stream.ReadU32BE(rowCount) || uint64_t(rowCount) * (32 + columnCount) > stream.GetNumberOfUnreadBits())
        return fail();
    rows.reserve(rowCount);
    for (uint32_t r = 0; r < rowCount; ++r)
    {
        Row row;
        if (!stream.ReadU32BE(row.id))
            return fail();
        row.cells.resize(columnCount);
        for (uint32_t i = 0; i < columnCount; ++i)
        {
            NetTableCell& cell = row.cells[i];
            // Set before the presence bit is read, so an absent cell also carries its column's
            // type, which operator== compares.
            cell.type = columns[i].type;
            bool present = false;
            if (!stream.ReadBit(present))
                return fail();
            if (!present)
                continue;
            cell.isEmpty = false;
            switch (cell.type)
            {
                case NetTableCell::kNumeric:
                {
                    uint64_t bits = 0;
                    if (!stream.ReadU64BE(bits))
                        return fail();
                    std::memcpy(&cell.number, &bits, 8);
                    break;
                }
                case NetTableCell::kString:
                    if (!stream.ReadCompressedString(cell.text))
                        return fail();
                    break;
                case NetTableCell::kBinary:
                {
                    uint32_t length = 0;
                    if (!stream.ReadU32BE(length) || uint64_t(length) * 8 > stream.GetNumberOfUnreadBits())
                        return fail();
                    cell.bytes.resize(length);
                    // A zero length skips the read and leaves a present cell with no bytes,
                    // distinct from an absent one.
                    if (length != 0 && !stream.ReadBytes(cell.bytes.data(), length))
                        return fail();
                    break;
                }
            }
        }
        rows.push_back(std::move(row));
    }
    return true;
}
