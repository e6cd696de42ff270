// Fuzzes the reading of the analytics client's persistent values from the
// text of a "values" file. Whatever the text, no text field grows beyond the
// input, and what was read writes out as a text that reads back to itself.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Modules/DorodConnect/PersistentValues.h"

using DorodEngine::Connect::PersistentValues;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    core::string text;
    text.assign(reinterpret_cast<const char*>(data), size);
    PersistentValues values;
    DOROD_FUZZ_CHECK(values.FromJson(text) == (size != 0));
    // A number read into a text takes at most a formatted double's length.
    const size_t bound = size + 320;
    DOROD_FUZZ_CHECK(values.m_ConfigETag.size() <= bound && values.m_EngineVersion.size() <= bound &&
                     values.m_ApplicationVersion.size() <= bound);
    const core::string written = values.ToJson();
    PersistentValues again;
    DOROD_FUZZ_CHECK(again.FromJson(written));
    DOROD_FUZZ_CHECK(again.ToJson() == written);
    return 0;
}
