// The on-disk cache of generated procedural-material outputs: one folder per
// material (named after its hash, as 32 hexadecimal digits) and one file
// "%u.cache" per output (its package UID) holding the pixels of all mip
// levels as one LZ4 block behind a 20-byte header. Materials whose loading
// behaviour is 4 or 5 read their outputs from it before computing and write
// them after. Runs on the procedural-material worker.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct ProceduralMaterialData;
struct SubstanceOutput;
struct SubstanceTextureResult;

const uint32_t kSubstanceCacheMagic = 0xF0000D01u;
const size_t kSubstanceCacheHeaderSize = 20;
// The largest pixel data one cache file holds: LZ4's largest block input.
const uint32_t kSubstanceCacheMaxUncompressedSize = 0x7E000000u;
// An LZ4 block makes at most this many bytes of each of its own: a match's
// length grows by at most 255 for each byte it takes.
const uint64_t kSubstanceCacheMaxLz4Ratio = 255;

// Where the cache keeps material folders, their file lists and their
// accounting (the engine's bundle cache or, for tests, a plain folder).
class ISubstanceCacheStore
{
public:
    virtual ~ISubstanceCacheStore() {}
    // The folder of that name, created when missing; false when it cannot be.
    virtual bool GetFolder(const std::string& name, std::string& path) = 0;
    // The folder's recorded file names; false when there is no readable list.
    virtual bool ReadFileList(const std::string& folder, std::vector<std::string>& files) = 0;
    virtual void WriteFileList(const std::string& folder, const std::vector<std::string>& files, int64_t time) = 0;
    virtual void MarkUsed(const std::string& folder, int64_t time) = 0;
    virtual void AddFile(const std::string& folder, uint64_t size) = 0;
    // Evicts until bytes fit; false when they cannot.
    virtual bool MakeRoom(uint64_t bytes) = 0;
    virtual void DeleteFolder(const std::string& folder) = 0;
};

// A store over one plain folder: each material folder keeps its list in a
// file "__files", one name a line.
class SubstanceDirectoryCacheStore : public ISubstanceCacheStore
{
public:
    explicit SubstanceDirectoryCacheStore(std::string root) : m_Root(std::move(root)) {}
    bool GetFolder(const std::string& name, std::string& path) override;
    bool ReadFileList(const std::string& folder, std::vector<std::string>& files) override;
    void WriteFileList(const std::string& folder, const std::vector<std::string>& files, int64_t time) override;
    void MarkUsed(const std::string& folder, int64_t time) override;
    void AddFile(const std::string& folder, uint64_t size) override;
    bool MakeRoom(uint64_t bytes) override;
    void DeleteFolder(const std::string& folder) override;

    uint64_t accountedBytes = 0;
    uint64_t roomLimit = ~0ull;

private:
    std::string m_Root;
};

// The store the worker uses; none (the default) disables the cache.
void SetSubstanceCacheStore(ISubstanceCacheStore* store);
ISubstanceCacheStore* GetSubstanceCacheStore();

// The folder name of a material hash: 32 hexadecimal digits, two per byte.
std::string SubstanceCacheFolderName(const Hash128& hash);
// The bytes of the mip chain of output's device format at that size
// (mipCount 0: the full chain).
uint64_t SubstanceOutputChainSize(const SubstanceOutput& output, int width, int height, int mipCount);

typedef std::map<InstanceID, SubstanceTextureResult> SubstanceResultMap;

// Validates the file (magic, length C + 20) and, unless checkOnly, reads it
// into the results under the output's texture. A file whose stored size does
// not match the output's mip chain, is more than its block can decode to or
// than any file holds, or whose block does not decode to exactly that size,
// fails before its pixels are allocated and leaves no entry in the results.
bool ReadCacheFile(const std::string& path, const SubstanceOutput& output, SubstanceResultMap& results,
                   bool checkOnly);
// The same checks and decoding over a whole file's bytes; out's pixels come
// from SubstanceSystem::OnMalloc (null when it answers false).
bool DecodeSubstanceCacheData(const uint8_t* data, size_t size, const SubstanceOutput& output,
                              SubstanceTextureResult& out);
bool WriteCacheFile(std::string& path, const std::string& folder, const SubstanceOutput& output,
                    const SubstanceTextureResult& result);
// True only when every output with a texture came from the cache.
bool LoadOutputsFromCache(ProceduralMaterialData& copy, SubstanceResultMap& results, std::set<uint32_t>& cached);
void SaveOutputsToCache(ProceduralMaterialData& copy, const SubstanceResultMap& results,
                        const std::set<uint32_t>& cached);
