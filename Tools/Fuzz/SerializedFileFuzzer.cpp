// Opens the input as a serialized file and reads every object it lists
// whose class can be produced: the file must either be refused with a logged
// reason or open, and then every read stays inside its object's bytes.
#include "FuzzSupport.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializedFile.h"

#include <vector>

namespace
{
const int32_t kBuildSettingsClassID = 141;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    static bool started = false;
    if (!started)
    {
        StartEngineClassesForTests();
        started = true;
    }
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data, data + size);
    MemoryCacheReader source(bytes);
    SerializedFile* file = new SerializedFile(kMemSerialization);
    if (file->OpenForReading(source, nullptr, 0, 0, -1) == kSerializedFileOpened)
    {
        DOROD_FUZZ_CHECK(file->GetObjects().size() <= size);
        std::vector<int64_t> ids;
        file->GetProducibleObjectIDs(ids);
        for (int64_t pathID : ids)
        {
            const TypeRecord* type = file->GetObjectType(pathID);
            // Build settings of too old a version end the player on purpose.
            if (type->classID == kBuildSettingsClassID)
                continue;
            Object* object = Object::Produce(type, type, 2, kMemSerialization, kCreateObjectFromNonMainThread);
            if (object == nullptr)
                continue;
            bool tolerant = false;
            file->ReadObject(pathID, kSerializedFileLoadingMode, true, *object, &tolerant);
            DeleteObjectMemory(object);
        }
    }
    file->Release();
    return 0;
}
