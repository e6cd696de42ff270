/*
 * Stores the generated pixels of a material's outputs on disk, so that a later load can decompress
 * them instead of computing them again. LoadOutputsFromCache finds the folder from the material's
 * hash and passes each output through ReadCacheFile and DecodeSubstanceCacheData;
 * SaveOutputsToCache passes results through WriteCacheFile and then records the file names. The
 * package UIDs collected by the load go to the save, which skips those outputs. Both return at
 * once until SetSubstanceCacheStore has supplied a store. A file that cannot be read or written is
 * removed and struck from the folder's list, which keeps the two in step.
 */
#include "Runtime/Graphics/SubstanceOutputCache.h"

#include "Classes/Dorod/DorodNoBackupFlag.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/Lz4Compressor.h"
#include "Runtime/Files/Lz4Decompressor.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace
{
// Borrowed, not owned: nothing here deletes it. It is a plain pointer without a lock, so change it
// only while no load or save is running.
ISubstanceCacheStore* g_SubstanceCacheStore = nullptr;

// Shares ProceduralMaterialData::m_Flags with the other material flags, so bit 16 must stay free
// of them.
const uint32_t kSubstanceCacheWritten = 1u << 16;
// Lacks the ".cache" ending of CacheFileName, so the list can never collide with an output's file
// in the same folder.
const char kSubstanceFileListName[] = "__files";

void CacheError(const std::string& message)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}

int64_t CacheNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Load and save both ask this, so the two sides agree on which materials have a cache folder.
bool UsesOutputCache(const ProceduralMaterialData& copy)
{
    return copy.m_LoadingBehavior == kProceduralLoadingCache ||
           copy.m_LoadingBehavior == kProceduralLoadingDoNothingAndCache;
}

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct CacheFileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
typedef std::unique_ptr<std::FILE, CacheFileCloser> CacheFile;

// Seeks first, so reads may come in any order. Bytes are joined lowest first whatever the CPU's
// byte order: 20, 0, 0, 0 gives 20. On failure value keeps what it had.
bool ReadCacheU32(std::FILE* file, long offset, uint32_t& value)
{
    uint8_t bytes[4];
    if (std::fseek(file, offset, SEEK_SET) != 0 || std::fread(bytes, 1, 4, file) != 4)
        return false;
    value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

// The inverse of ReadCacheU32; both must keep the same byte order or existing files stop matching.
void PutCacheU32(uint8_t* to, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        to[i] = uint8_t(v >> (8 * i));
}

// UID 7 gives "7.cache". The recorded list is compared with this string, so load and save must
// both build names here.
std::string CacheFileName(const SubstanceOutput& output)
{
    return std::to_string(output.PackageUID()) + ".cache";
}

// Drops every copy of the name, and does nothing when the name is absent.
void RemoveFromList(std::vector<std::string>& files, const std::string& name)
{
    files.erase(std::remove(files.begin(), files.end(), name), files.end());
}

// Frees the block when it goes out of scope, so the many early returns of the read and write paths
// need no cleanup. The user must test data for null.
struct SubstanceTempBytes
{
    void* data = nullptr;
    // A size of 0 is raised to 1, which leaves null to mean that memory ran out.
    explicit SubstanceTempBytes(size_t size)
        : data(MemoryAllocate(size > 0 ? size : 1, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                              __LINE__))
    {
    }
    ~SubstanceTempBytes()
    {
        if (data != nullptr)
            MemoryFree(data, kMemTempAlloc);
    }
};
} // namespace

// ---- The plain-folder store ----------------------------------------------------

bool SubstanceDirectoryCacheStore::GetFolder(const std::string& name, std::string& path)
{
    std::error_code error;
    path = m_Root + "/" + name;
    std::filesystem::create_directories(path, error);
    // create_directories also returns false for a folder that already exists, so the answer comes
    // from looking at the path afterwards. The error_code overloads keep a file system failure
    // from throwing.
    return std::filesystem::is_directory(path, error);
}

bool SubstanceDirectoryCacheStore::ReadFileList(const std::string& folder, std::vector<std::string>& files)
{
    // Cleared before the open, so a missing list leaves files empty; SaveOutputsToCache relies on
    // that when it ignores the return value.
    files.clear();
    std::ifstream list(folder + "/" + kSubstanceFileListName);
    if (!list)
        return false;
    for (std::string line; std::getline(list, line);)
        if (!line.empty())
            files.push_back(line);
    return true;
}

