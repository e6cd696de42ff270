/*
 * Streams texture data from files to the graphics device. A queued request waits in the pending
 * queue until a read slot and a stretch of the staging ring are free, is read into that stretch,
 * converted there if asked, and passes through the ready queue to the device upload.
 * AsyncResourceUpload drives one step of this: it collects finished reads, uploads until the time
 * is spent, resizes the ring when idle and issues new reads. Retiring a request raises its
 * version, which waiters compare, and gives back its ring bytes. Slots, ready queue and ring
 * follow issue order, because ring space is released from its oldest end.
 */
#include "Runtime/Graphics/AsyncUploadManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/GLTextureSettings.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Serialize/LoadOperation.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/HostTicks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Math/MathUtils.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace
{
const MemLabel kUploadLabel = kMemTexture;
// Failed retirements kept for their waiters; the oldest go beyond this.
const size_t kMaxRememberedFailures = 256;

// Set by CreateAsyncUploadManager and null again after DestroyAsyncUploadManager, so the hooks
// below fetch and test it on each call instead of keeping a copy.
AsyncUploadManager* g_AsyncUploadManager = nullptr;

// The request a waiting caller on this thread asked about last: the device's
// synchronous wait asks before every step, and the step stops after it.
thread_local const AsyncUploadRequest* t_SyncUploadTarget = nullptr;

// Nodes are constructed in place in allocator memory, so they go back through FreeUploadNode with
// the same label, not through delete. In both queues data 0 carries the request; in the ready
// queue a non-null data 1 marks a failed read. Returns null when memory runs out.
AtomicNode* AllocateUploadNode()
{
    void* memory = MemoryAllocate(sizeof(AtomicNode), 16, kUploadLabel, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    AtomicNode* node = new (memory) AtomicNode();
    node->SetNext(nullptr);
    node->SetData(0, nullptr);
    node->SetData(1, nullptr);
    node->SetData(2, nullptr);
    return node;
}

void FreeUploadNode(AtomicNode* node)
{
    MemoryFree(node, kUploadLabel);
}

// The pool link is part of the request and its data 0 points back at the owner, which is how
// RequestOfPoolLink turns a popped link into a request. Clear leaves the link alone, so it is set
// once per object.
AsyncUploadRequest* NewUploadRequest()
{
    AsyncUploadRequest* request = new (std::nothrow) AsyncUploadRequest();
    if (request != nullptr)
        request->poolLink.SetData(0, request);
    return request;
}

AsyncUploadRequest* RequestOfPoolLink(AtomicNode* node)
{
    return node != nullptr ? static_cast<AsyncUploadRequest*>(node->GetData(0)) : nullptr;
}

// A fresh ring is written through once per round, first by the read thread:
// with 4 KiB pages a 16 MiB texture costs four thousand page faults, several
// times the copy of its bytes. Large pages cut those to a handful. Only the whole
// 2 MiB pages inside a ring of at least two of them are asked for; the hint
// changes nothing the ring's users see.
void AdviseLargePages(uint8_t* data, uint64_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const uint64_t kLargePage = uint64_t(2) << 20;
    if (bytes < 2 * kLargePage)
        return;
    // The start is rounded up and the end down to whole large pages: a 6 MiB ring at address 1 MiB
    // spans 1 to 7 MiB and gets the hint for 2 to 6 MiB. The result of madvise is ignored because
    // nothing depends on it.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kLargePage - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

// The smallest power of two not below the value: 5 gives 8, 16 gives 16, and 0 or 1 gives 1. The
// value must not exceed 2^63, or the shift would run out of bits; the caller clamps it to
// kMaxRingSize first.
uint64_t NextUploadRingCapacity(uint64_t value)
{
    uint64_t result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

// The one-pixel tail that image data of an uncompressed format carries.
uint64_t UploadPadBytes(TextureFormat format)
{
    // A negative count from the format query is taken as no tail, since the cast would otherwise
    // turn it into a huge reservation.
    return static_cast<uint64_t>(std::max(0, GetTextureGuardBytes(format)));
}

// The process's asynchronous reads; without them every read fails at once.
class ProcessFileReader : public AsyncUploadFileReader
{
public:
    void Request(AsyncReadCommand* command) override
    {
        // Without a manager the command is completed here as failed. The release store pairs with
        // the acquire load in ProcessCompletedReads, which then retires the request instead of
        // waiting for a read that nobody runs.
        if (AsyncReadManager* manager = GetAsyncReadManager())
            manager->Request(command);
        else
            command->status.store(kAsyncReadFailed, std::memory_order_release);
    }
    void WaitForCompletion(AsyncReadCommand* command) override
    {
        if (AsyncReadManager* manager = GetAsyncReadManager())
            manager->WaitForCompletion(command);
    }
    void CloseCachedFile(const core::string& path) override
    {
        if (AsyncReadManager* manager = GetAsyncReadManager())
            manager->CloseCachedFile(path);
    }
};
ProcessFileReader g_ProcessFileReader;

void LogUploadError(const std::string& message)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}

// The graphics format for the colour-space bits, the linear entry where the
// sRGB one does not exist.
int UploadGraphicsFormat(TextureFormat format, int colorSpace)
{
    GraphicsFormat result = GetGraphicsFormat(format, colorSpace != 0);
    if (result == kFormatNone)
        result = GetGraphicsFormat(format, false);
    return static_cast<int>(result);
}

// ---- Conversion ---------------------------------------------------------------------

int UploadFloorLog2(int value)
{
    // Counts the halvings down to 1: 100 goes 50, 25, 12, 6, 3, 1 and gives 6. Values of 1 and
    // below give 0.
    int result = 0;
    while (value > 1)
    {
        value >>= 1;
        ++result;
    }
    return result;
}

// The source mip closest to a destination of dw x dh, clamped to the last.
int BestSourceMip(int sw, int sh, int dw, int dh, int sourceMips)
{
    // The axis that shrinks more decides. A 256 x 128 source for a 64 x 64 target gives max(8 - 6,
    // 7 - 6) = 2, the 64 x 32 mip. Enlarging gives negative differences, which the 0 turns into
    // the full-size level.
    const int level = std::max({0, UploadFloorLog2(sw) - UploadFloorLog2(dw), UploadFloorLog2(sh) - UploadFloorLog2(dh)});
    return std::min(level, std::max(0, sourceMips - 1));
}

// The block side of a compressed format and the bytes of one block.
int CompressedBlockSide(TextureFormat format)
{
    // Indexed by format - 48: the two runs of six formats share the same sides, so format 50 and
    // format 56 both give 6. A format outside 48 to 59 is taken as 4 x 4.
    static const int kASTCBlockSides[12] = {4, 5, 6, 8, 10, 12, 4, 5, 6, 8, 10, 12};
    if (format >= 48 && format <= 59)
        return kASTCBlockSides[format - 48];
    return 4;
}

// Block sizes differ by format, so the row arithmetic in FillPaddedLevel depends on this list: a
// compressed format with 8-byte blocks must be named here, or its rows would be taken as twice as
// long.
int CompressedBlockBytes(TextureFormat format)
{
    switch (format)
    {
    case 10: case 26: case 34: case 35: case 41: case 42: case 45: case 46:
        return 8;
    default:
        return 16;
    }
}

// One level of one source image inside the ring data; empty when the level
// lies past the image's bytes.
struct UploadSourceLevel
{
    const uint8_t* data = nullptr;
    uint64_t bytes = 0;
    int width = 0;
    int height = 0;
};

// Images lie dataSize bytes apart in the ring, each with its own mip chain, and the level offset
// counts from the start of its image. Sides halve per level but stop at 1: level 4 of a 16 x 8
// image is 1 x 1. An empty result has null data, which callers must test.
UploadSourceLevel GetUploadSourceLevel(const AsyncUploadRequest& request, int image, int level)
{
    UploadSourceLevel result;
    const int64_t offset = CalculateMipOffset(request.dataWidth, request.dataHeight, request.format, level);
    const int w = std::max(1, request.dataWidth >> level), h = std::max(1, request.dataHeight >> level);
    const int64_t bytes = CalculateLevelSize(w, h, request.format);
    if (offset < 0 || bytes <= 0 || static_cast<uint64_t>(offset + bytes) > request.dataSize)
        return result;
    result.data = request.ringData + request.dataSize * static_cast<uint64_t>(image) + static_cast<uint64_t>(offset);
    result.bytes = static_cast<uint64_t>(bytes);
    result.width = w;
    result.height = h;
    return result;
}

// A view of the level in an uncompressed format: the level itself, or its
// decoding into decoded (RGBA32, sides rounded up to 4). False when the
// format cannot be decoded.
bool ViewUploadSourceLevel(const UploadSourceLevel& level, TextureFormat format, std::vector<uint8_t>& decoded,
                     ImageReference& view)
{
    if (!IsCompressedTextureFormat(format))
    {
        // ImageReference takes a mutable pointer, hence the cast; both callers of this data use it
        // as the source of a blit, so the ring bytes are not written.
        view = ImageReference(level.width, level.height, GetRowBytesFromWidthAndFormat(level.width, format), format,
                              const_cast<uint8_t*>(level.data));
        return true;
    }
    // A 10 x 6 level is decoded into 12 x 8 pixels, so its rows are 48 bytes apart while the view
    // stays 10 x 6. The view points into decoded and lasts until that vector is next assigned.
    const int rw = (level.width + 3) & ~3, rh = (level.height + 3) & ~3;
    decoded.assign(static_cast<size_t>(rw) * rh * 4, 0);
    if (!DecompressTextureImage(format, level.width, level.height, level.data, static_cast<size_t>(level.bytes), rw,
                                rh, decoded.data()))
        return false;
    view = ImageReference(level.width, level.height, rw * 4, kTexFormatRGBA32, decoded.data());
    return true;
}

// Destination level m of image i of a converted image, or false when it
// would lie past the image's bytes.
bool GetUploadDestinationLevel(const AsyncUploadImage& image, int index, int level, uint8_t*& data, int& width,
                         int& height, uint64_t& bytes)
{
    width = std::max(1, image.width >> level);
    height = std::max(1, image.height >> level);
    const int64_t offset = CalculateMipOffset(image.width, image.height, image.format, level);
    const int64_t size = CalculateLevelSize(width, height, image.format);
    // The end of the level is checked against imageSize, not against the whole reservation,
    // because a write past one image would land in the next one or in the other converted set.
    // Null data means that no ring space was assigned to this image set.
    if (image.data == nullptr || offset < 0 || size <= 0 ||
        static_cast<uint64_t>(offset + size) > image.imageSize)
        return false;
    data = image.data + image.imageSize * static_cast<uint64_t>(index) + static_cast<uint64_t>(offset);
    bytes = static_cast<uint64_t>(size);
    return true;
}

// Writes one level of secondConverted by stretching a source mip to the target size. Compressed
// targets are left as ConvertImages cleared them, since a blit needs addressable pixels. The
// caller passes the same vector for each level so that its storage is reused.
void FillScaledLevel(const AsyncUploadRequest& request, int image, int level, std::vector<uint8_t>& decoded)
{
    const AsyncUploadImage& target = request.secondConverted;
    uint8_t* to = nullptr;
    int dw = 0, dh = 0;
    uint64_t bytes = 0;
    if (!GetUploadDestinationLevel(target, image, level, to, dw, dh, bytes) || IsCompressedTextureFormat(target.format))
        return;
    // Starting from the mip nearest in size keeps the bilinear blit from skipping source pixels on
    // a strong reduction, and leaves less to decode when the source is compressed.
    const UploadSourceLevel source = GetUploadSourceLevel(
        request, image, BestSourceMip(request.dataWidth, request.dataHeight, dw, dh, request.GetMipCount()));
    ImageReference view;
    if (source.data == nullptr || !ViewUploadSourceLevel(source, request.format, decoded, view))
        return;
    ImageReference(dw, dh, GetRowBytesFromWidthAndFormat(dw, target.format), target.format, to)
        .BlitImage(view, kBlitBilinearScale);
}

// Writes one level of firstConverted without scaling: the source goes to the top left corner and
// the remainder is filled. Where the source mip is larger than the target, it is cropped.
void FillPaddedLevel(const AsyncUploadRequest& request, int image, int level)
{
    const AsyncUploadImage& target = request.firstConverted;
    uint8_t* to = nullptr;
    int dw = 0, dh = 0;
    uint64_t bytes = 0;
    if (!GetUploadDestinationLevel(target, image, level, to, dw, dh, bytes))
        return;
    const UploadSourceLevel source = GetUploadSourceLevel(
        request, image, BestSourceMip(request.dataWidth, request.dataHeight, dw, dh, request.GetMipCount()));
    if (source.data == nullptr)
        return;
    // The blocks are moved without decoding, so source and target must share one block layout.
    // Partial blocks count as whole ones: a source 18 pixels wide with 4-pixel, 8-byte blocks has
    // rows of 5 blocks, 40 bytes. In a target 32 pixels wide the row is 64 bytes, and the last 24
    // stay zero.
    if (IsCompressedTextureFormat(target.format))
    {
        // Block rows copied as they are; the blocks beyond them stay zero.
        const int side = CompressedBlockSide(target.format);
        const uint64_t blockBytes = static_cast<uint64_t>(CompressedBlockBytes(target.format));
        const uint64_t sourceRow = static_cast<uint64_t>((source.width + side - 1) / side) * blockBytes;
        const uint64_t targetRow = static_cast<uint64_t>((dw + side - 1) / side) * blockBytes;
        const uint64_t sourceRows = static_cast<uint64_t>((source.height + side - 1) / side);
        const uint64_t targetRows = static_cast<uint64_t>((dh + side - 1) / side);
        std::memset(to, 0, static_cast<size_t>(bytes));
        const uint64_t rowBytes = std::min(sourceRow, targetRow);
        for (uint64_t row = 0; row < std::min(sourceRows, targetRows); ++row)
        {
            // Stops before a row that would pass the end of either level, so sizes that disagree
            // with the block arithmetic cut the copy short instead of overrunning.
            if ((row + 1) * targetRow > bytes || row * sourceRow + rowBytes > source.bytes)
                break;
            std::memcpy(to + row * targetRow, source.data + row * sourceRow, static_cast<size_t>(rowBytes));
        }
        return;
    }
    const ImageReference destination(dw, dh, GetRowBytesFromWidthAndFormat(dw, target.format), target.format, to);
    // Both sides are at least 1, since level sizes stop at 1; the edge fill below relies on that
    // when it reads column cw - 1 and row ch - 1.
    const int cw = std::min(dw, source.width), ch = std::min(dh, source.height);
    const ImageReference from(source.width, source.height, GetRowBytesFromWidthAndFormat(source.width, request.format),
                              request.format, const_cast<uint8_t*>(source.data));
    destination.ClipImage(0, 0, cw, ch).BlitImage(from.ClipImage(0, 0, cw, ch), kBlitCopy);
    // The last copied column to the right, the last copied row downwards.
    const int pixelBytes = std::max(1, GetBytesPerPixel(target.format));
    // Columns are extended before rows, so the copied last row already has its right part and
    // fills the corner too. A 5 x 3 source in an 8 x 4 target repeats column 4 into columns 5 to
    // 7, then row 2 into row 3.
    for (int y = 0; y < ch; ++y)
    {
        uint8_t* row = destination.GetRowPtr(y);
        for (int x = cw; x < dw; ++x)
            std::memcpy(row + x * pixelBytes, row + (cw - 1) * pixelBytes, static_cast<size_t>(pixelBytes));
    }
    for (int y = ch; y < dh; ++y)
        std::memcpy(destination.GetRowPtr(y), destination.GetRowPtr(ch - 1), static_cast<size_t>(dw) * pixelBytes);
}

// ---- Device hooks ----------------------------------------------------------------------

void DeviceUploadStep(GfxDevice& device, int timeSliceMs, int bufferSizeMB, int mode)
{
    AsyncUploadManager* manager = GetAsyncUploadManager();
    if (manager == nullptr)
        return;
    // The synchronous mode ignores the caller's time slice and stops once the texture this thread
    // waits for is uploaded. With no target recorded, the invalid TextureID turns that early stop
    // off.
    if (mode == kAsyncUploadModeSync)
    {
        const AsyncUploadRequest* target = t_SyncUploadTarget;
        manager->AsyncResourceUpload(device, AsyncUploadManager::kSyncTimeSliceMs, bufferSizeMB,
                                     target != nullptr ? target->textureID : TextureID());
        return;
    }
    manager->AsyncResourceUpload(device, timeSliceMs, bufferSizeMB, TextureID());
}

bool IsDeviceRequestStepDone(const AsyncUploadRequest* request, uint32_t step)
{
    // Stores the request for DeviceUploadStep, which receives no request of its own. The two must
    // therefore run on the same thread, this check before the step.
    t_SyncUploadTarget = request;
    return AsyncUploadManager::IsRequestDone(request, step);
}

// Blocks until the read at the head has finished, so that the next step has something to collect.
// False means that nothing is queued, so further steps could not complete a request.
bool AdvanceDeviceUploads()
{
    AsyncUploadManager* manager = GetAsyncUploadManager();
    if (manager == nullptr)
        return false;
    manager->WaitForCurrentRead();
    return manager->HasQueuedRequests();
}

const AsyncUploadDeviceHooks kAsyncUploadDeviceHooks = {&DeviceUploadStep, &IsDeviceRequestStepDone,
                                                        &AdvanceDeviceUploads};

// The integration step's slice: the frame's slice on the current device (so
// that it runs where the device runs), while anything is queued.
void RunIntegrationUploadTimeSlice()
{
    GfxDevice* device = GetGfxDevice();
    AsyncUploadManager* manager = GetAsyncUploadManager();
    if (device == nullptr || manager == nullptr || !manager->HasQueuedRequests())
        return;
    // The defaults hold when no quality settings exist, for instance before they are loaded.
    int timeSlice = AsyncUploadManager::kDefaultTimeSliceMs;
    int bufferSize = AsyncUploadManager::kDefaultBufferSizeMB;
    if (QualitySettings* quality = GetQualitySettingsPtr())
    {
        timeSlice = quality->GetCurrentAsyncUploadTimeSlice();
        bufferSize = quality->GetCurrentAsyncUploadBufferSize();
    }
    device->AsyncResourceUpload(timeSlice, bufferSize, kAsyncUploadModeTimeSlice);
}

// Fills the fence when the texture still has an upload under way: the address of the request's
// version and the value it holds until retirement. False, with the fence untouched, means there is
// nothing to wait for.
bool QueryTextureUploadFence(Object& texture, UploadFence& fence)
{
    const std::pair<AsyncUploadRequest*, uint32_t> pending = GetTextureAsyncUploadRequest(&texture);
    if (pending.first == nullptr || AsyncUploadManager::IsRequestDone(pending.first, pending.second))
        return false;
    fence.counter = &pending.first->version;
    fence.value = pending.second;
    return true;
}

void CreateAsyncUploadManagerEntry(void*)
{
    CreateAsyncUploadManager();
}

void DestroyAsyncUploadManagerEntry(void*)
{
    DestroyAsyncUploadManager();
}

RegisterRuntimeInitializeAndCleanup s_AsyncUploadManagerRegistrar(&CreateAsyncUploadManagerEntry,
                                                                  &DestroyAsyncUploadManagerEntry, 0);
} // namespace

// ---- Requests -------------------------------------------------------------------------------

uint32_t PackAsyncUploadSettings(int mipCount, int aniso, int dimension, int usageMode, int filterMode, int wrapU,
                                 int wrapV, int wrapW)
{
    // From bit 0 up: mip count 8 bits, aniso 6, dimension 4, usage mode 4, filter mode 3, and 2
    // for each wrap mode; bit 31 stays clear. Mip count 5, aniso 1 and dimension 2 with the rest 0
    // give 5 + 256 + 32768 = 33029. Larger values lose their high bits, so 256 mips would be
    // stored as 0.
    return (static_cast<uint32_t>(mipCount) & 0xFFu) | ((static_cast<uint32_t>(aniso) & 0x3Fu) << 8) |
           ((static_cast<uint32_t>(dimension) & 0xFu) << 14) | ((static_cast<uint32_t>(usageMode) & 0xFu) << 18) |
           ((static_cast<uint32_t>(filterMode) & 0x7u) << 22) | ((static_cast<uint32_t>(wrapU) & 0x3u) << 25) |
           ((static_cast<uint32_t>(wrapV) & 0x3u) << 27) | ((static_cast<uint32_t>(wrapW) & 0x3u) << 29);
}

// Prepares a pooled request for its next use. It frees nothing: separateData is just dropped, so
// it must have been released beforehand, as UploadRequest does.
void AsyncUploadRequest::Clear()
{
    textureID = TextureID();
    secondTextureID = TextureID();
    dataSize = faceDataSize = elementSize = 0;
    imageCount = 1;
    elementCount = 0;
    width = height = depth = dataWidth = dataHeight = 0;
    requestKind = 0;
    mipBias = 0.0f;
    format = 0;
    settings = 0;
    flags = 0;
    ringData = nullptr;
    separateData = nullptr;
    firstConverted = AsyncUploadImage();
    secondConverted = AsyncUploadImage();
    texture = nullptr;
    fileOffset = 0;
    // The version survives reuse, so a fence from an earlier use still reads as done after the
    // request has been recycled. Only the initial 0 is replaced, which leaves 0 free for the "no
    // request" answer of GetTextureAsyncUploadRequest.
    if (version.load(std::memory_order_relaxed) == 0)
        version.store(1, std::memory_order_relaxed);
    reservedBytes = 0;
    mipSkip = 0;
    conversionJob.Clear();
    filePath.clear();
    textureName.clear();
    conversionScheduled = false;
}

// The conversion job. It reads the source images and writes the two converted sets, all within
// this request's ring reservation, so it can run beside other requests' jobs. Whoever uploads,
// retires or frees the request must wait for conversionJob first.
void AsyncUploadRequest::ConvertImages(void* userData)
{
    AsyncUploadRequest& request = *static_cast<AsyncUploadRequest*>(userData);
    if (request.width == 0 || request.height == 0 || request.ringData == nullptr)
        return;
    // In usage mode 6 UploadRequest takes firstConverted for the main texture and does not use the
    // scaled set, so the scaling is left out.
    const bool scaled = request.GetUsageMode() != 6;
    // Undecodable sources leave zeros rather than stale ring bytes.
    for (const AsyncUploadImage* image : {&request.firstConverted, &request.secondConverted})
    {
        if (image->data != nullptr)
            std::memset(image->data, 0, static_cast<size_t>(image->imageSize * image->imageCount));
    }
    std::vector<uint8_t> decoded;
    for (int image = 0; image < request.imageCount; ++image)
    {
        // Levels run over the request's mip count and are bounded by each target's own. Target
        // levels beyond the request's mip count keep the zeros written above.
        for (int level = 0; level < request.GetMipCount(); ++level)
        {
            if (scaled && image < request.secondConverted.imageCount && level < request.secondConverted.mipCount)
                FillScaledLevel(request, image, level, decoded);
            if (image < request.firstConverted.imageCount && level < request.firstConverted.mipCount)
                FillPaddedLevel(request, image, level);
        }
    }
}

// ---- Ring buffer ------------------------------------------------------------------------------

AsyncUploadRingBuffer::AsyncUploadRingBuffer(uint64_t capacity, bool withMemory)
    : m_Data(nullptr)
    , m_Capacity(capacity)
    , m_WithMemory(withMemory)
{
    // A ring without memory keeps its capacity but refuses every allocation, because Allocate
    // tests m_Data. A ring whose allocation failed has capacity 0, which sets the two cases apart.
    if (!withMemory)
        return;
    m_Data = static_cast<uint8_t*>(MemoryAllocate(static_cast<size_t>(capacity), 16, kUploadLabel,
                                                  kAllocateOptionNone, __FILE__, __LINE__));
    if (m_Data == nullptr)
        m_Capacity = 0;
    else
        AdviseLargePages(m_Data, capacity);
}

AsyncUploadRingBuffer::~AsyncUploadRingBuffer()
{
    if (m_Data != nullptr)
        MemoryFree(m_Data, kUploadLabel);
}

// Reserves n contiguous bytes, or returns null and changes nothing. The reservation is not split
// over the end of the ring: if the space up to the end is too small, the whole of it moves to
// offset 0 and the bytes skipped stay unused until the ring unwraps.
uint8_t* AsyncUploadRingBuffer::Allocate(uint64_t n)
{
    const uint64_t r = m_Read.load(std::memory_order_acquire);
    uint64_t w = m_Write.load(std::memory_order_acquire);
    const uint64_t c = m_Capacity;
    uint64_t span = 0;
    uint64_t offset = w;
    // Once wrapped, the free space is the gap from the write to the read position, less one byte:
    // read 10 and write 4 leave 5.
    if (m_Wrapped.load(std::memory_order_acquire) != 0)
        span = r > w ? r - w - 1 : 0;
    else if (r > w)
        span = 0;
    else
    {
        // With capacity 16, read 10 and write 12, the tail has 4 bytes and the head 10: 6 bytes go
        // to offset 0, while 12 fit in neither and are refused. Equal positions mean an empty ring
        // here, so the head then counts as the full capacity.
        const uint64_t tail = c - w;
        const uint64_t head = r < w ? r : c;
        if (tail >= n || head < n)
            span = tail;
        else
        {
            offset = 0;
            span = head;
        }
    }
    if (span < n || m_Data == nullptr)
        return nullptr;
    // A write position of 0 needs no wrap, as offset 0 is then simply the tail. Otherwise the end
    // mark records where the used bytes stop, which Release needs in order to jump back to 0 at
    // the right place.
    if (offset == 0 && w != 0)
    {
        m_EndMark.store(w, std::memory_order_release);
        m_Write.compare_exchange_strong(w, 0, std::memory_order_acq_rel);
        m_Wrapped.fetch_add(1, std::memory_order_acq_rel);
    }
    m_Write.fetch_add(n, std::memory_order_acq_rel);
    return m_Data + offset;
}

// Frees the h oldest bytes, clamped to what is in use so that the read position cannot pass the
// write position. One call frees bytes on one side of the end mark, so reservations must be
// released one at a time and in the order they were made.
void AsyncUploadRingBuffer::Release(uint64_t h)
{
    uint64_t r = m_Read.load(std::memory_order_acquire);
    const uint64_t w = m_Write.load(std::memory_order_acquire);
    const uint64_t e = m_EndMark.load(std::memory_order_acquire);
    const bool wrapped = m_Wrapped.load(std::memory_order_acquire) != 0;
    uint64_t u = 0;
    // The reader has used up everything below the end mark, so it follows the writer to offset 0.
    // With capacity 16, 10 bytes allocated and released, then 8 allocated at 0: read 10 equals end
    // mark 10, and releasing 8 sets read to 0, ends the wrap and leaves read and write both at 8.
    if (wrapped && w != 0 && r >= e)
    {
        u = std::min(h, w);
        m_Read.compare_exchange_strong(r, 0, std::memory_order_acq_rel);
        m_Wrapped.fetch_sub(1, std::memory_order_acq_rel);
    }
    else if (wrapped)
        u = std::min(h, e - r);
    else
        u = w > r ? std::min(h, w - r) : 0;
    m_Read.fetch_add(u, std::memory_order_acq_rel);
}

// Sets the positions directly and unchecked. The end mark matters just when wrapped is true.
void AsyncUploadRingBuffer::SetStateForTests(uint64_t read, uint64_t write, bool wrapped, uint64_t endMark)
{
    m_Read.store(read);
    m_Write.store(write);
    m_Wrapped.store(wrapped ? 1 : 0);
    m_EndMark.store(endMark);
}

// ---- Manager ------------------------------------------------------------------------------------

AsyncUploadManager::AsyncUploadManager()
    : m_PendingQueue(CreateAtomicQueue(kUploadLabel))
    , m_ReadyQueue(CreateAtomicQueue(kUploadLabel))
{
    for (AsyncReadCommand& slot : m_Slots)
        slot.status.store(kSlotFree, std::memory_order_relaxed);
    // A failed allocation merely leaves a pool shorter: TakeNode and AcquireRequest allocate when
    // their pool is empty.
    for (int i = 0; i < kPoolSize; ++i)
    {
        if (AtomicNode* node = AllocateUploadNode())
            m_PendingNodePool.Push(node);
        if (AtomicNode* node = AllocateUploadNode())
            m_ReadyNodePool.Push(node);
        if (AsyncUploadRequest* request = NewUploadRequest())
            m_RequestPool.Push(&request->poolLink);
    }
}

// Expects that no other thread still queues, waits or uploads. Every request is in one place, be
// it a slot, the parked node, a queue or the pool, and is deleted from there. The ring goes last
// because reads and conversions write into it.
AsyncUploadManager::~AsyncUploadManager()
{
    // Reads still running write into the ring: let them end first.
    for (AsyncReadCommand& slot : m_Slots)
    {
        if (slot.status.load(std::memory_order_acquire) == kAsyncReadInProgress)
            Reader().WaitForCompletion(&slot);
    }
    for (AtomicStack* pool : {&m_PendingNodePool, &m_ReadyNodePool})
    {
        while (AtomicNode* node = pool->Pop())
            FreeUploadNode(node);
    }
    // Requests in flight or queued are freed with their nodes.
    for (AsyncReadCommand& slot : m_Slots)
    {
        // A slot that is not free still owns its request, since ProcessCompletedReads hands the
        // request on and frees the slot in one pass. The conversion must end before the request it
        // works on is deleted.
        if (slot.status.load() != kSlotFree && slot.userData != nullptr)
        {
            AsyncUploadRequest* request = static_cast<AsyncUploadRequest*>(slot.userData);
            WaitForJobGroup(request->conversionJob);
            if (request->separateData != nullptr)
                MemoryFree(request->separateData, kUploadLabel);
            delete request;
        }
    }
    if (m_Parked != nullptr)
    {
        delete static_cast<AsyncUploadRequest*>(m_Parked->GetData(0));
        FreeUploadNode(m_Parked);
    }
    for (AtomicQueue* queue : {m_PendingQueue, m_ReadyQueue})
    {
        if (queue == nullptr)
            continue;
        // Requests still queued (or collected and waiting to upload) are
        // freed with their nodes; their slots were freed already.
        while (AtomicNode* node = queue->Dequeue())
        {
            if (AsyncUploadRequest* request = static_cast<AsyncUploadRequest*>(node->GetData(0)))
            {
                WaitForJobGroup(request->conversionJob);
                if (request->separateData != nullptr)
                    MemoryFree(request->separateData, kUploadLabel);
                delete request;
            }
            FreeUploadNode(node);
        }
        DestroyAtomicQueue(queue);
    }
    // The links are embedded in the requests, so deleting the request also frees its link.
    while (AtomicNode* link = m_RequestPool.Pop())
        delete RequestOfPoolLink(link);
    delete m_Ring;
}

// Falls back to the allocator when the pool is empty and counts just those cases. Such a node is
// pushed to a pool after use like the others, so the pool grows to the peak demand. Null means
// that memory ran out.
AtomicNode* AsyncUploadManager::TakeNode(AtomicStack& pool, std::atomic<int32_t>& allocations)
{
    if (AtomicNode* node = pool.Pop())
        return node;
    AtomicNode* node = AllocateUploadNode();
    if (node != nullptr)
        allocations.fetch_add(1, std::memory_order_relaxed);
    return node;
}

// The caller fills in the request and passes it to QueueRequest, or gives it back with
// ReleaseRequest. Clearing happens on the way out of the pool, so a retired request keeps its old
// contents until it is taken again.
AsyncUploadRequest* AsyncUploadManager::AcquireRequest()
{
    AsyncUploadRequest* request = RequestOfPoolLink(m_RequestPool.Pop());
    if (request == nullptr)
    {
        request = NewUploadRequest();
        if (request == nullptr)
            return nullptr;
        m_RequestAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    request->Clear();
    return request;
}

void AsyncUploadManager::ReleaseRequest(AsyncUploadRequest* request)
{
    if (request != nullptr)
        m_RequestPool.Push(&request->poolLink);
}

// Hands the request over and returns the version to wait for. If it returns 7, the request is done
// once its version is no longer 7; retirement makes it 8. After this call the caller may use the
// request for IsRequestDone and TakeRequestFailure, but no longer change it.
uint32_t AsyncUploadManager::QueueRequest(AsyncUploadRequest* request)
{
    // Read before the request is enqueued: afterwards another thread may retire it and raise the
    // version, and the caller would then wait for an upload that has already ended.
    const uint32_t version = static_cast<uint32_t>(request->version.load(std::memory_order_acquire));
    AtomicNode* node = TakeNode(m_PendingNodePool, m_PendingNodeAllocations);
    if (node == nullptr)
    {
        // Nothing can carry it: it is retired as failed at once.
        LogUploadError("AsyncUploadManager: out of memory while queuing the upload of '" +
                       std::string(request->textureName.c_str()) + "'");
        {
            ScopedMutexLock lock(m_FailureMutex);
            m_Failures.emplace_back(request, request->version.load());
        }
        request->version.fetch_add(1, std::memory_order_acq_rel);
        m_RequestPool.Push(&request->poolLink);
        return version;
    }
    node->SetData(0, request);
    node->SetData(1, nullptr);
    // Counted before it is enqueued, so the uploading side cannot finish a request that the count
    // does not yet include and take the queue for empty.
    m_QueuedCount.fetch_add(1, std::memory_order_acq_rel);
    m_PendingQueue->Enqueue(node);
    return version;
}

// Tests for a different version, not a larger one, so the counter may wrap around. A null request
// counts as done.
bool AsyncUploadManager::IsRequestDone(const AsyncUploadRequest* request, uint32_t version)
{
    return request == nullptr || static_cast<uint32_t>(request->version.load(std::memory_order_acquire)) != version;
}

// Asks once: the record is removed when found, and a second call for the same upload returns
// false. The version is part of the key because requests are recycled, so an older failure of the
// same object does not match a newer upload.
bool AsyncUploadManager::TakeRequestFailure(const AsyncUploadRequest* request, uint32_t version)
{
    ScopedMutexLock lock(m_FailureMutex);
    for (size_t i = 0; i < m_Failures.size(); ++i)
    {
        if (m_Failures[i].first == request && static_cast<uint32_t>(m_Failures[i].second) == version)
        {
            m_Failures.erase(m_Failures.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

// A reader set through SetFileReader takes precedence; a null one selects the process's own. A
// command must be waited for on the reader that received it, so the reader should change only
// while no read is running.
AsyncUploadFileReader& AsyncUploadManager::Reader()
{
    return m_Reader != nullptr ? *m_Reader : static_cast<AsyncUploadFileReader&>(g_ProcessFileReader);
}

void AsyncUploadManager::SetFileReader(AsyncUploadFileReader* reader)
{
    m_Reader = reader;
}

void AsyncUploadManager::ReleaseRing(uint64_t bytes)
{
    if (m_Ring != nullptr && bytes != 0)
        m_Ring->Release(bytes);
}

// The order matters. The failure is recorded under the old version before the version rises, so a
// waiter that sees the change also finds the failure. The push into the pool comes last, because
// another thread may take and clear the request from then on.
void AsyncUploadManager::RetireRequest(AsyncUploadRequest& request, bool failed)
{
    ++m_CompletedCount;
    if (failed)
    {
        ScopedMutexLock lock(m_FailureMutex);
        if (m_Failures.size() >= kMaxRememberedFailures)
            m_Failures.erase(m_Failures.begin());
        m_Failures.emplace_back(&request, request.version.load(std::memory_order_relaxed));
    }
    request.version.fetch_add(1, std::memory_order_acq_rel);
    ReleaseRing(request.reservedBytes);
    request.reservedBytes = 0;
    m_RequestPool.Push(&request.poolLink);
}

// One step of the pipeline. Bytes read in an earlier step are uploaded here, and the ring space
// this frees is offered to new reads at the end. A valid stopTextureID ends the uploading as soon
// as that texture's request has been handled, failed or not.
void AsyncUploadManager::AsyncResourceUpload(GfxDevice& device, int timeSliceMs, int bufferSizeMB,
                                             TextureID stopTextureID)
{
    ++m_TimeSlices;
    const uint64_t start = GetHostTicks();
    const double budget = static_cast<double>(timeSliceMs) / 1000.0;
    ProcessCompletedReads();
    for (;;)
    {
        // Tested before each upload, so an upload that starts in time may overrun the slice. A
        // slice of 0 uploads nothing but still collects finished reads and issues new ones.
        const double elapsed = static_cast<double>(TicksToNanoseconds(GetHostTicks() - start)) * 1e-9;
        if (!(elapsed < budget))
            break;
        AtomicNode* node = m_ReadyQueue->Dequeue();
        if (node == nullptr)
            break;
        AsyncUploadRequest* request = static_cast<AsyncUploadRequest*>(node->GetData(0));
        const bool failedRead = node->GetData(1) != nullptr;
        m_ReadyNodePool.Push(node);
        // Copied now, because both branches return the request to the pool, where it may be reused
        // before the comparison below.
        const TextureID id = request->textureID;
        if (failedRead)
            RetireRequest(*request, true);
        else
            UploadRequest(device, *request);
        if (stopTextureID.IsValid() && id == stopTextureID)
            break;
    }
    // The ring is settled first, since ScheduleReads does nothing without one. It was dropped if
    // the last batch completed, and is made here for the first requests of a new batch.
    UpdateRingBuffer(bufferSizeMB);
    ScheduleReads();
}

// Walks the slots in issue order and stops at the first one not ready, even if later reads have
// finished: the ready queue has to keep the order in which ring space was reserved.
void AsyncUploadManager::ProcessCompletedReads()
{
    for (int i = 0; i < kSlotCount; ++i)
    {
        AsyncReadCommand& slot = m_Slots[m_ReadSlot];
        const uint32_t status = slot.status.load(std::memory_order_acquire);
        if (status == kAsyncReadInProgress || status == kSlotFree)
            break;
        AsyncUploadRequest* request = static_cast<AsyncUploadRequest*>(slot.userData);
        if (status == kAsyncReadDone)
        {
            if ((request->flags & kAsyncUploadConvert) != 0)
            {
                // A conversion that is not finished leaves the slot at the head, so a later step
                // comes through here again; the flag keeps the job from being started twice.
                // Without worker threads the conversion runs inline, since no worker would pick up
                // the job.
                if (!request->conversionScheduled)
                {
                    request->conversionScheduled = true;
                    if (GetJobWorkerThreadCount() == 0)
                        AsyncUploadRequest::ConvertImages(request);
                    else
                        ScheduleJob(request->conversionJob, &AsyncUploadRequest::ConvertImages, request);
                }
                if (!IsJobGroupCompleted(request->conversionJob))
                    break;
            }
            // Without a node the slot stays as it is, and the next step tries again.
            AtomicNode* node = TakeNode(m_ReadyNodePool, m_ReadyNodeAllocations);
            if (node == nullptr)
                break;
            node->SetData(0, request);
            node->SetData(1, nullptr);
            m_ReadyQueue->Enqueue(node);
        }
        else
        {
            // The message goes to the console and the upload counts as failed, which a waiter
            // learns from TakeRequestFailure.
            WaitForJobGroup(request->conversionJob);
            ConsolePrintf("async texture load: failed to load %s from %s\n", request->textureName.c_str(),
                          request->filePath.c_str());
            // Ring space is given back in ring order: with earlier requests
            // still waiting to upload, this one retires behind them.
            AtomicNode* node = m_ReadyQueue->IsEmpty() ? nullptr : TakeNode(m_ReadyNodePool, m_ReadyNodeAllocations);
            if (node != nullptr)
            {
                // The non-null data 1 tells AsyncResourceUpload to retire this request instead of
                // uploading it.
                node->SetData(0, request);
                node->SetData(1, request);
                m_ReadyQueue->Enqueue(node);
            }
            else
                RetireRequest(*request, true);
        }
        // CloseFile compares the slot paths under the same mutex, so it sees a slot either
        // occupied with its path or fully freed.
        ScopedMutexLock lock(m_Mutex);
        slot.status.store(kSlotFree, std::memory_order_release);
        slot.cancel.store(0, std::memory_order_relaxed);
        slot.path.clear();
        slot.waiting.store(false, std::memory_order_relaxed);
        slot.buffer = nullptr;
        slot.size = 0;
        slot.userData = nullptr;
        m_ReadSlot = (m_ReadSlot + 1) % kSlotCount;
    }
}

// Issues reads until a request finds no slot or no ring space. That request is parked and is the
// first to be tried next time, so a large request is not overtaken by smaller ones behind it.
void AsyncUploadManager::ScheduleReads()
{
    if (m_Ring == nullptr)
        return;
    AtomicNode* node = m_Parked;
    m_Parked = nullptr;
    if (node == nullptr)
        node = m_PendingQueue->Dequeue();
    while (node != nullptr)
    {
        if (!IssueRead(node, m_Slots[m_WriteSlot]))
        {
            m_Parked = node;
            return;
        }
        node = m_PendingQueue->Dequeue();
    }
}

// Works out the ring bytes of a request. They lie in this order: source images, their tail, then
// for a conversion the second set with its tail and the first set with its tail. secondShare
// covers the second set and its tail, which IssueRead needs to place the first. False means more
// than kMaxRingSize.
bool AsyncUploadManager::ReservationSize(const AsyncUploadRequest& request, uint64_t& total, uint64_t& secondShare)
{
    const uint64_t count = static_cast<uint64_t>(std::max(0, request.imageCount));
    const uint64_t base = request.dataSize * count;
    // Sizes are added in 64 bits, each part bounded so that no sum wraps.
    total = base + UploadPadBytes(request.format);
    secondShare = 0;
    // Each factor is bounded as well as the product, since a product that wrapped in 64 bits could
    // look small. A negative image count has already become 0.
    if (request.dataSize > kMaxRingSize || count > kMaxRingSize || base > kMaxRingSize)
        return false;
    if ((request.flags & kAsyncUploadConvert) != 0)
    {
        const AsyncUploadImage& second = request.secondConverted;
        const AsyncUploadImage& first = request.firstConverted;
        const uint64_t secondCount = static_cast<uint64_t>(std::max(0, second.imageCount));
        const uint64_t firstCount = static_cast<uint64_t>(std::max(0, first.imageCount));
        if (second.imageSize > kMaxRingSize || first.imageSize > kMaxRingSize || secondCount > kMaxRingSize ||
            firstCount > kMaxRingSize || second.imageSize * secondCount > kMaxRingSize ||
            first.imageSize * firstCount > kMaxRingSize)
            return false;
        secondShare = second.imageSize * secondCount + UploadPadBytes(second.format);
        total += secondShare + first.imageSize * firstCount + UploadPadBytes(first.format);
        // Rounds up to a multiple of 4: 1001 becomes 1004.
        total = (total + 3) & ~uint64_t(3);
    }
    return total <= kMaxRingSize;
}

// True means the node has been dealt with, either by starting the read or by retiring an oversized
// request as failed. False means no slot or no ring space, and the caller must keep the node, with
// the request unchanged.
bool AsyncUploadManager::IssueRead(AtomicNode* node, AsyncReadCommand& slot)
{
    if (slot.status.load(std::memory_order_acquire) != kSlotFree)
        return false;
    AsyncUploadRequest& request = *static_cast<AsyncUploadRequest*>(node->GetData(0));
    const bool convert = (request.flags & kAsyncUploadConvert) != 0;
    const uint64_t base = request.dataSize * static_cast<uint64_t>(std::max(0, request.imageCount));
    const uint64_t pad = UploadPadBytes(request.format);
    uint64_t total = 0;
    uint64_t secondShare = 0;
    if (!ReservationSize(request, total, secondShare))
    {
        LogUploadError("AsyncUploadManager: the upload of '" + std::string(request.textureName.c_str()) +
                       "' needs more than the largest staging buffer of " + std::to_string(kMaxRingSize) +
                       " bytes; it is not uploaded");
        // Counted as issued and completed, the slot left free.
        ++m_IssuedCount;
        RetireRequest(request, true);
        m_PendingNodePool.Push(node);
        return true;
    }
    // Noted before the allocation is tried: if the ring is too small, the request parks and
    // UpdateRingBuffer reads from here how far to grow once the ring is idle.
    if (total >= m_RingSize)
        m_RequiredSize = std::max(m_RequiredSize, total);
    uint8_t* destination = m_Ring->Allocate(total);
    if (destination == nullptr)
        return false;

    // Held while the path and buffer are written, so that CloseFile does not compare a
    // half-written path.
    ScopedMutexLock lock(m_Mutex);
    request.reservedBytes = total;
    request.ringData = destination;
    if (convert)
    {
        // With 1000 source bytes, a tail of 4 and a second share of 404, the second set starts at
        // 1004 and the first at 1408. The read itself covers just the 1000 source bytes.
        request.secondConverted.data = destination + base + pad;
        request.firstConverted.data = request.secondConverted.data + secondShare;
    }
    slot.buffer = destination;
    slot.size = base;
    slot.offset = request.fileOffset;
    slot.path = request.filePath;
    slot.userData = &request;
    slot.cancel.store(0, std::memory_order_relaxed);
    Reader().Request(&slot);
    ++m_IssuedCount;
    m_PendingNodePool.Push(node);
    m_WriteSlot = (m_WriteSlot + 1) % kSlotCount;
    return true;
}

// Replaces or drops the ring, which is possible only while no issued request is outstanding,
// because slots, jobs and requests hold plain pointers into it.
void AsyncUploadManager::UpdateRingBuffer(int bufferSizeMB)
{
    if (m_IssuedCount != m_CompletedCount)
        return;
    int32_t expected = m_IssuedCount;
    // Equal counts mean that everything queued has been retired, so the memory is given back. If
    // another thread queues a request in the meantime, the exchange fails and the code below
    // provides a ring for it.
    if (m_QueuedCount.compare_exchange_strong(expected, 0, std::memory_order_acq_rel))
    {
        delete m_Ring;
        m_Ring = nullptr;
        m_RingSize = 0;
        m_RequiredSize = 0;
        m_IssuedCount = 0;
        m_CompletedCount = 0;
        return;
    }
    const uint64_t asked = static_cast<uint64_t>(std::max(0, bufferSizeMB)) << 20;
    // The larger of the configured size and the largest need seen, up to the limit. With 4 MB
    // configured and a parked request of 5 MiB, the size becomes 5 MiB and the capacity 8 MiB.
    m_RequiredSize = std::min(kMaxRingSize, std::max(asked, m_RequiredSize));
    if (m_RequiredSize > m_RingSize || m_Ring == nullptr)
    {
        // The old ring is deleted before the new one is allocated, so the two do not exist side by
        // side.
        delete m_Ring;
        m_Ring = nullptr;
        m_RingSize = 0;
        const uint64_t capacity = NextUploadRingCapacity(std::max<uint64_t>(m_RequiredSize, 16));
        // The request offered first (parked, else the head of the queue,
        // which the reads below would take next): when its reservation is
        // larger than the whole new ring, it only parks there and makes the
        // ring grow at the next idle moment. Such a ring holds no memory: a
        // block of its size, made and dropped untouched, would only move the
        // heap under the device's texture copies.
        if (m_Parked == nullptr)
            m_Parked = m_PendingQueue->Dequeue();
        uint64_t firstTotal = 0, firstSecondShare = 0;
        // A request over the limit also gets a ring with memory: IssueRead retires it without
        // reserving anything, and the requests behind it can then use the ring.
        const bool withMemory =
            m_Parked == nullptr ||
            !ReservationSize(*static_cast<const AsyncUploadRequest*>(m_Parked->GetData(0)), firstTotal,
                             firstSecondShare) ||
            firstTotal <= capacity;
        AsyncUploadRingBuffer* ring = new AsyncUploadRingBuffer(capacity, withMemory);
        if (!ring->IsValid())
        {
            LogUploadError("AsyncUploadManager: the staging buffer of " + std::to_string(ring->GetCapacity()) +
                           " bytes could not be allocated");
            delete ring;
            // The requests remain queued and m_Ring stays null, so the next step tries the
            // allocation again.
            return;
        }
        m_Ring = ring;
        // Keeps the size before rounding, which is what m_RequiredSize is compared with above.
        m_RingSize = m_RequiredSize;
        m_PeakRingSize = std::max(m_PeakRingSize, m_RingSize);
    }
}

// Sends one request to the device and retires it. A dimension the device lacks or the switch does
// not know is logged and retired as failed, so its waiters are released too.
void AsyncUploadManager::UploadRequest(GfxDevice& device, AsyncUploadRequest& request)
{
    // The converted images are read below, so their job must have ended; for collected requests it
    // already has.
    WaitForJobGroup(request.conversionJob);
    GLTextureSettings settings;
    settings.m_FilterMode = request.GetFilterMode();
    settings.m_Aniso = request.GetAniso();
    settings.m_MipBias = request.mipBias;
    settings.m_WrapU = request.GetWrapU();
    settings.m_WrapV = request.GetWrapV();
    settings.m_WrapW = request.GetWrapW();
    settings.ApplyFormatFilterFallback(request.format);
    const int dimension = request.GetDimension();
    const bool hasMips = (request.flags & kAsyncUploadHasMipMaps) != 0;
    auto apply = [&](TextureID id, bool nonPowerOfTwo) {
        device.SetTextureParams(id, static_cast<TextureDimension>(dimension),
                                settings.MakeSamplingParams(dimension, hasMips, nonPowerOfTwo));
    };
    // Data in its own allocation takes precedence over the ring, and is freed below once the
    // device calls have returned.
    const uint8_t* data = request.separateData != nullptr ? request.separateData : request.ringData;
    const int mipCount = request.GetMipCount();
    const int colorSpace = request.GetColorSpace();
    const GraphicsCaps& caps = GetGraphicsCaps();
    bool ok = true;
    switch (dimension)
    {
    case kTexDim2D:
        if ((request.flags & kAsyncUploadConvert) == 0)
        {
            // Both sides must be powers of two, since the sampling parameters may differ
            // otherwise: 256 x 128 passes false, 256 x 100 true. The converted path always passes
            // false.
            const bool npot = !(IsPowerOfTwo(request.width) && IsPowerOfTwo(request.height));
            auto upload = [&](TextureID id) {
                device.DeleteTexture(id);
                UploadTexture2DWithSkip(device, id, data, request.dataSize, request.width, request.height, mipCount,
                                        request.format, request.requestKind, colorSpace, Texture::GetTextureQuality());
                apply(id, npot);
            };
            upload(request.textureID);
            if ((request.flags & kAsyncUploadSecondTexture) != 0)
                upload(request.secondTextureID);
        }
        else
        {
            auto upload = [&](TextureID id, const AsyncUploadImage& image) {
                UploadTexture2DWithSkip(device, id, image.data, image.imageSize, image.width, image.height,
                                        image.mipCount, image.format, request.requestKind, colorSpace,
                                        Texture::GetTextureQuality());
                apply(id, false);
            };
            device.DeleteTexture(request.textureID);
            // In usage mode 6 the main texture gets the padded images. Otherwise it gets the
            // scaled ones, and the padded images go to the second texture if the request has one.
            if (request.GetUsageMode() == 6)
                upload(request.textureID, request.firstConverted);
            else
            {
                upload(request.textureID, request.secondConverted);
                if ((request.flags & kAsyncUploadSecondTexture) != 0)
                {
                    device.DeleteTexture(request.secondTextureID);
                    upload(request.secondTextureID, request.firstConverted);
                }
            }
        }
        break;
    case kTexDim3D:
        ok = caps.has3DTexture;
        if (ok)
        {
            // The format is always the linear one here, whatever the request's colour space,
            // unlike in the cube and array cases.
            device.UploadTexture3D(request.textureID, request.ringData, static_cast<size_t>(request.dataSize),
                                   request.width, request.height, request.depth,
                                   static_cast<int>(GetGraphicsFormat(request.format, false)), mipCount,
                                   request.requestKind);
            apply(request.textureID, false);
        }
        break;
    case kTexDimCUBE:
        device.DeleteTexture(request.textureID);
        device.UploadTextureCube(request.textureID, data, static_cast<size_t>(request.dataSize),
                                 static_cast<int>(request.faceDataSize), request.width,
                                 UploadGraphicsFormat(request.format, colorSpace), mipCount, request.requestKind,
                                 colorSpace);
        apply(request.textureID, false);
        break;
    case kTexDim2DArray:
        ok = caps.maxTextureArraySlices > 0;
        if (ok)
        {
            // Arrays pass the size of one element instead of the whole dataSize, and the number of
            // slices comes from depth; the cube array case takes its count from elementCount.
            device.UploadTexture2DArray(request.textureID, request.ringData, static_cast<size_t>(request.elementSize),
                                        request.width, request.height, request.depth,
                                        UploadGraphicsFormat(request.format, colorSpace), mipCount,
                                        request.requestKind, colorSpace);
            apply(request.textureID, false);
        }
        break;
    case kTexDimCubeArray:
        // No capability says cube arrays apart: they need array slices for
        // six faces.
        ok = caps.maxTextureArraySlices >= 6;
        if (ok)
        {
            device.UploadTextureCubeArray(request.textureID, request.ringData,
                                          static_cast<size_t>(request.elementSize), request.width,
                                          request.elementCount, UploadGraphicsFormat(request.format, colorSpace),
                                          mipCount, request.requestKind, colorSpace);
            apply(request.textureID, false);
        }
        break;
    default:
        ok = false;
        break;
    }

    if (request.separateData != nullptr)
    {
        MemoryFree(request.separateData, kUploadLabel);
        request.separateData = nullptr;
    }
    if (!ok)
        LogUploadError("AsyncResourceUpload failed.");
    // Must come before RetireRequest, after which the request and its name may already belong to
    // another caller.
    if (!request.textureName.empty())
        device.SetTextureName(request.textureID, request.textureName.c_str());
    RetireRequest(request, !ok);
}

// Runs whole steps on the calling thread until the version changes. Several rounds are normal: one
// step issues the read, the wait below lets it finish, and the next step collects and uploads it,
// with one more round if a conversion has to run.
void AsyncUploadManager::SyncAsyncResourceUpload(GfxDevice& device, TextureID textureID,
                                                 const AsyncUploadRequest* request, uint32_t version,
                                                 int bufferSizeMB)
{
    while (!IsRequestDone(request, version))
    {
        AsyncResourceUpload(device, kSyncTimeSliceMs, bufferSizeMB, textureID);
        if (IsRequestDone(request, version))
            return;
        // With nothing queued, no further step could change the version and the loop would not
        // end; this happens when the request was never queued here.
        if (!HasQueuedRequests())
        {
            LogUploadError("SyncAsyncResourceUpload: the upload request cannot complete (nothing left to upload)");
            return;
        }
        WaitForCurrentRead();
    }
}

// Waits for the oldest slot, because later ones cannot be collected before it.
void AsyncUploadManager::WaitForCurrentRead()
{
    if (m_QueuedCount.load(std::memory_order_acquire) == 0)
        return;
    AsyncReadCommand& slot = m_Slots[m_ReadSlot];
    Reader().WaitForCompletion(&slot);
    // A finished read whose conversion runs holds the head: wait for it too.
    if (slot.status.load(std::memory_order_acquire) == kAsyncReadDone && slot.userData != nullptr)
    {
        AsyncUploadRequest* request = static_cast<AsyncUploadRequest*>(slot.userData);
        // The conversion is started by ProcessCompletedReads, not here. If it has not been
        // scheduled yet, this returns at once and the next step starts it.
        if (request->conversionScheduled)
            WaitForJobGroup(request->conversionJob);
    }
}

// Refuses to close a file that an occupied slot still refers to, and returns false with an error
// logged. Requests that have no slot yet do not hold the file back.
bool AsyncUploadManager::CloseFile(const core::string& path)
{
    if (m_QueuedCount.load(std::memory_order_acquire) >= 1)
    {
        ScopedMutexLock lock(m_Mutex);
        // Occupied slots follow one another from the read position, so the first free slot ends
        // the search.
        for (int i = 0; i < kSlotCount; ++i)
        {
            const AsyncReadCommand& slot = m_Slots[(m_ReadSlot + i) % kSlotCount];
            if (slot.status.load(std::memory_order_acquire) == kSlotFree)
                break;
            if (slot.path == path)
            {
                const std::string message = "AsyncUploadManager: Failed to close file " + std::string(path.c_str()) +
                                            ". Ensure all async operations are complete before unloading bundles.";
                LogUploadError(message);
                return false;
            }
        }
    }
    Reader().CloseCachedFile(path);
    return true;
}

// ---- Process-wide ------------------------------------------------------------------------------

void CreateAsyncUploadManager()
{
    // A second call keeps the existing manager, so the runtime initialisation and
    // InstallAsyncUploadManager may both call this in either order.
    if (g_AsyncUploadManager == nullptr)
        g_AsyncUploadManager = new AsyncUploadManager();
}

void DestroyAsyncUploadManager()
{
    delete g_AsyncUploadManager;
    g_AsyncUploadManager = nullptr;
}

AsyncUploadManager* GetAsyncUploadManager()
{
    return g_AsyncUploadManager;
}

// The request and the version under which it was queued, to be tested with IsRequestDone. Null and
// objects that are not textures give a null request, which counts as done.
std::pair<AsyncUploadRequest*, uint32_t> GetTextureAsyncUploadRequest(Object* object)
{
    if (object == nullptr || !object->IsDerivedFrom(TypeOf<Texture>()))
        return {nullptr, 0};
    const Texture* texture = static_cast<const Texture*>(object);
    return {texture->GetStreamedUploadRequest(), texture->GetStreamedUploadFence()};
}

void InstallAsyncUploadManager()
{
    CreateAsyncUploadManager();
    // The services are read, changed in one member and written back, so that entries installed by
    // others are kept.
    PreloadIntegrationServices services = GetPreloadIntegrationServices();
    services.asyncUploadTimeSlice = &RunIntegrationUploadTimeSlice;
    SetPreloadIntegrationServices(services);
    // From here on the device's upload steps and waits come back into this manager through the
    // hooks, and pending texture uploads can be asked for as fences.
    SetAsyncUploadDeviceHooks(&kAsyncUploadDeviceHooks);
    SetPendingUploadFenceQuery(&QueryTextureUploadFence);
}
