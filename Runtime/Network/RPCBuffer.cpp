/*
 * Copies calls into a list for later delivery and decodes argument streams into typed values held
 * in an arena. ReadRPCArguments walks the parameter list in order: for a kind it knows, it takes
 * storage from the arena, fills it and puts the address in the matching RPCArgument. Those
 * addresses end with the arena's Release, so the arguments must be used before it. The stream
 * carries no type tags that the reader checks, so the sender must have written the same kinds in
 * the same order. A false result leaves the stream partly consumed.
 */
#include "Runtime/Network/RPCBuffer.h"

#include <cstring>
#include <new>

void RPCBuffer::Add(const std::string& name, int playerID, const NetworkViewID& viewID, int group,
                    const NetBitStream& arguments)
{
    RPCBufferEntry entry;
    entry.name = name;
    entry.playerID = playerID;
    entry.viewID = viewID;
    entry.group = group;
    entry.arguments = NetBitStream(arguments.GetData(), arguments.GetNumberOfBytesUsed(), arguments.GetNumberOfBitsUsed());
    m_Entries.push_back(std::move(entry));
}

void* RPCArgumentArena::Allocate(size_t size)
{
    // Rounds up to a multiple of 8 (1 becomes 8, 12 becomes 16), so each value starts at a
    // multiple of 8 within its block. The double in RPCMessageInfo relies on that.
    size = (size + 7) & ~size_t(7);
    // Just the last block is tried; the free tail of an earlier one is not revisited. After 1000
    // bytes, a request for 100 (104 rounded) exceeds the 24 left and opens a new block.
    if (m_Blocks.empty() || m_Blocks.back().size - m_Blocks.back().used < size)
    {
        size_t blockSize = size > 1024 ? size : 1024;
        // Growing the vector moves the owning pointers, not the bytes, so addresses handed out
        // before stay valid.
        m_Blocks.push_back({std::unique_ptr<uint8_t[]>(new uint8_t[blockSize]), blockSize, 0});
    }
    Block& block = m_Blocks.back();
    void* at = block.bytes.get() + block.used;
    block.used += size;
    return at;
}

std::string* RPCArgumentArena::NewString()
{
    // Strings need their destructor run, which the raw blocks would not do. A deque keeps existing
    // elements in place when one is appended, so earlier pointers hold.
    m_Strings.emplace_back();
    return &m_Strings.back();
}

size_t RPCArrayElementSize(RPCParameterKind kind)
{
    switch (kind)
    {
        case RPCParameterKind::kBool:
        case RPCParameterKind::kByte:
            return 1;
        case RPCParameterKind::kInt:
        case RPCParameterKind::kFloat:
        case RPCParameterKind::kNetworkPlayer:
            return 4;
        case RPCParameterKind::kNetworkViewID:
            // Array elements are copied as memory images, so this is the size in memory, not that
            // of the packed form single view IDs use.
            return sizeof(NetworkViewID);
        case RPCParameterKind::kVector3:
            return 12;
        case RPCParameterKind::kQuaternion:
            return 16;
        default:
            return 0;
    }
}

namespace
{
bool ReadFloats(NetBitStream& stream, float* out, int count)
{
    bool ok = true;
    // The read stands left of &&, so the remaining components are still attempted after one fails.
    for (int i = 0; i < count; ++i)
        ok = stream.ReadFloatBE(out[i]) && ok;
    return ok;
}
} // namespace

bool ReadRPCArguments(NetBitStream& stream, const std::vector<RPCParameter>& parameters, const RPCMessageInfo& info,
                      RPCArgumentArena& arena, std::vector<RPCArgument>& arguments)
{
    // Drops results of an earlier call. Parameters not reached because of a failure keep a null
    // value.
    arguments.assign(parameters.size(), RPCArgument());
    bool ok = true;
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const RPCParameter& parameter = parameters[i];
        switch (parameter.kind)
        {
            case RPCParameterKind::kBool:
            {
                bool* value = static_cast<bool*>(arena.Allocate(sizeof(bool)));
                *value = false;
                ok = stream.ReadBit(*value) && ok;
                arguments[i].value = value;
                break;
            }
            case RPCParameterKind::kInt:
            case RPCParameterKind::kNetworkPlayer:
            {
                int32_t* value = static_cast<int32_t*>(arena.Allocate(4));
                *value = 0;
                ok = stream.ReadS32BE(*value) && ok;
                arguments[i].value = value;
                break;
            }
            case RPCParameterKind::kFloat:
            {
                float* value = static_cast<float*>(arena.Allocate(4));
                *value = 0.0f;
                ok = stream.ReadFloatBE(*value) && ok;
                arguments[i].value = value;
                break;
            }
            case RPCParameterKind::kString:
            {
                std::string* value = arena.NewString();
                ok = stream.ReadCompressedString(*value) && ok;
                arguments[i].value = value;
                break;
            }
            case RPCParameterKind::kNetworkViewID:
            {
                NetworkViewID* value = new (arena.Allocate(sizeof(NetworkViewID))) NetworkViewID();
                ok = value->Read(stream) && ok;
                arguments[i].value = value;
                break;
            }
            case RPCParameterKind::kVector3:
            case RPCParameterKind::kQuaternion:
            {
                int count = parameter.kind == RPCParameterKind::kVector3 ? 3 : 4;
                float* value = static_cast<float*>(arena.Allocate(sizeof(float) * count));
                std::memset(value, 0, sizeof(float) * count);
                ok = ReadFloats(stream, value, count) && ok;
                arguments[i].value = value;
                break;
            }
            case RPCParameterKind::kMessageInfo:
            {
                // Takes nothing from the stream: the value is a copy of the caller's info.
                arguments[i].value = new (arena.Allocate(sizeof(RPCMessageInfo))) RPCMessageInfo(info);
                break;
            }
            case RPCParameterKind::kArray:
            {
                size_t elementSize = RPCArrayElementSize(parameter.element);
                int32_t count = 0;
                // Must precede the size check below: with an element size of 0 the product would
                // be 0 and any count would pass.
                if (elementSize == 0)
                    return false;
                // The count is checked against the bytes left before anything
                // is allocated.
                if (!stream.ReadS32BE(count) || count < 0 ||
                    static_cast<uint64_t>(count) * elementSize * 8 > stream.GetNumberOfUnreadBits())
                    return false;
                // Room for the count and the elements: three Vector3 take 4 + 3 * 12 = 40 bytes.
                uint8_t* value = static_cast<uint8_t*>(arena.Allocate(4 + size_t(count) * elementSize));
                std::memcpy(value, &count, 4);
                stream.ReadBytes(value + 4, size_t(count) * elementSize);
                arguments[i].value = value;
                break;
            }
            // A single kByte ends here as well; bytes are accepted just as array elements.
            default:
                return false;
        }
        // Later arguments would be read from the wrong position, so the first failure ends the
        // call.
        if (!ok)
            return false;
    }
    return ok;
}