void SubstanceDirectoryCacheStore::WriteFileList(const std::string& folder, const std::vector<std::string>& files,
                                                 int64_t time)
{
    (void)time;
    // The old list is truncated, so the caller must pass all names and not just the new ones.
    std::ofstream list(folder + "/" + kSubstanceFileListName, std::ios::trunc);
    for (const std::string& file : files)
        list << file << "\n";
}

void SubstanceDirectoryCacheStore::MarkUsed(const std::string& folder, int64_t time)
{
    (void)folder;
    (void)time;
}

void SubstanceDirectoryCacheStore::AddFile(const std::string& folder, uint64_t size)
{
    (void)folder;
    accountedBytes += size;
}

bool SubstanceDirectoryCacheStore::MakeRoom(uint64_t bytes)
{
    // Nothing is evicted here: roomLimit bounds each single request, and its default of all ones
    // lets any size pass.
    return bytes <= roomLimit;
}

void SubstanceDirectoryCacheStore::DeleteFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

void SetSubstanceCacheStore(ISubstanceCacheStore* store)
{
    g_SubstanceCacheStore = store;
}

ISubstanceCacheStore* GetSubstanceCacheStore()
{
    return g_SubstanceCacheStore;
}

// ---- Names and sizes ------------------------------------------------------------

std::string SubstanceCacheFolderName(const Hash128& hash)
{
    // The high half of a byte comes first and zeros are kept, so 0x0A becomes "0a" and the name's
    // length does not depend on the hash.
    static const char kDigits[] = "0123456789abcdef";
    std::string name;
    for (uint8_t byte : hash.hashData.bytes)
    {
        name += kDigits[byte >> 4];
        name += kDigits[byte & 15];
    }
    return name;
}

uint64_t SubstanceOutputChainSize(const SubstanceOutput& output, int width, int height, int mipCount)
{
    // Callers take 0 as a failure: a decode has already refused a stored size of 0, and a write
    // refuses a chain of 0.
    if (width <= 0 || height <= 0)
        return 0;
    // Each level halves both sides but stops at 1: for 256 x 64, level 7 is 2 x 1, since 64 >> 7
    // is 0. The count can come from a file's header byte, so the loop ends at 32 levels, beyond
    // which shifting an int is undefined.
    const int levels = mipCount > 0 ? mipCount : CalculateMipMapCount(width, height, 1);
    uint64_t size = 0;
    for (int i = 0; i < levels && i < 32; ++i)
        size += uint64_t(CalculateLevelSize(std::max(1, width >> i), std::max(1, height >> i),
                                            TextureFormat(output.deviceFormat)));
    return size;
}

// ---- Files ------------------------------------------------------------------------

bool DecodeSubstanceCacheData(const uint8_t* data, size_t size, const SubstanceOutput& output,
                              SubstanceTextureResult& out)
{
    // Overwrites out without freeing, so it must not own pixels when passed in.
    out = SubstanceTextureResult();
    if (data == nullptr || size < kSubstanceCacheHeaderSize)
        return false;
    auto u32 = [&](size_t at) {
        return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
               uint32_t(data[at + 3]) << 24;
    };
    const uint32_t compressed = u32(12), uncompressed = u32(16);
    // The sum is made in 64 bits: a compressed size of 0xFFFFFFFF plus 20 would wrap to 19 in 32
    // bits and could match a tiny file.
    if (u32(0) != kSubstanceCacheMagic || uint64_t(size) != uint64_t(compressed) + kSubstanceCacheHeaderSize ||
        compressed == 0 || uncompressed == 0)
        return false;
    SubstanceTextureResult read;
    read.width = uint16_t(data[4] | data[5] << 8);
    read.height = uint16_t(data[6] | data[7] << 8);
    read.pixelFormat = data[8];
    read.channelOrder = data[9];
    read.mipCount = data[10];
    // The stored size must be what the output's chain needs at that size,
    // and what the block can decode to: a width and height of 16 bits claim
    // gigabytes from a header alone. Anything else is a damaged file, not a
    // size to allocate.
    if (uint64_t(uncompressed) != SubstanceOutputChainSize(output, read.width, read.height, read.mipCount) ||
        uncompressed > kSubstanceCacheMaxUncompressedSize ||
        uint64_t(uncompressed) > uint64_t(compressed) * kSubstanceCacheMaxLz4Ratio)
        return false;
    // OnMalloc allocates under kMemSubstance, the label each MemoryFree of result pixels has to
    // name.
    read.pixels = SubstanceSystem::OnMalloc(uncompressed, 16);
    if (read.pixels == nullptr)
        return false;
    Lz4Decompressor decompressor(kMemSubstance);
    // produced goes in as the room in the buffer; comparing it afterwards rejects a block that
    // decodes to fewer bytes than the header claims.
    uint32_t sourceSize = compressed, produced = uncompressed;
    if (!decompressor.Decompress(data + kSubstanceCacheHeaderSize, &sourceSize, read.pixels, &produced) ||
        produced != uncompressed)
    {
        MemoryFree(read.pixels, kMemSubstance);
        return false;
    }
    out = read;
    return true;
}

