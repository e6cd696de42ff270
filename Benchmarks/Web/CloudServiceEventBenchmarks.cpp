/*
 * Times the cloud event, data block, dispatcher, remote configuration and device report code
 * against baselines built from RapidJSON, std::ofstream or plain string concatenation. Each
 * benchmark prepares its input once, hands BenchmarkRatio::Run one lambda for the engine and one
 * for the baseline, and afterwards compares what the two sides left behind; a mismatch becomes a
 * benchmark error. The event, block and dispatcher benchmarks share one made-up device event,
 * whose encoded text also fills the blocks. main creates the engine's file system for the run and
 * destroys it afterwards.
 */
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Modules/DorodConnect/AnalyticsEvents.h"
#include "Modules/DorodConnect/CloudServiceEvent.h"
#include "Modules/DorodConnect/DataBlock.h"
#include "Modules/DorodConnect/DataDispatcher.h"
#include "Modules/DorodConnect/RemoteConfig.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Serialize/JSONObjectWriter.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <rapidjson/document.h>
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

// Every text holds quotation marks, so both writers have to escape and cannot just copy bytes. The
// numbers are successive triples of 7 and so grow in digits: the first is 21, the second 63 and
// the thirteenth 11160261, which int32_t still holds. A list of eighteen names would overflow it.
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

// Replays the prepared members as an event. It keeps a reference to the member lists, so they must
// outlive the event; the benchmarks declare them first. The texts are converted to core::string
// once, in the constructor, which keeps that conversion out of the timed encoding.
class CloudBenchDeviceEvent : public CloudServiceEvent
{
public:
    explicit CloudBenchDeviceEvent(const CloudBenchDeviceMembers& members)
        : CloudServiceEvent("deviceInfo", 0), m_Members(members)
    {
        for (const auto& text : members.texts)
            m_Texts.emplace_back(text.second.c_str());
        // The same fixed timestamp that the RapidJSON baseline writes as ts; a clock value would
        // make the compared texts differ.
        SetTimestamp(1514764800123);
    }
    // The base class writes its fields first, then come texts, numbers and flags. The baseline
    // writes its keys in the same order, and since whole strings are compared, a change of order
    // here has to be made there too.
    void WriteFields(JSONObjectWriter& writer) override
    {
        CloudServiceEvent::WriteFields(writer);
        // m_Texts was filled in the order of the member list, so index i pairs each converted
        // value with its name.
        for (size_t i = 0; i < m_Texts.size(); ++i)
            writer.Transfer(m_Texts[i], m_Members.texts[i].first.c_str());
        for (const auto& number : m_Members.numbers)
        {
            // The lists are reached through a const reference, so the writer gets a mutable local
            // in place of the stored number.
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

// The two output strings live outside the lambdas, so the last text of each side is still there
// for the comparison, which runs after the timing and costs the rounds nothing.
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
            // With nullptr as ToJson's last argument the expected type has no prefix; the device
            // report benchmark passes "analytics" and expects analytics.deviceInfo.v1.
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
    // mkdtemp writes the unique name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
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
        // Only the first record carries a flag; the baseline mirrors it by putting (1) before its
        // first line and nothing before the other 299.
        record->flags = i == 0 ? 1u : 0u;
        block.AppendEvent(record);
        // Create gave this loop a reference of its own, which is dropped once the block has
        // received the record.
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
            // The block was already saved once before the timing, so both parts are marked dirty
            // again to give every round a header and an event list to write.
            block.eventsDirty = true;
            block.headerDirty = true;
            block.Save();
            // The same reader loads in every round. The count of exactly 300 checked at the end
            // would not hold if events of earlier rounds piled up in it.
            reader.Load(name, buffer, sizeof(buffer));
            benchmark::DoNotOptimize(reader.GetEvents().size());
        },
        [&] {
            {
                // The inner scope closes the stream before the file is opened for reading;
                // otherwise the last lines could still sit in the stream's buffer and be missed.
                std::ofstream out(plainPath, std::ios::binary | std::ios::trunc);
                out << "(1)" << line << '\n';
                for (int i = 1; i < 300; ++i)
                    out << line << '\n';
            }
            std::ifstream in(plainPath, std::ios::binary);
            std::vector<std::string> lines;
            // The string may be moved out because getline clears its target before filling it
            // again.
            for (std::string read; std::getline(in, read);)
                lines.push_back(std::move(read));
            plainLines = lines.size();
            benchmark::DoNotOptimize(lines.data());
        });
    if (reader.GetEvents().size() != 300 || plainLines != 300)
        state.SkipWithError("a side lost lines");
    // Both blocks are reset before the folder is deleted, which holds the saved block and the
    // plain file.
    reader.Reset();
    block.Reset();
    DeleteFileOrDirectory(core::string(folder));
}
BENCHMARK(BM_CloudDataBlockSaveLoad300)->Unit(benchmark::kMicrosecond);

