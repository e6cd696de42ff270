/*
 * Turns a hash and a kind into a file path, opens the file and builds the object stored in it.
 * Every loader goes through LoadGIDataObject, which makes the path, opens it with OpenGIDataFile,
 * wraps the accessor in a stream and hands that to the loader's own lambda. The lambda answers a
 * finished object or null, and where it created the object itself it destroys a half-read one, so
 * the shared code has nothing to clean up. Chart index maps are also allocated, parsed and freed
 * here.
 */
#include "Runtime/GI/Enlighten/GIDataFiles.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntryData.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Platform/RealtimeGI/GeoPrecomputedData.h"
#include "Platform/RealtimeGI/GeoTextureData.h"
#include "Runtime/GI/Enlighten/DorodGeoStream.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/StringUtilities.h"

#include <new>

const char* GIDataPlatformSuffix(int32_t platform)
{
    switch (platform)
    {
    case -1:
    case 5:
        return "neo";
    case 0:
        return "ref";
    case 1:
        return "sse";
    default:
        return "nil";
    }
}

core::string MakeGIDataRelativePath(const Hash128& hash, const core::string& extension)
{
    // For a hash whose text begins 3fa9, the file lies in folder 3f and its name repeats those two
    // digits, because the whole text is used.
    const core::string text = Hash128ToString(hash);
    return AppendPathNameExtension(AppendPathName(text.substr(0, 2), text), extension);
}

core::string MakeGIDataAbsolutePath(const core::string& folder, const core::string& relative)
{
    const core::string joined = AppendPathName(folder, relative);
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem != nullptr && fileSystem->IsAbsolute(folder.c_str()))
        return joined;
    return ToAbsolutePath(joined);
}

bool OpenGIDataFile(FileAccessor& accessor, const core::string& folder, const core::string& relative, int32_t flags)
{
    core::string path = MakeGIDataAbsolutePath(folder, relative);
    FileEntryData entry(path.c_str());
    bool open = accessor.Open(entry, kFilePermissionRead) && accessor.IsOpen();
    if (!open && BeginsWith(folder.c_str(), "archive:/"))
    {
        // From archive:/a/b/c the two cuts leave archive:/a, so the second try is under
        // archive:/a/Lightmaps with the same relative part. path is overwritten so that the
        // message below names this last try.
        const core::string fallback =
            AppendPathName(DeleteLastPathNameComponent(DeleteLastPathNameComponent(folder)), "Lightmaps");
        path = MakeGIDataAbsolutePath(fallback, relative);
        entry.SetPath(path.c_str());
        open = accessor.Open(entry, kFilePermissionRead) && accessor.IsOpen();
    }
    if (!open && (flags & kGIDataQuiet) == 0)
    {
        const core::string message = Format("Failed opening GI file at relative path: '%s'. Absolute path: '%s'.\n",
                                            relative.c_str(), path.c_str());
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
    }
    return open;
}

