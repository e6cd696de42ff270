// Fuzzes the GI data files and the stream under all of them. The first byte
// picks the target: 0 the chart index map ("ecm"), 1 the probe-set positions
// ("pos"), 3 to 6 the kit's input workspace, cluster albedo data, system
// core and probe-set core, 7 its visibility data ("vis"), 8 its texture
// ("rgb"), anything else DorodGeoStream reads at
// the offsets and sizes that the first 32 bytes after it give (pairs of
// 16-bit offset and 16-bit size), over the whole input as the file. The rest
// of the input is the file. Loaders answer either a consistent object or
// null with their error, quiet ones true; every stream read that answers its
// count delivers exactly the file's bytes there, and the kit's memory is all
// given back.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Platform/RealtimeGI/GeoMemory.h"
#include "Platform/RealtimeGI/GeoPrecomputedData.h"
#include "Platform/RealtimeGI/GeoTextureData.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntryData.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GI/Enlighten/DorodGeoStream.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Set once by GIFuzzFolder and read again at exit by RemoveGIFuzzFolder. It is constructed before
// main, and so before the exit handler is registered, which means it still exists when the handler
// runs.
std::string s_GIFuzzRoot;

// Declared ahead because RemoveGIFuzzFolder needs the hash to rebuild the file names.
Hash128 GIFuzzHash();

// Removes the run's files and folders when the program ends.
void RemoveGIFuzzFolder()
{
    // Has to list each extension that GIFuzzWrite is called with: a file left behind would keep
    // the rmdir calls below from succeeding. Removing one that this run never wrote merely fails,
    // and the result is ignored.
    for (const char* extension : {"ecm", "pos", "vis", "rgb", "iws.neo", "caw", "rsc.neo", "rpc.neo"})
        std::remove((s_GIFuzzRoot + "/GI/" + MakeGIDataRelativePath(GIFuzzHash(), extension).c_str()).c_str());
    // Innermost first, since rmdir takes only empty directories.
    rmdir((s_GIFuzzRoot + "/GI/0a").c_str());
    rmdir((s_GIFuzzRoot + "/GI").c_str());
    rmdir(s_GIFuzzRoot.c_str());
}

// One directory for the run: F/0a/<hash>.<ext>.
const std::string& GIFuzzFolder()
{
    // The static's initializer runs on the first call only, so all inputs of the process share one
    // folder and overwrite each other's files.
    static std::string folder = [] {
        char pattern[] = "/tmp/dorod-gi-fuzz-XXXXXX";
        // mkdtemp writes the generated name over the X's, so the pattern must be a writable array
        // and is copied out before it goes out of scope.
        const char* made = mkdtemp(pattern);
        DOROD_FUZZ_CHECK(made != nullptr);
        s_GIFuzzRoot = made;
        std::string path = s_GIFuzzRoot + "/GI";
        mkdir(path.c_str(), 0755);
        mkdir((path + "/0a").c_str(), 0755);
        // Registered before the initialization of folder completes, so at exit folder is destroyed
        // first and the handler runs after it. That is why the handler builds its paths from
        // s_GIFuzzRoot and must not call GIFuzzFolder. A failed check aborts, which skips exit
        // handlers and leaves the files on disk.
        std::atexit(&RemoveGIFuzzFolder);
        return path;
    }();
    return folder;
}

Hash128 GIFuzzHash()
{
    // The first byte gives the subfolder 0a, which GIFuzzFolder creates and RemoveGIFuzzFolder
    // deletes by that literal name; change them together.
    Hash128 hash;
    hash.hashData.bytes[0] = 0x0a;
    return hash;
}