// Takes what the dispatcher hands it and sends nothing, so that only the
// request's preparation is timed.
class CloudBenchRestClient : public IRestClient
{
public:
    void SetUrl(const core::string& url) override { m_Url = url; }
    // Keeps only the pointer and the size, so the client adds no copy of the body to the timed
    // work; the bytes stay with the caller.
    void SetPostData(const void* data, uint64_t size) override
    {
        m_Data = data;
        m_Size = size;
    }
    void Cleanup() override {}
    void Get() override {}
    void Post() override { ++posts; }
    // A request given to this client never reports completion, so the dispatcher gets no finished
    // response to handle while SendNext is timed.
    bool IsDone() const override { return false; }
    void Abort() override {}
    bool NeedsPolling() const override { return false; }
    void Poll() override {}
    uint32_t GetResponseCode() override { return 0; }
    void SetDownloader(RestDownloader*) override {}
    void SetRequestHeader(const core::string& name, const core::string& value) override { m_Headers.Set(name, value, true); }
    const core::string* GetRequestHeader(const char* name) override { return m_Headers.Find(name); }
    const core::string* GetResponseHeader(const char*) override { return nullptr; }

    uint64_t posts = 0;

private:
    core::string m_Url;
    const void* m_Data = nullptr;
    uint64_t m_Size = 0;
    WebRequestRestHeaderMap m_Headers;
};

// Accepts each job and drops it unrun, so nothing the dispatcher schedules here can run later or
// on another thread during the measurement. The true results tell the dispatcher that the calls
// worked.
class CloudBenchDroppingScheduler : public ICloudJobScheduler
{
public:
    bool Start() override { return true; }
    bool Stop() override { return true; }
    bool ScheduleJob(std::function<void()>) override { return true; }
};

// SendNext building and preparing the request of 30 device-sized events
// (format 1 body, headers, its block id) against one std::string
// concatenation of the same body; with hashBaseline, the baseline also
// hashes its body as the block id needs (the hash costs about as much as
// the concatenation itself).
void CloudDispatcherSendNext30(benchmark::State& state, bool hashBaseline)
{
    const CloudBenchDeviceMembers members = MakeDeviceMembers();
    CloudBenchDeviceEvent event(members);
    core::string text;
    CloudServiceEvent::ToJson(event, text, 1, nullptr);
    const std::string header = "{\"appid\":\"bench\",\"platform\":\"IPhonePlayer\",\"sessionid\":1234567890}";
    DataBlock block;
    block.Initialize(core::string(), nullptr, 0);
    block.SetHeader(core::string(header.c_str()));
    std::vector<std::string> texts;
    for (int i = 0; i < 30; ++i)
    {
        CloudServiceEventRecord* record = CloudServiceEventRecord::Create();
        record->text = text;
        block.AppendEvent(record);
        record->Release();
        texts.emplace_back(text.c_str(), text.size());
    }
    CloudBenchRestClient client;
    CloudBenchDroppingScheduler scheduler;
    DataDispatcher dispatcher(&client);
    DispatchConfig config;
    // The limit equals the number of events appended above, so one SendNext can take the whole
    // block into one request.
    config.maxEventsPerRequest = 30;
    config.maxContinuousRequests = 0;
    dispatcher.Initialize(core::string(), nullptr, 0, &scheduler);
    dispatcher.Start(&config);
    std::string theirs;
    uint64_t sent = 0;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            sent = dispatcher.SendNext(&block);
            benchmark::DoNotOptimize(dispatcher.GetBody().c_str());
        },
        [&] {
            // The body is one object with the header text under "header" and the event texts in an
            // array under "events". A comma goes before each event but the first, so 30 events
            // have 29 commas.
            theirs = "{\"header\":" + header + ",\"events\":[";
            for (size_t i = 0; i < texts.size(); ++i)
            {
                if (i != 0)
                    theirs += ",";
                theirs += texts[i];
            }
            theirs += "]}";
            if (hashBaseline)
            {
                // Both halves of the hash go through DoNotOptimize, or the compiler might drop the
                // hashing as unused work.
                uint64_t a = 0;
                uint64_t b = 0;
                SpookyHash::Hash128(theirs.data(), theirs.size(), &a, &b);
                benchmark::DoNotOptimize(a);
                benchmark::DoNotOptimize(b);
            }
            benchmark::DoNotOptimize(theirs.data());
        });
    if (sent != 30 || std::string(dispatcher.GetBody().c_str(), dispatcher.GetBody().size()) != theirs)
        state.SkipWithError("the two bodies differ");
    // The dispatcher was given config by address, and config, declared after it, is destroyed
    // first. Stopping and shutting down here ends its work while config, scheduler and client
    // still exist.
    dispatcher.Stop();
    dispatcher.Shutdown();
    block.Reset();
}
void BM_CloudDispatcherSendNext30(benchmark::State& state)
{
    CloudDispatcherSendNext30(state, false);
}
BENCHMARK(BM_CloudDispatcherSendNext30)->Unit(benchmark::kMicrosecond);
void BM_CloudDispatcherSendNext30HashedBaseline(benchmark::State& state)
{
    CloudDispatcherSendNext30(state, true);
}
BENCHMARK(BM_CloudDispatcherSendNext30HashedBaseline)->Unit(benchmark::kMicrosecond);

