// Fuzzes the cloud database stand-in's record-file reader: the input is a
// record file's text. It ends with a record or a message, never both, and a
// record it reads writes back to a text that reads to the same record.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Platform/CloudKit/CloudKit.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    const std::string text(reinterpret_cast<const char*>(data), size);
    cloudkit::Record record;
    std::string error;
    if (!cloudkit::ReadRecordText(text, "Fuzzed", record, error))
    {
        if (error.empty() || !record.fields.empty())
            std::abort();
        return 0;
    }
    const std::string written = cloudkit::WriteRecordText(record);
    cloudkit::Record again;
    if (!cloudkit::ReadRecordText(written, "Fuzzed", again, error) || cloudkit::WriteRecordText(again) != written)
        std::abort();
    return 0;
}
