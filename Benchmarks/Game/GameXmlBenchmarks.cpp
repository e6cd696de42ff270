// The XML file store's text form of a record of 1,000 entries (each an id,
// a score and a name): XmlFile<T> serializing the record and reading the
// text back into objects, beside libxml2 parsing the same text into its
// tree, reading every entry's three values out of it and writing the tree
// back as text. Goal: within 3x.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/Game/Services/XmlFile.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <string>

namespace XmlBench
{
// Builds one managed record, serializes it once to get the shared text, then times two round
// trips. The engine side writes the record and reads it back in every round, while the libxml2
// side starts from the ready text, walks the tree and dumps it again. The record and the text are
// made before timing and stay unchanged across rounds. Both sides feed a checksum, so a side that
// read nothing is reported as an error instead of a fast time.
constexpr const char* kXmlBenchAssembly = "GameXmlBench.dll";
VO_MANAGED_CLASS(BenchEntry, vo::Object_o, kXmlBenchAssembly, "XmlBench", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, int32_t, id),
    FIELD(Public, float, score),
    FIELD(Public, vo::Vo2ZozString*, name));
VO_MANAGED_CLASS(BenchRecord, vo::Object_o, kXmlBenchAssembly, "XmlBench", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, vo::List<BenchEntry_o*>*, entries));
} // namespace XmlBench
VO_DEFINE_TYPE(XmlBench::BenchEntry_o);
VO_DEFINE_TYPE(XmlBench::BenchRecord_o);

namespace
{
using namespace XmlBench;
constexpr int kXmlBenchEntries = 1000;

XmlBench::BenchRecord_o* MakeBenchRecord()
{
    BenchRecord_o* record = vo::New<BenchRecord_o>();
    record->entries = vo::List<BenchEntry_o*>::New();
    for (int i = 0; i < kXmlBenchEntries; ++i)
    {
        BenchEntry_o* entry = vo::New<BenchEntry_o>();
        // Ids run from -500 to 36463 and the first 14 are negative, so the text holds signed
        // numbers of several lengths.
        entry->id = i * 37 - 500;
        // Steps of a quarter plus an eighth are exact in a float: entry 999 gets 249.875 with no
        // rounding.
        entry->score = static_cast<float>(i) * 0.25f + 0.125f;
        entry->name = vo::StringNew(("player " + std::to_string(i)).c_str());
        record->entries->Add(entry);
    }
    return record;
}

void BM_XmlFileRoundTripVsLibxml2(benchmark::State& state)
{
    if (!StartBenchmarkScripting({}, [] { vo::RegisterAssemblyClasses(kXmlBenchAssembly); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    using Store = SpaceShooter::XmlFile<BenchRecord_o>;
    BenchRecord_o* record = MakeBenchRecord();
    const std::string text = Store::ToUtf8(Store::Serialize(record));
    int64_t checksum = 0;
    int64_t baselineChecksum = 0;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            BenchRecord_o* read = Store::Deserialize(Store::Serialize(record));
            checksum += read->entries->Count();
            benchmark::DoNotOptimize(read);
        },
        [&] {
            xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, 0);
            xmlNodePtr root = xmlDocGetRootElement(doc);
            // The outer loop passes over the root's children and the inner one over the entries
            // below them; a text node between elements has no children and so adds nothing.
            for (xmlNodePtr list = root->children; list != nullptr; list = list->next)
                for (xmlNodePtr entry = list->children; entry != nullptr; entry = entry->next)
                {
                    if (entry->type != XML_ELEMENT_NODE)
                        continue;
                    for (xmlNodePtr value = entry->children; value != nullptr; value = value->next)
                    {
                        if (value->type != XML_ELEMENT_NODE)
                            continue;
                        xmlChar* content = xmlNodeGetContent(value);
                        const char* chars = reinterpret_cast<const char*>(content);
                        // The first letter of the element name picks the conversion: an id as an
                        // integer, a score cut to its whole part (249.875 adds 249), and the
                        // remaining element, the name, by its length in bytes.
                        if (value->name[0] == 'i')
                            baselineChecksum += std::strtol(chars, nullptr, 10);
                        else if (value->name[0] == 's')
                            baselineChecksum += static_cast<int64_t>(std::strtof(chars, nullptr));
                        else
                            baselineChecksum += static_cast<int64_t>(xmlStrlen(content));
                        // xmlNodeGetContent hands back a fresh copy that the caller owns, so it is
                        // released once per value; the dumped text below follows the same rule.
                        xmlFree(content);
                    }
                }
            xmlChar* written = nullptr;
            int size = 0;
            xmlDocDumpMemory(doc, &written, &size);
            benchmark::DoNotOptimize(written);
            xmlFree(written);
            xmlFreeDoc(doc);
        });
    // The ids of a full record sum to 17,981,500, so a baseline of zero means that no values were
    // reached.
    if (checksum == 0 || baselineChecksum == 0)
        state.SkipWithError("nothing was read");
}
BENCHMARK(BM_XmlFileRoundTripVsLibxml2);
} // namespace

BENCHMARK_MAIN();