// A configuration document of about 4 KiB: the connect section with every
// key, and remote settings of the four kinds.
std::string MakeConfigDocument()
{
    std::string text = "{\"connect\":{\"enabled\":true,\"events_end_point\":\"https://127.0.0.1:1/v1/events\","
                       "\"events_new_end_point\":\"https://127.0.0.1:1/v1/events\",\"protocol_version\":1,"
                       "\"app_running_timeout_in_sec\":[60,120,120,300,600,900],\"session\":{"
                       "\"resume_timeout_in_sec\":1800,\"dispatch_retry_in_sec\":[1,2,30,60,120,300],\"grouping\":{"
                       "\"max_num_in_queue\":300,\"max_num_in_group\":30,\"min_wait_num_in_group\":1,"
                       "\"max_timeout_in_sec\":300,\"archived_session_expiry_time_in_sec\":2592000,"
                       "\"max_continuous_request\":20,\"max_continuous_request_timeout_in_sec\":60}}},\"prefs\":{";
    // The size is tested before each setting is added, so the loop ends at 4000 characters or
    // slightly more.
    for (int i = 0; text.size() < 4000; ++i)
    {
        text += i == 0 ? "" : ",";
        const std::string key = "\"setting_" + std::to_string(i) + "\":";
        // The remainder of i by 4 picks the kind: 4 gives the integer 148, 1 gives 1.25, 2 gives
        // true, 6 gives false because 6 % 8 is not 2, and 3 gives the string "value number 3".
        switch (i % 4)
        {
            case 0: text += key + std::to_string(i * 37); break;
            case 1: text += key + std::to_string(i) + ".25"; break;
            case 2: text += key + (i % 8 == 2 ? "true" : "false"); break;
            default: text += key + "\"value number " + std::to_string(i) + "\""; break;
        }
    }
    // Closes prefs and then the document; the connect section was already closed in the opening
    // text.
    return text + "}}";
}

// Passed to the settings store as its way to post callbacks. It drops them, so work deferred
// through it does not run during the benchmark.
void IgnorePost(BackgroundCallbackFunc*, void*)
{
}

// Dispatch serves two readers registered beforehand: ReadConnectSection, which fills config, and
// the settings store. The baseline only parses, so the ratio sets parsing plus delivery of the
// values against a bare RapidJSON parse.
void BM_CloudConfigDispatch4KiB(benchmark::State& state)
{
    using namespace DorodEngine::Connect;
    const std::string document = MakeConfigDocument();
    const core::string text(document.c_str());
    ConfigValue config;
    RemoteSettingsStore store(&IgnorePost);
    RemoteConfigRegistry* registry = RemoteConfigRegistry::Create();
    registry->GetOrCreate(core::string("connect")).Register(nullptr, &ReadConnectSection, &config);
    store.Register(registry);
    size_t members = 0;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            registry->Dispatch(text);
            benchmark::DoNotOptimize(config.session.grouping.maxNumInGroup);
        },
        [&] {
            rapidjson::Document parsed;
            parsed.Parse(document.c_str(), document.size());
            // The baseline's count of prefs members is the yardstick for the store, so the check
            // needs no fixed number when the document changes.
            members = parsed["prefs"].MemberCount();
            benchmark::DoNotOptimize(members);
        });
    if (store.GetValues().size() != members || config.session.grouping.maxNumInGroup != 30)
        state.SkipWithError("the readers did not take the document");
    // The store leaves the registry while this function still holds its reference to it; Release
    // comes after.
    store.Unregister(registry);
    registry->Release();
}
BENCHMARK(BM_CloudConfigDispatch4KiB)->Unit(benchmark::kMicrosecond);
} // namespace

// BENCHMARK registers from static initialisers, which run before main, so the device report
// benchmark defined further down takes part as well.
int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, [] { CreateFileSystem(); }, [] { DestroyFileSystem(); });
}