// Opening with "wb" truncates, so a short input keeps no tail of a longer one before it, and size
// 0 leaves an empty file. The file is closed before returning so that the loader sees all the
// bytes.
std::string GIFuzzWrite(const char* extension, const uint8_t* data, size_t size)
{
    const std::string path =
        GIFuzzFolder() + "/" + MakeGIDataRelativePath(GIFuzzHash(), extension).c_str();
    FILE* file = std::fopen(path.c_str(), "wb");
    DOROD_FUZZ_CHECK(file != nullptr);
    if (size > 0)
        DOROD_FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
    std::fclose(file);
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    if (GetFileSystem() == nullptr)
        CreateFileSystem();
    if (size < 1)
        return 0;
    const uint8_t target = data[0];
    const uint8_t* file = data + 1;
    // The target byte is not part of the file, so the loader branches compare against file and
    // fileSize; only the stream branch uses data and size.
    const size_t fileSize = size - 1;
    // Installed after the early return above, so no path leaves the kit pointing at this stack
    // object once the function has returned.
    Geo::AnsiAllocator counting;
    Geo::SetMemoryAllocator(&counting);
    const core::string folder = GIFuzzFolder().c_str();
    if (target == 0)
    {
        GIFuzzWrite("ecm", file, fileSize);
        for (int32_t flags : {0, kGIDataQuiet})
        {
            ChartIndexMap* map = nullptr;
            const bool ok = LoadChartIndexMap(&map, folder, GIFuzzHash(), -1, flags);
            // Without the quiet flag, the answer and the object must agree; a quiet load may
            // answer true and still give null.
            DOROD_FUZZ_CHECK(ok == (map != nullptr) || flags == kGIDataQuiet);
            if (map != nullptr)
            {
                // Widened before multiplying: 65536 x 65536 would not fit in 32 bits. The separate
                // width test below matters because -2 x -3 also gives a positive count.
                const int64_t count = int64_t(map->width) * int64_t(map->height);
                DOROD_FUZZ_CHECK((count > 0 && map->width > 0) == (map->values != nullptr));
                if (map->values != nullptr)
                {
                    // An 8-byte header and 4 bytes a value: a 3 x 2 map needs 32 bytes. This must
                    // precede the memcmp, which could otherwise read past the input.
                    DOROD_FUZZ_CHECK(uint64_t(count) * 4 + 8 <= fileSize);
                    DOROD_FUZZ_CHECK(std::memcmp(map->values, file + 8, size_t(count) * 4) == 0);
                }
                ChartIndexMap::Destroy(map);
            }
        }
    }
    else if (target == 1)
    {
        GIFuzzWrite("pos", file, fileSize);
        for (int32_t flags : {0, kGIDataQuiet})
        {
            ProbeSetPositions* positions = nullptr;
            const bool ok = LoadProbeSetPositions(&positions, folder, GIFuzzHash(), -1, flags);
            DOROD_FUZZ_CHECK(ok == (positions != nullptr) || flags == kGIDataQuiet);
            if (positions != nullptr)
            {
                const size_t count = positions->positions.size();
                // A 4-byte prefix and 16 bytes a position, so two positions need 36 bytes; longer
                // files are accepted.
                DOROD_FUZZ_CHECK(4 + count * 16 <= fileSize);
                DOROD_FUZZ_CHECK(count == 0 || std::memcmp(positions->positions.data(), file + 4, count * 16) == 0);
                ProbeSetPositions::Destroy(positions);
            }
        }
    }
    else if (target >= 3 && target <= 6)
    {
        // Indexed by target - 3, in the same order as the branches below.
        static const char* const kExtensions[] = {"iws.neo", "caw", "rsc.neo", "rpc.neo"};
        GIFuzzWrite(kExtensions[target - 3], file, fileSize);
        for (int32_t flags : {0, kGIDataQuiet})
        {
            // Hides the input parameter of the same name inside the loop. The four loaders'
            // results meet in this base pointer, so the checks and the release are written once.
            Enlighten::PrecomputedData* data = nullptr;
            bool ok = false;
            if (target == 3)
            {
                Enlighten::InputWorkspace* object = nullptr;
                ok = LoadInputWorkspace(&object, folder, GIFuzzHash(), -1, flags);
                data = object;
            }
            else if (target == 4)
            {
                Enlighten::ClusterAlbedoWorkspaceMaterialData* object = nullptr;
                ok = LoadClusterAlbedoWorkspaceMaterialData(&object, folder, GIFuzzHash(), -1, flags);
                data = object;
            }
            else if (target == 5)
            {
                Enlighten::RadSystemCore* object = nullptr;
                ok = LoadRadSystemCore(&object, folder, GIFuzzHash(), -1, flags);
                data = object;
            }
            else
            {
                Enlighten::RadProbeSetCore* object = nullptr;
                ok = LoadRadProbeSetCore(&object, folder, GIFuzzHash(), -1, flags);
                data = object;
            }
            DOROD_FUZZ_CHECK(ok == (data != nullptr) || flags == kGIDataQuiet);
            if (data != nullptr)
            {
                // The least file size that accounts for the object: with fixedLength 16 and blocks
                // of 10 and 0 bytes, 8 + 16 + 18 + 8 = 50.
                uint64_t bytes = 8 + data->fixedLength;
                for (int b = 0; b < data->blockCount; ++b)
                {
                    // Checked before the cast, where a negative length would wrap the sum and
                    // could hide an oversized block.
                    DOROD_FUZZ_CHECK(data->blocks[b].length >= 0);
                    bytes += 8 + uint64_t(data->blocks[b].length);
                }
                DOROD_FUZZ_CHECK(bytes <= fileSize);
                Enlighten::ReleasePrecomputedData(data);
            }
        }
    }
    else if (target == 7)
    {
        GIFuzzWrite("vis", file, fileSize);
        Enlighten::VisibilityData* data = nullptr;
        const bool ok = LoadVisibilityData(&data, folder, GIFuzzHash(), -1, 0);
        DOROD_FUZZ_CHECK(ok == (data != nullptr));
        if (data != nullptr)
        {
            DOROD_FUZZ_CHECK(4 + uint64_t(data->length) <= fileSize);
            DOROD_FUZZ_CHECK(data->length == 0 || std::memcmp(data->data, file + 4, data->length) == 0);
            Enlighten::ReleaseVisibilityData(data);
        }
    }
    else if (target == 8)
    {
        GIFuzzWrite("rgb", file, fileSize);
        Geo::GeoRGBXTexture* texture = nullptr;
        const bool ok = LoadRGBXTexture(&texture, folder, GIFuzzHash(), -1, 0);
        DOROD_FUZZ_CHECK(ok == (texture != nullptr));
        if (texture != nullptr)
        {
            // Only a size bound, at four bytes a texel; the texels are not compared. The first
            // cast keeps the whole product in 64 bits.
            DOROD_FUZZ_CHECK(uint64_t(texture->GetWidth()) * texture->GetHeight() * 4 <= fileSize);
            texture->Release();
        }
    }
    else
    {
        const size_t opBytes = fileSize < 32 ? fileSize : 32;
        // Writes the whole input, target byte included, so a stream offset indexes data directly.
        // Reusing "vis" keeps the file on the clean-up list.
        const std::string path = GIFuzzWrite("vis", data, size);
        FileAccessor accessor;
        FileEntryData entry(path.c_str());
        DOROD_FUZZ_CHECK(accessor.Open(entry, kFilePermissionRead));
        DorodGeoStream stream(accessor);
        // Large enough for the longest 16-bit length, 65535.
        std::vector<uint8_t> buffer(0x10000);
        // At most eight reads; an incomplete group of four is dropped, so 10 bytes give two.
        for (size_t op = 0; op + 4 <= opBytes; op += 4)
        {
            // Low byte first: 0x34, 0x12 gives 0x1234.
            const uint64_t offset = uint64_t(file[op]) | (uint64_t(file[op + 1]) << 8);
            const size_t length = size_t(file[op + 2]) | (size_t(file[op + 3]) << 8);
            stream.Seek(offset);
            const size_t got = stream.Read(buffer.data(), 1, length);
            // A read is all or nothing: anything but the full length must answer 0, and so must a
            // request for 0 bytes.
            if (got == length && length > 0)
            {
                DOROD_FUZZ_CHECK(offset + length <= size);
                DOROD_FUZZ_CHECK(std::memcmp(buffer.data(), data + offset, length) == 0);
                DOROD_FUZZ_CHECK(stream.Tell() == offset + length);
            }
            else
                DOROD_FUZZ_CHECK(got == 0);
        }
        stream.Seek(0);
        std::vector<uint8_t> all;
        if (stream.IsOk())
        {
            DOROD_FUZZ_CHECK(stream.ReadAll(all));
            DOROD_FUZZ_CHECK(all.size() == size && std::memcmp(all.data(), data, size) == 0);
        }
    }
    // Detached before counting goes out of scope. Each branch has released its objects by now, so
    // a single live byte is a leak.
    Geo::SetMemoryAllocator(nullptr);
    DOROD_FUZZ_CHECK(counting.GetLiveBytes() == 0);
    return 0;
}
