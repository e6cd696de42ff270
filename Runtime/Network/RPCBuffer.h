// Remote procedure calls on the server: the buffer of calls that every player
// who connects later receives, and the reader that turns an arriving argument
// stream into argument values by the method's parameter types.
#pragma once

#include "Platform/NetTransport/NetBitStream.h"
#include "Runtime/Network/ViewIDAllocator.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <string>
#include <vector>

// One buffered call; the arguments are a copy of the bytes first received.
struct RPCBufferEntry
{
    std::string name;
    NetworkViewID viewID;
    int playerID = -1;
    int group = 0;
    NetBitStream arguments;
};

class RPCBuffer
{
public:
    // Appends a copy of the call.
    void Add(const std::string& name, int playerID, const NetworkViewID& viewID, int group, const NetBitStream& arguments);
    void Clear() { m_Entries.clear(); }
    size_t Count() const { return m_Entries.size(); }
    const std::list<RPCBufferEntry>& GetEntries() const { return m_Entries; }
    std::list<RPCBufferEntry>& GetEntries() { return m_Entries; }

private:
    std::list<RPCBufferEntry> m_Entries;
};

// The parameter kinds the argument encoding knows.
enum class RPCParameterKind
{
    kBool,
    kByte,
    kInt,
    kFloat,
    kString,
    kNetworkPlayer,
    kNetworkViewID,
    kVector3,
    kQuaternion,
    kMessageInfo,
    kArray,
    kOther
};

struct RPCParameter
{
    RPCParameterKind kind = RPCParameterKind::kOther;
    // For arrays: the element kind.
    RPCParameterKind element = RPCParameterKind::kOther;
};

// Argument values placed in blocks of at least 1024 bytes, each value
// aligned to 4 bytes; released with the arena.
class RPCArgumentArena
{
public:
    void* Allocate(size_t size);
    // A string argument, owned by the arena until its release.
    std::string* NewString();
    void Release()
    {
        m_Blocks.clear();
        m_Strings.clear();
    }
    size_t BlockCount() const { return m_Blocks.size(); }

private:
    std::deque<std::string> m_Strings;
    struct Block
    {
        std::unique_ptr<uint8_t[]> bytes;
        size_t size;
        size_t used;
    };
    std::vector<Block> m_Blocks;
};

// One read argument: where its value lies in the arena. A string holds a
// std::string; an array an int count followed by count elements in memory
// order; the message info {double timestamp, int sender, NetworkViewID}.
struct RPCArgument
{
    void* value = nullptr;
};

struct RPCMessageInfo
{
    double timestamp;
    int sender;
    NetworkViewID viewID;
};

// Reads the arguments in order. False (a mismatch) for a parameter kind the
// encoding lacks, an array of such elements, an array count beyond the bits
// left, or any read past the end of the stream.
bool ReadRPCArguments(NetBitStream& stream, const std::vector<RPCParameter>& parameters, const RPCMessageInfo& info,
                      RPCArgumentArena& arena, std::vector<RPCArgument>& arguments);
// The element size of an array of kind, 0 for kinds arrays cannot carry.
size_t RPCArrayElementSize(RPCParameterKind kind);