namespace
{
// RapidJSON's Writer writing the members of a built full device report, in
// its order, as one analytics line.
void WriteDeviceInfoWithRapidJson(const DorodEngine::Connect::DeviceInfoEvent& e, std::string& out)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // Texts pass their length, so RapidJSON need not measure them and a zero byte inside a value
    // would not cut it short.
    auto text = [&](const char* name, const core::string& value) {
        writer.Key(name);
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    // Unsigned and signed members need separate helpers: 4294967295 written through Int would come
    // out as -1 and the two texts would differ.
    auto number = [&](const char* name, uint32_t value) {
        writer.Key(name);
        writer.Uint(value);
    };
    auto integer = [&](const char* name, int32_t value) {
        writer.Key(name);
        writer.Int(value);
    };
    writer.StartObject();
    writer.Key("type");
    writer.String("analytics.deviceInfo.v1");
    writer.Key("msg");
    writer.StartObject();
    writer.Key("ts");
    writer.Int64(e.GetTimestamp());
    // From here on the keys must have the names and the order that the event itself writes,
    // because whole strings are compared. A member added to the report has to be added here at the
    // same place.
    text("os_ver", e.m_OSVersion);
    text("app_ver", e.m_ApplicationVersion);
    writer.Key("debug_build");
    writer.Bool(e.m_DebugBuild);
    writer.Key("ar_plugin_loaded");
    writer.Bool(e.m_ARPluginLoaded);
    number("device_info_hash", e.m_DeviceInfoHash);
    text("make", e.m_Make);
    text("model", e.m_Model);
    text("device_name", e.m_DeviceName);
    text("cpu", e.m_CPU);
    number("cpu_count", e.m_CPUCount);
    number("cpu_freq", e.m_CPUFrequency);
    number("ram", e.m_RAM);
    number("vram", e.m_VRAM);
    text("screen", e.m_Screen);
    number("dpi", e.m_DPI);
    text("lang", e.m_Language);
    number("sensors", e.m_Sensors);
    number("flags", e.m_Flags);
    text("app_name", e.m_ApplicationName);
    text("app_install_mode", e.m_InstallMode);
    text("app_install_store", e.m_InstallStore);
    text("app_build_ver", e.m_ApplicationBuildVersion);
    integer("gfx_device_id", e.m_GfxDeviceId);
    integer("gfx_device_vendor_id", e.m_GfxDeviceVendorId);
    text("gfx_name", e.m_GfxName);
    text("gfx_vendor", e.m_GfxVendor);
    text("gfx_ver", e.m_GfxVersion);
    text("gfx_driver", e.m_GfxDriver);
    number("gfx_shader", e.m_GfxShader);
    number("gfx_api", e.m_GfxApi);
    number("gfx_tex", e.m_GfxTex);
    number("gfx_rt", e.m_GfxRT);
    number("gfx_flags", e.m_GfxFlags);
    integer("max_texture_size", e.m_MaxTextureSize);
    number("copy_texture_support", e.m_CopyTextureSupport);
    integer("max_cubemap_size", e.m_MaxCubemapSize);
    integer("render_target_count", e.m_RenderTargetCount);
    writer.EndObject();
    writer.EndObject();
    out.assign(buffer.GetString(), buffer.GetSize());
}
} // namespace

// The client's full device report: gathered from the device, the bundle and
// the graphics capabilities, then encoded; the baseline only writes the
// same members of an already gathered report.
void BM_DeviceInfoEventBuildAndEncode(benchmark::State& state)
{
    core::string ours;
    std::string theirs;
    // Gathered once, outside the timing, with the timestamp the measured events get. The
    // comparison relies on FillDetails finding the same details each time it runs in this process.
    DorodEngine::Connect::DeviceInfoEvent reference;
    reference.FillDetails();
    reference.SetTimestamp(1514764800123);
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            // A new event each round, so that the gathering is paid every time and not only in the
            // first round.
            DorodEngine::Connect::DeviceInfoEvent event;
            event.FillDetails();
            event.SetTimestamp(1514764800123);
            CloudServiceEvent::ToJson(event, ours, 1, "analytics");
            benchmark::DoNotOptimize(ours.c_str());
        },
        [&] {
            WriteDeviceInfoWithRapidJson(reference, theirs);
            benchmark::DoNotOptimize(theirs.data());
        });
    if (std::string(ours.c_str(), ours.size()) != theirs)
        state.SkipWithError("the two texts differ");
}
BENCHMARK(BM_DeviceInfoEventBuildAndEncode)->Unit(benchmark::kMicrosecond);
