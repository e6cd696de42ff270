// Fuzzes the archive reader over a memory file: the input is opened as an
// archive; when it opens, every node is read whole and in two halves (the
// second half first, so that a streamed block restarts its stream), and the
// halves must equal the whole read. Nothing may crash, read outside the input
// or hang; a bad archive must simply fail to open.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Files/ArchiveStorageReader.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Reads stay small so that a header promising gigabytes cannot make a run slow.
const uint64_t kMaxReadPerNode = 1u << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();

    // A copy of exactly the input's size, so that any read past it is a finding.
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
    if (size != 0)
        std::memcpy(bytes, data, size);

    ArchiveStorageReader* reader = NewSharedObject<ArchiveStorageReader>(kMemFile);
    FileEntryData entry = MakeMemoryFileEntry(kMemFile, kFilePermissionRead, bytes, size, false);
    if (reader->Initialize(entry, 0, false) == 0)
    {
        const uint64_t total = reader->GetUncompressedSize();
        for (const ArchiveNode& node : reader->GetNodes())
        {
            DOROD_FUZZ_CHECK(node.offset <= total && node.size <= total - node.offset);
            const uint64_t length = node.size < kMaxReadPerNode ? node.size : kMaxReadPerNode;
            if (length == 0)
                continue;
            std::vector<uint8_t> whole(length), halves(length);
            uint64_t got = 0;
            const bool wholeOk = reader->Read(node.offset, length, whole.data(), got);
            DOROD_FUZZ_CHECK(!wholeOk || got <= length);

            const uint64_t first = length / 2;
            uint64_t gotSecond = 0, gotFirst = 0;
            const bool secondOk = reader->Read(node.offset + first, length - first, halves.data() + first, gotSecond);
            const bool firstOk = reader->Read(node.offset, first, halves.data(), gotFirst);
            DOROD_FUZZ_CHECK(!secondOk || gotSecond <= length - first);
            DOROD_FUZZ_CHECK(!firstOk || gotFirst <= first);
            if (wholeOk && secondOk && firstOk && got == length && gotFirst == first && gotSecond == length - first)
                DOROD_FUZZ_CHECK(std::memcmp(whole.data(), halves.data(), length) == 0);
        }
        reader->ReleaseFile();
    }
    reader->Release();
    std::free(bytes);
    return 0;
}
