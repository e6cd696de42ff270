#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Modules/DorodConnect/CloudServiceEvent.h"
#include "Modules/DorodConnect/DataBlock.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Serialize/JSONObjectWriter.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace DorodEngine::CloudWebService;

namespace
{
// The members of a device report: texts, integers and flags, about as many
// as the analytics client's device event carries.
struct CloudBenchDeviceMembers
{
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<std::pair<std::string, int32_t>> numbers;
    std::vector<std::pair<std::string, bool>> flags;
};

CloudBenchDeviceMembers MakeDeviceMembers()
{
    CloudBenchDeviceMembers members;
    const char* textNames[] = {"os_ver", "model", "device_name", "cpu", "gfx_name", "gfx_vendor", "gfx_ver",
                               "app_ver", "dorod_ver", "lang", "bundle_id", "install_mode", "vendor_id",
                               "device_info_hash", "platform", "build_guid"};
    for (const char* name : textNames)
        members.texts.emplace_back(name, std::string(name) + " value \"quoted\" 1.2.3-abcdef");
    const char* numberNames[] = {"cpu_count", "cpu_freq", "ram", "vram", "screen", "gfx_api", "gfx_shader",
                                 "max_texture_size", "gfx_rt", "gfx_flags", "sensors", "flags", "dpi"};
    int32_t value = 7;
    for (const char* name : numberNames)
        members.numbers.emplace_back(name, value *= 3);
    members.flags = {{"rooted_jailbroken", false}, {"debug_build", true}, {"is_tv", false}};
    return members;
}

class CloudBenchDeviceEvent : public CloudServiceEvent
{
public:
    explicit CloudBenchDeviceEvent(const CloudBenchDeviceMembers& members)
        : CloudServiceEvent("deviceInfo", 0), m_Members(members)
    {
        for (const auto& text : members.texts)
            m_Texts.emplace_back(text.second.c_str());
        SetTimestamp(1514764800123);
    }
    void WriteFields(JSONObjectWriter& writer) override
    {
        CloudServiceEvent::WriteFields(writer);
        for (size_t i = 0; i < m_Texts.size(); ++i)
            writer.Transfer(m_Texts[i], m_Members.texts[i].first.c_str());
        for (const auto& number : m_Members.numbers)
        {
            int32_t copy = number.second;
            writer.Transfer(copy, number.first.c_str());
        }
        for (const auto& flag : m_Members.flags)
        {
            bool copy = flag.second;
            writer.Transfer(copy, flag.first.c_str());
        }
    }

private:
    const CloudBenchDeviceMembers& m_Members;
    std::vector<core::string> m_Texts;
};

void BM_CloudServiceEventToJson(benchmark::State& state)
{
    const CloudBenchDeviceMembers members = MakeDeviceMembers();
    CloudBenchDeviceEvent event(members);
    core::string ours;
    std::string theirs;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            CloudServiceEvent::ToJson(event, ours, 1, nullptr);
            benchmark::DoNotOptimize(ours.c_str());
        },
        [&] {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            writer.StartObject();
            writer.Key("type");
            writer.String("deviceInfo.v1");
            writer.Key("msg");
            writer.StartObject();
            writer.Key("ts");
            writer.Int64(1514764800123);
            for (const auto& text : members.texts)
            {
                writer.Key(text.first.c_str());
                writer.String(text.second.c_str(), static_cast<rapidjson::SizeType>(text.second.size()));
            }
            for (const auto& number : members.numbers)
            {
                writer.Key(number.first.c_str());
                writer.Int(number.second);
            }
            for (const auto& flag : members.flags)
            {
                writer.Key(flag.first.c_str());
                writer.Bool(flag.second);
            }
            writer.EndObject();
            writer.EndObject();
            theirs.assign(buffer.GetString(), buffer.GetSize());
            benchmark::DoNotOptimize(theirs.data());
        });
    if (std::string(ours.c_str(), ours.size()) != theirs)
        state.SkipWithError("the two texts differ");
}
BENCHMARK(BM_CloudServiceEventToJson)->Unit(benchmark::kMicrosecond);

// A 300-event block saved to its folder and loaded back through the lent
// 2048-byte buffer, against the same lines written with std::ofstream and
// read with std::getline.
void BM_CloudDataBlockSaveLoad300(benchmark::State& state)
{
    char folder[] = "/tmp/cloud-block-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
    {
        state.SkipWithError("no scratch folder");
        return;
    }
    const CloudBenchDeviceMembers members = MakeDeviceMembers();
    CloudBenchDeviceEvent event(members);
    core::string text;
    CloudServiceEvent::ToJson(event, text, 1, nullptr);
    DataBlock block;
    block.Initialize(core::string(folder), nullptr, 0);
    block.SetHeader(core::string("{\"common\":{\"appid\":\"bench\"}}"));
    block.headerDirty = true;
    for (int i = 0; i < 300; ++i)
    {
        CloudServiceEventRecord* record = CloudServiceEventRecord::Create();
        record->text = text;
        record->flags = i == 0 ? 1u : 0u;
        block.AppendEvent(record);
        record->Release();
    }
    if (!block.Save())
        state.SkipWithError("the block cannot be saved");
    const core::string name = block.GetName();
    DataBlock reader;
    reader.Initialize(core::string(folder), nullptr, 1);
    char buffer[2048];
    const std::string plainPath = std::string(folder) + "/plain";
    const std::string line(text.c_str(), text.size());
    size_t plainLines = 0;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            block.eventsDirty = true;
            block.headerDirty = true;
            block.Save();
            reader.Load(name, buffer, sizeof(buffer));
            benchmark::DoNotOptimize(reader.GetEvents().size());
        },
        [&] {
            {
                std::ofstream out(plainPath, std::ios::binary | std::ios::trunc);
                out << "(1)" << line << '\n';
                for (int i = 1; i < 300; ++i)
                    out << line << '\n';
            }
            std::ifstream in(plainPath, std::ios::binary);
            std::vector<std::string> lines;
            for (std::string read; std::getline(in, read);)
                lines.push_back(std::move(read));
            plainLines = lines.size();
            benchmark::DoNotOptimize(lines.data());
        });
    if (reader.GetEvents().size() != 300 || plainLines != 300)
        state.SkipWithError("a side lost lines");
    reader.Reset();
    block.Reset();
    DeleteFileOrDirectory(core::string(folder));
}
BENCHMARK(BM_CloudDataBlockSaveLoad300)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, [] { CreateFileSystem(); }, [] { DestroyFileSystem(); });
}
