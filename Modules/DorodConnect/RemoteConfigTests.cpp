// The configuration document's readers, cases worked out by hand: the
// defaults, the conversions, the first-20 rule of the integer lists, the
// section order of the registry and the remote settings' types.
#include "Modules/DorodConnect/RemoteConfig.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DorodEngine::Connect;

namespace
{
// Copies the engine array into a std::vector, so that EXPECT_EQ can compare and print whole lists.
std::vector<int32_t> List(const dynamic_array<int32_t>& list)
{
    return std::vector<int32_t>(list.begin(), list.end());
}

// Runs a document through a registry of its own into a default ConfigValue, so a field the
// document leaves alone still shows its default. The registered user data points at the local
// config, so the registry is released before the function returns.
ConfigValue Applied(const char* document)
{
    ConfigValue config;
    RemoteConfigRegistry* registry = RemoteConfigRegistry::Create();
    registry->GetOrCreate(core::string("connect")).Register(nullptr, &ReadConnectSection, &config);
    registry->Dispatch(core::string(document));
    registry->Release();
    return config;
}

int s_Posts = 0;
// Counts the post and drops the function, so NotifyScripts does not run in these tests and no
// managed side is needed.
void CountPost(BackgroundCallbackFunc*, void*)
{
    ++s_Posts;
}

std::vector<std::string> s_Order;
// The tag is the registered user data, here a string literal; the entry joins it with the section
// name, as in "c1:connect".
void RecordSection(const void* tag, const core::string& name, JSONObjectReader&)
{
    s_Order.push_back(std::string(static_cast<const char*>(tag)) + ":" + name.c_str());
}
} // namespace

TEST(RemoteConfig, DefaultsAndTheConnectSectionsConversions)
{
    const ConfigValue fresh;
    EXPECT_TRUE(fresh.enabled);
    EXPECT_EQ(fresh.protocolVersion, -1);
    EXPECT_EQ(List(fresh.appRunningTimeoutInSec), (std::vector<int32_t>{60, 120, 120, 300, 600, 900}));
    EXPECT_EQ(List(fresh.session.dispatchRetryInSec), (std::vector<int32_t>{1, 2, 30, 60, 120, 300}));
    EXPECT_EQ(fresh.session.resumeTimeoutInSec, 1800);
    const GroupingConfig& g = fresh.session.grouping;
    EXPECT_EQ(std::vector<uint32_t>({g.maxNumInQueue, g.maxNumInGroup, g.minWaitNumInGroup, g.maxTimeoutInSec,
                                     g.archivedSessionExpiryTimeInSec, g.maxContinuousRequest,
                                     g.maxContinuousRequestTimeoutInSec}),
              (std::vector<uint32_t>{300, 30, 1, 300, 2592000, 20, 60}));
    EXPECT_EQ(std::string(fresh.eventsEndPoint.c_str()), "https://127.0.0.1:1/v1/events");

    // Conversions that do not fit the type: true is no number, so the version becomes 0; 12
    // becomes the text "12"; "45s" stops at the s and gives 45; 7.9 is truncated to 7.
    ConfigValue c = Applied(R"({"connect": {"enabled": "true", "protocol_version": true, "events_end_point": 12,
        "events_new_end_point": false, "session": {"resume_timeout_in_sec": 0, "grouping": {"max_num_in_group": 0,
        "max_timeout_in_sec": "45s", "max_continuous_request": 7.9}}}})");
    EXPECT_TRUE(c.enabled);
    EXPECT_EQ(c.protocolVersion, 0);
    EXPECT_EQ(std::string(c.eventsEndPoint.c_str()), "12");
    EXPECT_EQ(std::string(c.eventsNewEndPoint.c_str()), "false");
    // Zero means two things here: the resume timeout ignores it and keeps 1800, while the grouping
    // limit below stores it.
    EXPECT_EQ(c.session.resumeTimeoutInSec, 1800);
    EXPECT_EQ(c.session.grouping.maxNumInGroup, 0u);
    EXPECT_EQ(c.session.grouping.maxTimeoutInSec, 45u);
    EXPECT_EQ(c.session.grouping.maxContinuousRequest, 7u);
    EXPECT_EQ(c.session.grouping.maxNumInQueue, 300u);

    c = Applied(R"({"connect": {"enabled": 0, "protocol_version": "3", "session": {"resume_timeout_in_sec": 60}}})");
    EXPECT_FALSE(c.enabled);
    EXPECT_EQ(c.protocolVersion, 3);
    EXPECT_EQ(c.session.resumeTimeoutInSec, 60);
    // A document that does not parse, or has no "connect", changes nothing.
    for (const char* document : {"{\"connect\": {\"enabled\": false", "{\"other\": {\"enabled\": false}}", "[]"})
        EXPECT_TRUE(Applied(document).enabled) << document;
}

