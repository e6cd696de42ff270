// Fuzzes the RPC argument reader: the first input byte gives the parameter
// count (at most 8), the next bytes one parameter each (kind and, for arrays,
// element kind), the rest is the argument stream. Whatever the bytes, nothing
// is read outside the stream, an array holds no more elements than the
// stream has bytes, and a read that succeeds consumed no more than it had.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Network/RPCBuffer.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    if (size == 0)
        return 0;
    size_t count = data[0] % 9;
    if (count > size - 1)
        count = size - 1;
    const int kinds = static_cast<int>(RPCParameterKind::kOther) + 1;
    std::vector<RPCParameter> parameters(count);
    for (size_t i = 0; i < count; ++i)
    {
        parameters[i].kind = static_cast<RPCParameterKind>(data[1 + i] % kinds);
        parameters[i].element = static_cast<RPCParameterKind>((data[1 + i] / kinds) % kinds);
    }
    const uint8_t* bytes = data + 1 + count;
    const size_t byteCount = size - 1 - count;
    NetBitStream stream(bytes, byteCount);
    RPCArgumentArena arena;
    std::vector<RPCArgument> arguments;
    RPCMessageInfo info{0.0, 0, NetworkViewID()};
    if (ReadRPCArguments(stream, parameters, info, arena, arguments))
    {
        DOROD_FUZZ_CHECK(stream.GetReadOffset() <= byteCount * 8);
        for (size_t i = 0; i < count; ++i)
        {
            DOROD_FUZZ_CHECK(arguments[i].value != nullptr);
            if (parameters[i].kind == RPCParameterKind::kArray)
            {
                int32_t elements;
                std::memcpy(&elements, arguments[i].value, 4);
                DOROD_FUZZ_CHECK(elements >= 0 && size_t(elements) <= byteCount);
            }
        }
    }
    return 0;
}
