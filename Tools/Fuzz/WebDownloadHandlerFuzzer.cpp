// Fuzzes the in-memory download handler with announced lengths and chunk
// sizes taken from the input, as a hostile peer would choose them: the body
// holds exactly the bytes given, in order; progress stays within 0..1; the
// reservation stays bounded whatever length is announced.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Modules/DorodWebRequest/DownloadHandlerBuffer.h"
#include "Modules/DorodWebRequest/Internal/WebRequestAllocation.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    DownloadHandlerBuffer* buffer = WebRequestNew<DownloadHandlerBuffer>();
    dynamic_array<uint8_t> expected(kMemWebRequest);
    size_t at = 0;
    while (at < size)
    {
        const uint8_t control = data[at++];
        if ((control & 0x80) != 0 && at + 8 <= size)
        {
            uint64_t length = 0;
            std::memcpy(&length, data + at, 8);
            at += 8;
            buffer->ReceiveContentLength(length);
            DOROD_FUZZ_CHECK(buffer->GetCapacity() <= buffer->GetDataSize() + DownloadHandlerBuffer::kMaxReserveAhead ||
                             buffer->GetCapacity() <= 2 * buffer->GetDataSize());
            continue;
        }
        size_t chunk = control & 0x7F;
        if (chunk > size - at)
            chunk = size - at;
        DOROD_FUZZ_CHECK(buffer->ReceiveData(data + at, chunk) == chunk);
        for (size_t i = 0; i < chunk; ++i)
            expected.push_back(data[at + i]);
        at += chunk;
        const float progress = buffer->GetProgress();
        DOROD_FUZZ_CHECK(progress >= 0.0f && progress <= 1.0f);
    }
    dynamic_array<uint8_t> copy(kMemWebRequest);
    buffer->CopyData(copy);
    DOROD_FUZZ_CHECK(copy.size() == expected.size());
    DOROD_FUZZ_CHECK(copy.size() == 0 || std::memcmp(copy.data(), expected.data(), copy.size()) == 0);
    DOROD_FUZZ_CHECK(buffer->GetReceivedBytes() == expected.size());
    buffer->CompleteContent();
    DOROD_FUZZ_CHECK(buffer->GetProgress() == 1.0f);
    buffer->Release();
    return 0;
}