TEST(RemoteConfig, IntegerListsKeepTheFirstTwentyNonZeroValues)
{
    struct Case
    {
        const char* list;
        std::vector<int32_t> expected;
        bool unexpectedNode;
    };
    // Also marks the cases in which nothing is stored; the retry list then has to show its own,
    // different defaults.
    const std::vector<int32_t> defaults = {60, 120, 120, 300, 600, 900};
    // In the list of 21 elements the 9 lies past the first 20, which are all zero, so the defaults
    // stay. The last case converts to 12, 7, 0, 0 and drops the zeros. Of the kinds that store
    // nothing, 5 is the one that must log, null must not.
    const Case cases[] = {
        {"[0, 0]", defaults, false},
        {"[0, 30, 0, 45]", {30, 45}, false},
        {"[]", defaults, false},
        {"null", defaults, false},
        {"5", defaults, true},
        {"[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25]",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, false},
        {"[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,9]", defaults, false},
        {"[\"12\", 7.5, true, null]", {12, 7}, false},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case, so that the log check at the end concerns this case's document.
        LogCapture log;
        // The same list goes in at both places that use the rule, directly under "connect" and
        // nested in "session".
        const std::string document = std::string("{\"connect\": {\"app_running_timeout_in_sec\": ") + c.list +
                                     ", \"session\": {\"dispatch_retry_in_sec\": " + c.list + "}}}";
        const ConfigValue config = Applied(document.c_str());
        EXPECT_EQ(List(config.appRunningTimeoutInSec), c.expected) << c.list;
        const std::vector<int32_t> retries =
            c.expected == defaults ? std::vector<int32_t>{1, 2, 30, 60, 120, 300} : c.expected;
        EXPECT_EQ(List(config.session.dispatchRetryInSec), retries) << c.list;
        EXPECT_EQ(log.Contains(LogType_Error, "Unexpected node type."), c.unexpectedNode) << c.list;
    }
}

TEST(RemoteConfig, SectionsRunInNameOrderAndPrefsReachTheStore)
{
    RemoteConfigRegistry* registry = RemoteConfigRegistry::Create();
    s_Order.clear();
    // Registered with "prefs" first, and the document lists it first too, so the expected order
    // can come only from the names. The two "connect" readers keep their registration order, and
    // "unused" does not run because the document lacks it.
    registry->GetOrCreate(core::string("prefs")).Register(nullptr, &RecordSection, "p");
    registry->GetOrCreate(core::string("connect")).Register(nullptr, &RecordSection, "c1");
    registry->GetOrCreate(core::string("connect")).Register(nullptr, &RecordSection, "c2");
    registry->GetOrCreate(core::string("unused")).Register(nullptr, &RecordSection, "u");
    registry->Dispatch(core::string(R"({"prefs": {}, "connect": {}})"));
    EXPECT_EQ(s_Order, (std::vector<std::string>{"c1:connect", "c2:connect", "p:prefs"}));

    RemoteConfigRegistry* fresh = RemoteConfigRegistry::Create();
    RemoteSettingsStore store(&CountPost);
    store.Register(fresh);
    // The second call must add nothing: a reader registered twice would post twice and fail the
    // count of 1 below.
    store.Register(fresh);
    s_Posts = 0;
    // Four of the eight members survive: the second "a" loses to the first, null and the array are
    // skipped, and 4294967296 is one more than 32 bits can hold.
    fresh->Dispatch(core::string(
        R"({"prefs": {"a": 1, "b": 2.5, "c": true, "d": "x", "a": 9, "e": null, "f": 4294967296, "g": [1]}})"));
    EXPECT_EQ(s_Posts, 1);
    const std::map<core::string, RemoteSettingsStore::Value> values = store.GetValues();
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values.at(core::string("a")).type, RemoteSettingsStore::kInteger);
    EXPECT_EQ(values.at(core::string("a")).integer, 1);
    EXPECT_EQ(values.at(core::string("b")).type, RemoteSettingsStore::kFloat);
    EXPECT_EQ(values.at(core::string("b")).number, 2.5);
    EXPECT_EQ(values.at(core::string("c")).type, RemoteSettingsStore::kBoolean);
    EXPECT_TRUE(values.at(core::string("c")).boolean);
    EXPECT_EQ(values.at(core::string("d")).type, RemoteSettingsStore::kText);
    EXPECT_EQ(std::string(values.at(core::string("d")).text.c_str()), "x");

    // Not an object: nothing changes and nobody is told.
    fresh->Dispatch(core::string(R"({"prefs": []})"));
    // Without a "prefs" member the reader is not run at all, whereas the empty array above reaches
    // it and is turned down.
    fresh->Dispatch(core::string(R"({"connect": {}})"));
    EXPECT_EQ(s_Posts, 1);
    EXPECT_EQ(store.GetValues().size(), 4u);
    // Done while both the store and the registry are alive; the dispatch after it finds no reader,
    // so the count stays at 1.
    store.Unregister(fresh);
    fresh->Dispatch(core::string(R"({"prefs": {"z": 1}})"));
    EXPECT_EQ(s_Posts, 1);
    fresh->Release();
    registry->Release();
}