ChartIndexMap* ChartIndexMap::Create(int32_t width, int32_t height)
{
    void* memory = MemoryAllocate(sizeof(ChartIndexMap), 16, kMemGI, kAllocateOptionReturnNullIfOutOfMemory,
                                  __FILE__, __LINE__);
    // Out of memory comes back as null here, so it must be tested before the placement new.
    if (memory == nullptr)
        return nullptr;
    ChartIndexMap* map = new (memory) ChartIndexMap{nullptr, width, height};
    const int64_t count = int64_t(width) * int64_t(height);
    // The signs are tested apart from the product, as -2 by -3 would give a count of 6. An empty
    // size still yields a record, with values null, which LoadChartIndexMap relies on when it asks
    // for 0 by 0.
    if (width > 0 && height > 0 && count > 0)
    {
        map->values = static_cast<int32_t*>(MemoryAllocate(size_t(count) * 4, 16, kMemGI,
                                                           kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (map->values == nullptr)
        {
            MemoryFree(map, kMemGI);
            return nullptr;
        }
    }
    return map;
}

void ChartIndexMap::Destroy(ChartIndexMap* map)
{
    if (map == nullptr)
        return;
    if (map->values != nullptr)
        MemoryFree(map->values, kMemGI);
    MemoryFree(map, kMemGI);
}

// On false the map may already hold the new size, with values missing or partly filled, so the
// caller has to destroy it, as LoadChartIndexMap does.
bool ChartIndexMap::Read(ChartIndexMap& map, Geo::IGeoInputStream& stream, uint64_t bytesLeft)
{
    int32_t width = 0, height = 0;
    if (stream.Read(&width, 4, 1) != 1 || stream.Read(&height, 4, 1) != 1)
        return false;
    map.width = width;
    map.height = height;
    // The product in 64 bits: two int32 cannot wrap it. A negative or zero
    // product holds no values.
    const int64_t count = int64_t(width) * int64_t(height);
    // An empty image counts as read, not as a failure, and keeps its size as stored.
    if (width <= 0 || height <= 0 || count <= 0)
        return true;
    // Cannot wrap: the largest count, (2^31-1) squared, times 4 is still just below 2^64.
    const uint64_t bytes = uint64_t(count) * 4;
    // bytesLeft includes the 8 bytes of width and height, and the first test keeps the subtraction
    // from wrapping. A 4 by 2 map needs 32 bytes of values: a file of 40 passes, one of 39 fails,
    // and extra bytes are ignored.
    if (bytesLeft < 8 || bytes > bytesLeft - 8)
        return false;
    if (map.values != nullptr)
        MemoryFree(map.values, kMemGI);
    map.values = static_cast<int32_t*>(
        MemoryAllocate(size_t(bytes), 16, kMemGI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (map.values == nullptr)
        return false;
    return stream.Read(map.values, 4, size_t(count)) == size_t(count);
}

namespace
{
// The loaders' shared steps: open F/hh/H.ext, read the object through a
// stream (read answers it or null), store it, and report a failed read
// unless quiet.
// The kit's own messages are the engine's errors.
void ReportGeoErrorToLog(const char* message)
{
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

template <class T, class ReadObject>
bool LoadGIDataObject(T** out, const core::string& folder, const Hash128& hash, const core::string& extension,
                      int32_t flags, ReadObject read)
{
    // Set on each load before the stream is read, so that the kit's complaints about this file
    // reach the log.
    Geo::SetErrorReporter(&ReportGeoErrorToLog);
    const core::string relative = MakeGIDataRelativePath(hash, extension);
    FileAccessor accessor;
    if (!OpenGIDataFile(accessor, folder, relative, flags))
        return false;
    T* object = nullptr;
    {
        // The stream is built on accessor, so the scope ends it first. The size passed on is that
        // of the whole file.
        DorodGeoStream stream(accessor);
        object = read(stream, accessor.Size());
    }
    *out = object;
    // A quiet call falls through and returns true with a null object, so such callers must test
    // the pointer.
    if (object == nullptr && (flags & kGIDataQuiet) == 0)
    {
        const core::string message = Format("Failed reading from: '%s'.\n", relative.c_str());
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        return false;
    }
    return true;
}
} // namespace

bool LoadChartIndexMap(ChartIndexMap** out, const core::string& folder, const Hash128& hash, int32_t platform,
                       int32_t flags)
{
    (void)platform;
    return LoadGIDataObject(out, folder, hash, "ecm", flags, [](DorodGeoStream& stream, uint64_t size) {
        // Starts empty because the size is known only from the file; Read then allocates values.
        ChartIndexMap* map = ChartIndexMap::Create(0, 0);
        if (map != nullptr && !ChartIndexMap::Read(*map, stream, size))
        {
            ChartIndexMap::Destroy(map);
            map = nullptr;
        }
        return map;
    });
}

bool LoadProbeSetPositions(ProbeSetPositions** out, const core::string& folder, const Hash128& hash,
                           int32_t platform, int32_t flags)
{
    (void)platform;
    return LoadGIDataObject(out, folder, hash, "pos", flags, [](DorodGeoStream& stream, uint64_t size) {
        ProbeSetPositions* positions = ProbeSetPositions::Create();
        if (positions != nullptr && !positions->Read(stream, size))
        {
            ProbeSetPositions::Destroy(positions);
            positions = nullptr;
        }
        return positions;
    });
}

namespace
{
// "iws", "rsc" and "rpc" name their processor variant too, when the kit
// asks for one.
core::string GIDataKitExtension(const char* kind, int32_t platform)
{
    // The kit's answer only decides whether a variant is named; its text is not used. With one,
    // "rsc" and platform -1 give "rsc.neo", otherwise plain "rsc".
    const char* kitSuffix = Enlighten::GetPrecomputedDataSuffix(nullptr);
    if (kitSuffix == nullptr || kitSuffix[0] == '\0')
        return kind;
    return AppendPathNameExtension(kind, GIDataPlatformSuffix(platform));
}
} // namespace

bool LoadInputWorkspace(Enlighten::InputWorkspace** out, const core::string& folder, const Hash128& hash,
                        int32_t platform, int32_t flags)
{
    return LoadGIDataObject(out, folder, hash, GIDataKitExtension("iws", platform), flags,
                            [](DorodGeoStream& stream, uint64_t) { return Enlighten::ReadInputWorkspace(stream, ~0u); });
}

bool LoadClusterAlbedoWorkspaceMaterialData(Enlighten::ClusterAlbedoWorkspaceMaterialData** out,
                                            const core::string& folder, const Hash128& hash, int32_t platform,
                                            int32_t flags)
{
    (void)platform;
    // platform plays no part in the name, so all platforms share one file, as with "vis", "rgb",
    // "ecm" and "pos".
    return LoadGIDataObject(out, folder, hash, "caw", flags, [](DorodGeoStream& stream, uint64_t) {
        return Enlighten::ReadClusterAlbedoWorkspaceMaterialData(stream);
    });
}

bool LoadRadSystemCore(Enlighten::RadSystemCore** out, const core::string& folder, const Hash128& hash,
                       int32_t platform, int32_t flags)
{
    // Asks for mask 4, not the ~0u of the other two kinds that carry a variant, so the remaining
    // sections are not requested.
    return LoadGIDataObject(out, folder, hash, GIDataKitExtension("rsc", platform), flags,
                            [](DorodGeoStream& stream, uint64_t) { return Enlighten::ReadRadSystemCore(stream, 4); });
}

bool LoadRadProbeSetCore(Enlighten::RadProbeSetCore** out, const core::string& folder, const Hash128& hash,
                         int32_t platform, int32_t flags)
{
    return LoadGIDataObject(out, folder, hash, GIDataKitExtension("rpc", platform), flags,
                            [](DorodGeoStream& stream, uint64_t) { return Enlighten::ReadRadProbeSetCore(stream, ~0u); });
}

bool LoadVisibilityData(Enlighten::VisibilityData** out, const core::string& folder, const Hash128& hash,
                        int32_t platform, int32_t flags)
{
    (void)platform;
    return LoadGIDataObject(out, folder, hash, "vis", flags,
                            [](DorodGeoStream& stream, uint64_t) { return Enlighten::ReadVisibilityData(stream); });
}

bool LoadRGBXTexture(Geo::GeoRGBXTexture** out, const core::string& folder, const Hash128& hash, int32_t platform,
                     int32_t flags)
{
    (void)platform;
    return LoadGIDataObject(out, folder, hash, "rgb", flags, [](DorodGeoStream& stream, uint64_t) {
        Geo::GeoRGBXTexture* texture = Geo::GeoRGBXTexture::Create();
        if (texture != nullptr && !texture->ReadFromStream(stream, -1))
        {
            // The failed texture is given up through Release, the same way GIDataCache drops a
            // good one.
            texture->Release();
            texture = nullptr;
        }
        return texture;
    });
}
