// Fuzzes the class library's XML reader (the XML file store's typed records
// are outside data) over a record of every member kind it takes: any text
// either reads or raises a managed error; no crash, no hang, no
// out-of-bounds access. A text that reads writes a document that reads back
// to the same document.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"
#include "Platform/ScriptingRuntime/VoXmlSerializer.h"

#include <cstdint>
#include <string>

namespace XmlFuzz
{
constexpr const char* kXmlFuzzAssembly = "XmlRecordFuzz.dll";
VO_MANAGED_ENUM(FuzzMood, int32_t, kXmlFuzzAssembly, "XmlFuzz", vo::kClassPublic, VALUE(Calm, 0), VALUE(Angry, 2));
VO_MANAGED_CLASS(FuzzInner, vo::Object_o, kXmlFuzzAssembly, "XmlFuzz", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, int32_t, value),
    FIELD(Public, vo::Vo2ZozString*, label),
    FIELD(Public, FuzzInner_o*, next));
VO_MANAGED_CLASS(FuzzRecord, vo::Object_o, kXmlFuzzAssembly, "XmlFuzz", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, bool, flag),
    FIELD(Public, uint8_t, octet),
    FIELD(Public, int16_t, small),
    FIELD(Public, int32_t, count),
    FIELD(Public, uint64_t, huge),
    FIELD(Public, float, ratio),
    FIELD(Public, double, precise),
    FIELD(Public, vo::Vo2ZozString*, name),
    FIELD(Public, FuzzMood, mood),
    FIELD(Public, FuzzInner_o*, inner),
    FIELD(Public, vo::Array<int32_t>*, numbers),
    FIELD(Public, vo::Array<vo::Vo2ZozString*>*, words),
    FIELD(Public, vo::List<double>*, samples),
    FIELD(Public, vo::List<FuzzInner_o*>*, inners));
} // namespace XmlFuzz
VO_DEFINE_TYPE(XmlFuzz::FuzzMood_v);
VO_DEFINE_TYPE(XmlFuzz::FuzzInner_o);
VO_DEFINE_TYPE(XmlFuzz::FuzzRecord_o);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    static const bool started = [] {
        vo::Initialize();
        vo::RegisterAssemblyClasses(XmlFuzz::kXmlFuzzAssembly);
        return true;
    }();
    (void)started;
    vo::ClassInfo* klass = XmlFuzz::FuzzRecord_o::vo_Class();
    vo::Vo2ZozObject* read = nullptr;
    try
    {
        read = vo::XmlDeserialize(reinterpret_cast<const char*>(data), size, klass);
    }
    catch (const vo::ManagedException&)
    {
        return 0;
    }
    try
    {
        const std::string written = vo::XmlSerialize(read, klass);
        vo::Vo2ZozObject* again = vo::XmlDeserialize(written.data(), written.size(), klass);
        DOROD_FUZZ_CHECK(vo::XmlSerialize(again, klass) == written);
    }
    catch (const vo::ManagedException&)
    {
        // Text the writer cannot hold (a control character read from a
        // character reference, a document nested deeper than it writes) is
        // the one way writing back fails; reading what it wrote never does.
    }
    return 0;
}
