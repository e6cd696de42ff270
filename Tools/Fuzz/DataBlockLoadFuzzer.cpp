// Fuzzes the analytics block folder's reader: the input is cut at NUL bytes
// into the folder name, the "e", "s" and "g" files and a read-buffer size
// (first byte of the fifth piece, 1 to 256 bytes, 2048 without one). The
// files are written into a scratch folder and loaded back: no loaded event
// holds a line feed, and a folder name loads only with the id it starts with.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Modules/DorodConnect/DataBlock.h"
#include "Runtime/Files/FileSystem.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace DorodEngine::CloudWebService;

namespace
{
const std::string& DataBlockFuzzFolder()
{
    static const std::string folder = [] {
        CreateFileSystem();
        char path[] = "/tmp/data-block-fuzz-XXXXXX";
        if (mkdtemp(path) == nullptr)
            std::abort();
        return std::string(path);
    }();
    return folder;
}

void WriteDataBlockFuzzFile(const std::string& path, const char* data, size_t size, bool present)
{
    std::remove(path.c_str());
    if (!present)
        return;
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    const std::string& folder = DataBlockFuzzFolder();
    FuzzPieces pieces(data, size);
    const std::string name = pieces.PieceOrEmpty(0);
    // The folder the files go into has a fixed name; the fuzzed name is what
    // Load parses and opens (a name that is no folder there finds nothing).
    const std::string blockName = "151476480000001.0badf00d";
    const std::string blockFolder = folder + "/" + blockName;
    mkdir(blockFolder.c_str(), 0755);
    WriteDataBlockFuzzFile(blockFolder + "/e", pieces.PieceOrEmpty(1), pieces.Count() > 1 ? pieces.Length(1) : 0,
                           pieces.Count() > 1);
    WriteDataBlockFuzzFile(blockFolder + "/s", pieces.PieceOrEmpty(2), pieces.Count() > 2 ? pieces.Length(2) : 0,
                           pieces.Count() > 2);
    WriteDataBlockFuzzFile(blockFolder + "/g", pieces.PieceOrEmpty(3), pieces.Count() > 3 ? pieces.Length(3) : 0,
                           pieces.Count() > 3);
    size_t bufferSize = 2048;
    if (pieces.Count() > 4 && pieces.Length(4) > 0)
        bufferSize = 1 + static_cast<uint8_t>(pieces.Piece(4)[0]);
    std::vector<char> buffer(bufferSize);

    DataBlock block;
    block.Initialize(core::string(folder.c_str()), nullptr, 0);
    uint64_t id = 0;
    const bool parsed = DataBlock::ParseFolderId(name.c_str(), id);
    const bool nameLoaded = block.Load(core::string(name.c_str()), buffer.data(), buffer.size());
    DOROD_FUZZ_CHECK(!nameLoaded || (parsed && block.GetId() == id));

    const bool loaded = block.Load(core::string(blockName.c_str()), buffer.data(), buffer.size());
    DOROD_FUZZ_CHECK(!loaded || block.GetId() == 151476480000001ull);
    for (CloudServiceEventRecord* record : block.GetEvents())
        DOROD_FUZZ_CHECK(record->text.find('\n') == core::string::npos);
    block.RemoveFirstEvents(1);
    block.Reset();
    return 0;
}
