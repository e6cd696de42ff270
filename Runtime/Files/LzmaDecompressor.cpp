/*
 * Decodes raw LZMA1 data that begins with its property bytes, either as a whole block in one call
 * or piece by piece through a context. Both ways share the decoder set-up and the allocator; the
 * block way keeps its lzma_stream on the stack, the stream way keeps it in the context between
 * calls. A streamed read creates the context, may then set the dictionary limit, decodes
 * repeatedly and finally releases the context. Once liblzma reports an error in a stream, the
 * context refuses further decoding until CreateStreamContext restarts it.
 */
#include "Runtime/Files/LzmaDecompressor.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <lzma.h>

#include <cstring>
#include <new>

namespace
{
// liblzma allocates its tables through this pair, under the "File" label.
void* LzmaAllocate(void* opaque, size_t count, size_t size)
{
    // Without this check count * size could wrap to a small number and liblzma would write past
    // the block. Testing size first avoids a division by zero.
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    // liblzma reports a refused allocation as LZMA_MEM_ERROR, so the request
    // may fail quietly here; the caller logs the failure.
    return MemoryAllocate(count * size, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void LzmaFree(void* opaque, void* ptr)
{
    MemoryFree(ptr, kMemFile);
}

const lzma_allocator s_LzmaAllocator = {LzmaAllocate, LzmaFree, nullptr};

// State of one streamed read, handed to callers as a void pointer.
struct LzmaStreamContext
{
    lzma_stream stream;
    // Read when the first decode call sets up the decoder; later changes would have no effect.
    uint32_t dictionaryLimit;
    // True while stream holds a live decoder, which needs lzma_end before it is reset or released.
    bool started;
    // Set at the end mark; later calls then succeed with 0 bytes consumed and 0 produced.
    bool ended;
    bool failed;
};

// Overwrites the stream without freeing it, so a live decoder must go through lzma_end first. The
// allocator is set after LZMA_STREAM_INIT, which clears it.
void ResetStream(LzmaStreamContext& context)
{
    context.stream = LZMA_STREAM_INIT;
    context.stream.allocator = &s_LzmaAllocator;
    context.dictionaryLimit = kMaxLzmaStreamDictionarySize;
    context.started = false;
    context.ended = false;
    context.failed = false;
}

const char* LzmaErrorText(lzma_ret result)
{
    switch (result)
    {
    case LZMA_MEM_ERROR:
        return "out of memory";
    case LZMA_OPTIONS_ERROR:
        return "unsupported properties";
    case LZMA_DATA_ERROR:
        return "corrupt data";
    case LZMA_BUF_ERROR:
        return "truncated data";
    default:
        return "decoder error";
    }
}

void LogLzmaError(const char* what, lzma_ret result)
{
    LogString(Format("LZMA %s failed: %s (liblzma code %d)", what, LzmaErrorText(result), static_cast<int>(result))
                  .c_str(),
              __FILE__, __LINE__, kLogModeError);
}

// Format facts: byte 0 is (pb * 5 + lp) * 9 + lc, bytes 1-4 the dictionary
// size, little-endian. liblzma's LZMA1 decoder takes lc + lp up to 4 only.
// The dictionary is capped at dictionaryLimit (never below liblzma's 4096):
// no match can reach further back than the bytes the block decodes to.
bool SetUpLzmaDecoder(lzma_stream& stream, const uint8_t* properties, uint32_t dictionaryLimit)
{
    const uint32_t bits = properties[0];
    if (bits >= 9 * 5 * 5)
    {
        LogString(Format("LZMA properties refused: first byte %u is above 224", bits).c_str(), __FILE__, __LINE__,
                  kLogModeError);
        return false;
    }
    lzma_options_lzma options;
    std::memset(&options, 0, sizeof(options));
    // For example, 93 gives lc = 93 % 9 = 3, lp = 10 % 5 = 0 and pb = 93 / 45 = 2. The largest
    // accepted byte, 224, unpacks to 8, 4 and 4, which the next test refuses.
    options.lc = bits % 9;
    options.lp = (bits / 9) % 5;
    options.pb = bits / 45;
    if (options.lc + options.lp > LZMA_LCLP_MAX)
    {
        LogString(Format("LZMA properties refused: %u literal context bits and %u literal position bits (at most %u "
                         "together are supported)",
                         options.lc, options.lp, static_cast<uint32_t>(LZMA_LCLP_MAX))
                      .c_str(),
                  __FILE__, __LINE__, kLogModeError);
        return false;
    }
    // Each byte is widened before its shift, as a promoted int could overflow at 24 bits. Bytes 00
    // 00 80 00 give 0x00800000, or 8 MiB.
    uint32_t dictionarySize = static_cast<uint32_t>(properties[1]) | static_cast<uint32_t>(properties[2]) << 8 |
                              static_cast<uint32_t>(properties[3]) << 16 | static_cast<uint32_t>(properties[4]) << 24;
    // The limit comes first and the minimum second: a declared 8 MiB with a limit of 1000 drops to
    // 1000, then rises to 4096.
    if (dictionarySize > dictionaryLimit)
        dictionarySize = dictionaryLimit;
    if (dictionarySize < LZMA_DICT_SIZE_MIN)
        dictionarySize = LZMA_DICT_SIZE_MIN;
    options.dict_size = dictionarySize;

    // A raw decoder reads no header, so the properties travel in options and callers must skip
    // those bytes in the input. The LZMA_VLI_UNKNOWN entry ends the list.
    const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    const lzma_ret result = lzma_raw_decoder(&stream, filters);
    if (result != LZMA_OK)
    {
        LogLzmaError("decoder set-up", result);
        return false;
    }
    return true;
}
} // namespace

// Decodes one whole block. On success *sourceSize becomes the bytes used, property bytes included,
// and *destinationSize the bytes written; on failure both keep their values.
bool LzmaDecompressor::Decompress(const void* source, uint32_t* sourceSize, void* destination,
                                  uint32_t* destinationSize)
{
    if (sourceSize == nullptr || destinationSize == nullptr || (source == nullptr && *sourceSize > 0) ||
        (destination == nullptr && *destinationSize > 0))
    {
        LogString("LZMA decompression called with a null buffer or size", __FILE__, __LINE__, kLogModeError);
        return false;
    }
    if (*sourceSize < kLzmaPropertiesSize)
    {
        LogString(Format("LZMA data of %u bytes is shorter than its 5 property bytes", *sourceSize).c_str(), __FILE__,
                  __LINE__, kLogModeError);
        return false;
    }
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const uint32_t capacity = *destinationSize;

    lzma_stream stream = LZMA_STREAM_INIT;
    stream.allocator = &s_LzmaAllocator;
    if (!SetUpLzmaDecoder(stream, in, capacity))
        return false;

    uint8_t emptyOut = 0;
    stream.next_in = in + kLzmaPropertiesSize;
    stream.avail_in = *sourceSize - kLzmaPropertiesSize;
    stream.next_out = capacity > 0 ? static_cast<uint8_t*>(destination) : &emptyOut;
    stream.avail_out = capacity;

    // Any end is accepted: the end mark, or a full destination. Running out of
    // input before either means the block is truncated.
    bool ok = false;
    for (;;)
    {
        const size_t inBefore = stream.avail_in;
        const size_t outBefore = stream.avail_out;
        const lzma_ret result = lzma_code(&stream, LZMA_RUN);
        // A full destination counts as the end because a raw block need not carry an end mark.
        // This is tested before the error codes.
        if (result == LZMA_STREAM_END || stream.avail_out == 0)
        {
            ok = true;
            break;
        }
        if (result != LZMA_OK && result != LZMA_BUF_ERROR)
        {
            LogLzmaError("block decoding", result);
            break;
        }
        // A pass that moves neither counter can never finish, so the loop must stop here. The
        // counters decide because liblzma may answer LZMA_OK on the first pass without progress.
        if (stream.avail_in == inBefore && stream.avail_out == outBefore)
        {
            LogString(Format("LZMA block of %u bytes is truncated: it ended after %u of at most %u bytes", *sourceSize,
                             static_cast<uint32_t>(capacity - stream.avail_out), capacity)
                          .c_str(),
                      __FILE__, __LINE__, kLogModeError);
            break;
        }
    }
    // total_in counts from after the property bytes, so they are added back: 100 coded bytes used
    // are reported as 105.
    if (ok)
    {
        *sourceSize = static_cast<uint32_t>(stream.total_in) + kLzmaPropertiesSize;
        *destinationSize = capacity - static_cast<uint32_t>(stream.avail_out);
    }
    // The loop is left only by break, so success and failure both free the decoder here.
    lzma_end(&stream);
    return ok;
}

// *context must be null, which allocates a new context, or one made here earlier, which is
// restarted. A restart also puts back the default dictionary limit, so a limit has to be set again
// for each stream.
bool LzmaDecompressor::CreateStreamContext(void** context)
{
    if (context == nullptr)
    {
        LogString("LZMA CreateStreamContext called without a context slot", __FILE__, __LINE__, kLogModeError);
        return false;
    }
    LzmaStreamContext* lzmaContext = static_cast<LzmaStreamContext*>(*context);
    if (lzmaContext == nullptr)
    {
        void* memory = MemoryAllocate(sizeof(LzmaStreamContext), 16, kMemFile, kAllocateOptionNone, __FILE__, __LINE__);
        if (memory == nullptr)
            return false;
        lzmaContext = new (memory) LzmaStreamContext;
        *context = lzmaContext;
    }
    else if (lzmaContext->started)
    {
        lzma_end(&lzmaContext->stream);
    }
    ResetStream(*lzmaContext);
    return true;
}

void LzmaDecompressor::ReleaseStreamContext(void* context)
{
    LzmaStreamContext* lzmaContext = static_cast<LzmaStreamContext*>(context);
    if (lzmaContext == nullptr)
        return;
    if (lzmaContext->started)
        lzma_end(&lzmaContext->stream);
    // The object was built by placement new in MemoryAllocate memory, so it is destroyed by hand
    // and freed under the same label.
    lzmaContext->~LzmaStreamContext();
    MemoryFree(lzmaContext, kMemFile);
}

// Lowers the dictionary size to what the stream will decode to. decodedSize must not be below the
// real size, or matches reaching further back than the dictionary fail as corrupt data. It is
// ignored once decoding has started, when the dictionary is already set up.
void LzmaDecompressor::SetStreamDictionaryLimit(void* context, uint32_t decodedSize)
{
    LzmaStreamContext* lzmaContext = static_cast<LzmaStreamContext*>(context);
    if (lzmaContext == nullptr || lzmaContext->started)
        return;
    lzmaContext->dictionaryLimit =
        decodedSize < kMaxLzmaStreamDictionarySize ? decodedSize : kMaxLzmaStreamDictionarySize;
}

// On success the sizes become the bytes consumed and produced, and the caller passes any
// unconsumed input again. On failure neither size is updated.
bool LzmaDecompressor::DecompressStream(void* context, const void* source, uint32_t* sourceSize, void* destination,
                                        uint32_t* destinationSize, int32_t finishMode)
{
    LzmaStreamContext* lzmaContext = static_cast<LzmaStreamContext*>(context);
    if (lzmaContext == nullptr)
        return false;
    if (sourceSize == nullptr || destinationSize == nullptr || (source == nullptr && *sourceSize > 0) ||
        (destination == nullptr && *destinationSize > 0))
    {
        LogString("LZMA stream decoding called with a null buffer or size", __FILE__, __LINE__, kLogModeError);
        return false;
    }
    if (finishMode != kDecompressFinishAny && finishMode != kDecompressFinishEnd)
    {
        LogString(Format("LZMA stream decoding refused: unknown finish mode %d", finishMode).c_str(), __FILE__,
                  __LINE__, kLogModeError);
        return false;
    }
    if (lzmaContext->failed)
    {
        LogString("LZMA stream decoding refused: the stream failed before and must be started again", __FILE__,
                  __LINE__, kLogModeError);
        return false;
    }

    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint32_t available = *sourceSize;
    const uint32_t capacity = *destinationSize;
    uint32_t consumed = 0;
    uint32_t produced = 0;

    if (!lzmaContext->started)
    {
        // The property bytes must arrive together, since a partial set is not stored. This refusal
        // consumes nothing and does not mark the stream failed, so a call with more data can
        // follow.
        if (available < kLzmaPropertiesSize)
        {
            LogString(Format("LZMA stream refused: its first %u bytes do not hold the 5 property bytes", available)
                          .c_str(),
                      __FILE__, __LINE__, kLogModeError);
            return false;
        }
        if (!SetUpLzmaDecoder(lzmaContext->stream, in, lzmaContext->dictionaryLimit))
        {
            lzma_end(&lzmaContext->stream);
            // ResetStream puts back the default limit, so the caller's limit is carried across it
            // for another attempt.
            const uint32_t limit = lzmaContext->dictionaryLimit;
            ResetStream(*lzmaContext);
            lzmaContext->dictionaryLimit = limit;
            return false;
        }
        lzmaContext->started = true;
        consumed = kLzmaPropertiesSize;
    }

    uint8_t emptyIn = 0;
    // With a capacity of 0 the loop is skipped, so a first call takes just the property bytes and
    // succeeds. It also means out is not null inside.
    while (!lzmaContext->ended && produced < capacity)
    {
        lzma_stream& stream = lzmaContext->stream;
        // The call is made even when the input is used up, because the decoder may still owe the
        // rest of a long match.
        stream.next_in = consumed < available ? in + consumed : &emptyIn;
        stream.avail_in = available - consumed;
        stream.next_out = out + produced;
        stream.avail_out = capacity - produced;
        const lzma_ret result = lzma_code(&stream, LZMA_RUN);
        // avail_in is now what was left over: with 100 available, 5 consumed before and 20 left,
        // this pass used 75.
        const uint32_t usedIn = static_cast<uint32_t>(available - consumed - stream.avail_in);
        const uint32_t madeOut = static_cast<uint32_t>(capacity - produced - stream.avail_out);
        consumed += usedIn;
        produced += madeOut;
        if (result == LZMA_STREAM_END)
        {
            lzmaContext->ended = true;
            break;
        }
        // LZMA_BUF_ERROR only says that no progress was possible: more input
        // is needed.
        if (result != LZMA_OK && result != LZMA_BUF_ERROR)
        {
            lzmaContext->failed = true;
            LogLzmaError("stream decoding", result);
            return false;
        }
        // No progress means more input is needed, which is not a failure: the call returns true
        // and the caller must notice the unchanged counts itself.
        if (usedIn == 0 && madeOut == 0)
            break;
    }
    *sourceSize = consumed;
    *destinationSize = produced;
    return true;
}