bool ReadCacheFile(const std::string& path, const SubstanceOutput& output, SubstanceResultMap& results, bool checkOnly)
{
    CacheFile file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    // Only the magic and the block size are read at first, so a truncated or foreign file is
    // refused before its body is loaded.
    uint32_t magic = 0, compressed = 0;
    if (!ReadCacheU32(file.get(), 0, magic) || !ReadCacheU32(file.get(), 12, compressed) ||
        std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long length = std::ftell(file.get());
    // A block of 1000 bytes needs a file of exactly 1020; both shorter and longer files are
    // invalid.
    const bool valid = magic == kSubstanceCacheMagic && length >= 0 &&
                       uint64_t(length) == uint64_t(compressed) + kSubstanceCacheHeaderSize;
    if (checkOnly || !valid)
        return checkOnly && valid;
    SubstanceTempBytes bytes{size_t(length)};
    if (bytes.data == nullptr || std::fseek(file.get(), 0, SEEK_SET) != 0 ||
        std::fread(bytes.data, 1, size_t(length), file.get()) != size_t(length))
        return false;
    SubstanceTextureResult read;
    if (!DecodeSubstanceCacheData(static_cast<const uint8_t*>(bytes.data), size_t(length), output, read))
        return false;
    // The entry is created only after decoding has succeeded. The map holds raw pixel pointers, so
    // an earlier result for this texture must be freed before it is overwritten.
    SubstanceTextureResult& entry = results[output.texture];
    if (entry.pixels != nullptr)
        MemoryFree(entry.pixels, kMemSubstance);
    entry = read;
    return true;
}

bool WriteCacheFile(std::string& path, const std::string& folder, const SubstanceOutput& output,
                    const SubstanceTextureResult& result)
{
    // Set before any return, because the caller deletes the file at this path when the write
    // fails.
    path = folder + "/" + CacheFileName(output);
    std::error_code error;
    // For these two upload states an existing file is kept as it is, without looking inside it;
    // otherwise it is written again.
    if (std::filesystem::exists(path, error) &&
        (output.uploadState == kSubstanceUploadBaked || output.uploadState == kSubstanceUploadGenerated))
        return true;
    const uint64_t chain = SubstanceOutputChainSize(output, result.width, result.height, result.mipCount);
    if (chain == 0 || chain > kSubstanceCacheMaxUncompressedSize || result.pixels == nullptr)
        return false;
    const uint32_t uncompressed = uint32_t(chain);
    // Opening creates or empties the file, so each failure below leaves a partial one behind for
    // SaveOutputsToCache to remove.
    CacheFile file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    Lz4Compressor compressor(kMemSubstance);
    const uint32_t bound = compressor.GetMaxCompressedSize(uncompressed);
    SubstanceTempBytes block(bound);
    if (bound == 0 || block.data == nullptr)
    {
        CacheError("Could not allocate " + std::to_string(bound) + " bytes for cache data compression");
        return false;
    }
    // Goes in as the buffer's capacity and is used afterwards as the block's real size.
    uint32_t compressed = bound;
    if (!compressor.Compress(result.pixels, uncompressed, block.data, &compressed, 0) || compressed == 0)
    {
        CacheError("LZ4 compression failure during cache data compression");
        return false;
    }
    ISubstanceCacheStore* store = GetSubstanceCacheStore();
    // Asked only now because the exact file size is known after compression.
    if (store != nullptr && !store->MakeRoom(uint64_t(compressed) + kSubstanceCacheHeaderSize))
        return false;
    // Zeroed first, so byte 11, which no field uses, is always written as 0.
    uint8_t header[kSubstanceCacheHeaderSize] = {};
    PutCacheU32(header, kSubstanceCacheMagic);
    header[4] = uint8_t(result.width);
    header[5] = uint8_t(result.width >> 8);
    header[6] = uint8_t(result.height);
    header[7] = uint8_t(result.height >> 8);
    header[8] = result.pixelFormat;
    header[9] = result.channelOrder;
    header[10] = result.mipCount;
    PutCacheU32(header + 12, compressed);
    PutCacheU32(header + 16, uncompressed);
    // The flush makes a failed write, such as on a full disk, show up here while it can still be
    // reported.
    if (std::fwrite(header, 1, sizeof(header), file.get()) != sizeof(header) ||
        std::fwrite(block.data, 1, compressed, file.get()) != compressed || std::fflush(file.get()) != 0)
    {
        CacheError("Error while writing compressed cache data");
        return false;
    }
    file.reset();
    // Generated again at will: no reason for the device's backup to keep it.
    DorodUpdateNoBackupFlag(path.c_str(), 1);
    return true;
}

// ---- Per material -------------------------------------------------------------------

bool LoadOutputsFromCache(ProceduralMaterialData& copy, SubstanceResultMap& results, std::set<uint32_t>& cached)
{
    ISubstanceCacheStore* store = GetSubstanceCacheStore();
    // With any of these true, results and cached are left untouched.
    if (store == nullptr || !UsesOutputCache(copy) || (copy.m_Flags & kSubstanceInputChangedUnderLoading) != 0)
        return false;
    std::string folder;
    std::vector<std::string> files;
    if (!store->GetFolder(SubstanceCacheFolderName(copy.m_Hash), folder) || !store->ReadFileList(folder, files) ||
        files.empty())
        return false;
    // Outputs are gathered apart, so the old results stay whole until the loop is done.
    SubstanceResultMap fresh;
    bool failed = false;
    for (const SubstanceOutput& output : copy.outputs)
    {
        if (output.texture == kInstanceIDNone)
            continue;
        const std::string name = CacheFileName(output);
        if (ReadCacheFile(folder + "/" + name, output, fresh, false))
        {
            // Recorded even if another output fails later, so the save rewrites only what was
            // missing.
            cached.insert(output.PackageUID());
            continue;
        }
        std::error_code error;
        std::filesystem::remove(folder + "/" + name, error);
        RemoveFromList(files, name);
        failed = true;
    }
    // The map does not free its pixels, so the old ones must go before the swap drops their
    // pointers.
    for (auto& entry : results)
        if (entry.second.pixels != nullptr)
            MemoryFree(entry.second.pixels, kMemSubstance);
    results.swap(fresh);
    if (files.empty())
    {
        store->DeleteFolder(folder);
        return false;
    }
    const int64_t now = CacheNow();
    store->WriteFileList(folder, files, now);
    store->MarkUsed(folder, now);
    // With one of three outputs missing this is false, yet results holds the other two.
    return !failed;
}

void SaveOutputsToCache(ProceduralMaterialData& copy, const SubstanceResultMap& results,
                        const std::set<uint32_t>& cached)
{
    ISubstanceCacheStore* store = GetSubstanceCacheStore();
    if (store == nullptr || !UsesOutputCache(copy) ||
        (copy.m_Flags & (kSubstanceCacheWritten | kSubstanceInputChangedUnderLoading)) != 0)
        return;
    std::string folder;
    if (!store->GetFolder(SubstanceCacheFolderName(copy.m_Hash), folder))
        return;
    std::vector<std::string> files;
    store->ReadFileList(folder, files);
    for (const auto& [texture, result] : results)
    {
        const SubstanceOutput* output = nullptr;
        // Results are keyed by texture while files are named by package UID, so the output has to
        // be looked up.
        for (const SubstanceOutput& candidate : copy.outputs)
            if (candidate.texture == texture)
                output = &candidate;
        if (output == nullptr || cached.count(output->PackageUID()) != 0)
            continue;
        std::string path;
        const std::string name = CacheFileName(*output);
        if (WriteCacheFile(path, folder, *output, result))
        {
            // A rewritten output is already listed; adding it again would count its size twice
            // below.
            if (std::find(files.begin(), files.end(), name) == files.end())
                files.push_back(name);
            continue;
        }
        std::error_code error;
        std::filesystem::remove(path, error);
        RemoveFromList(files, name);
    }
    if (files.empty())
    {
        store->DeleteFolder(folder);
        return;
    }
    // Sizes are reported for the whole list, including files from earlier saves; a file whose size
    // cannot be read is skipped.
    for (const std::string& name : files)
    {
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(folder + "/" + name, error);
        if (!error)
            store->AddFile(folder, uint64_t(size));
    }
    store->WriteFileList(folder, files, CacheNow());
    // Set only after the list is written, so a save that stored nothing can be tried again.
    copy.m_Flags |= kSubstanceCacheWritten;
}
