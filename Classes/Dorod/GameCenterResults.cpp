/*
 * Calls static methods of the managed platform class by name, either at once or from a first-in,
 * first-out queue emptied one record at a time. The immediate builders pack their values into an
 * argument list and end in GameCenterInvokeMethod on the calling thread. The queueing ones end in
 * GameCenterQueueResult, which copies the arguments into a ring slot and takes strong handles on
 * the references; GameCenterDeliverCallbacks later sends the front record through the same
 * GameCenterInvokeMethod, then releases and removes it. One mutex guards the ring. The last part
 * compares the native record structs with the managed types, field by field.
 */
#include "Classes/Dorod/GameCenterResults.h"

#include "Classes/Dorod/GameCenterRecords.h"
#include "Platform/ScriptingRuntime/VoTypes.h"
#include "Platform/ScriptingRuntime/VoApi.h"

#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstddef>
#include <iterator>
#include <vector>

namespace
{
const char kGameCenterAssembly[] = "DorodEngine.GameCenterModule.dll";
const char kGameCenterNamespace[] = "DorodEngine.SocialPlatforms.GameCenter";
const char kGameCenterClass[] = "GameCenterPlatform";

// One waiting call. The argument list holds plain references that keep nothing alive; the handles
// beside it do that, so the two must be filled and released together.
struct GameCenterResultRecord
{
    // Not owned and not copied: the pointer is read again at delivery.
    const char* methodName = nullptr;
    // The script's callback, kept alive until delivery (empty for none).
    ScriptingGCHandle callback;
    ScriptingArgumentList arguments;
    // One strong handle per managed reference among the arguments (strings,
    // objects, arrays), by position; empty for values.
    ScriptingGCHandle argumentHandles[ScriptingArgumentList::kMaxArguments];
};

// Must run before PopFront, which overwrites the slot without releasing anything. Positions
// without a handle (values, null references, the callback's own place) go through the same call on
// an empty handle.
void ReleaseGameCenterRecord(GameCenterResultRecord& record)
{
    record.callback.ReleaseAndClear();
    for (int i = 0; i < record.arguments.GetCount(); ++i)
        record.argumentHandles[i].ReleaseAndClear();
}

// First in, first out, over a ring of reused slots (records are large: a
// node per record would allocate on every answer). The queue and its lock
// live for the whole program. At exit the scripting runtime is gone, so
// waiting records' handles are left as they are.
struct GameCenterResultQueue
{
    // Guards the three members below. The methods here do not lock; their callers hold the lock
    // for as long as they use a record.
    Mutex mutex;
    std::vector<GameCenterResultRecord> slots;
    // Index of the oldest record. The waiting ones are at (head + i) % slots.size() for i below
    // count, and the slots outside that range are blank.
    size_t head = 0;
    size_t count = 0;

    // Needs count above zero. The reference is good only until the next PushBack, which may move
    // the slots.
    GameCenterResultRecord& Front() { return slots[head]; }
    // A fresh record at the back.
    GameCenterResultRecord& PushBack()
    {
        // Full, or never used: the first record makes 16 slots, the seventeenth waiting one 32,
        // then 64. The ring does not shrink.
        if (count == slots.size())
        {
            // Copies rebuild the argument lists (they point into themselves).
            std::vector<GameCenterResultRecord> grown(slots.empty() ? 16 : slots.size() * 2);
            // Unrolls the ring so that the oldest record lands at index 0. With 16 full slots and
            // head 9, old slots 9 to 15 go to 0 to 6 and old slots 0 to 8 to 7 to 15. The handles
            // are copied along as plain values, so the new slots name the same targets.
            for (size_t i = 0; i < count; ++i)
                grown[i] = slots[(head + i) % slots.size()];
            slots.swap(grown);
            head = 0;
        }
        // The modulo is taken after any growth, so the size is not zero here. With 16 slots, head
        // 14 and count 3 the new record goes to slot 1.
        GameCenterResultRecord& record = slots[(head + count) % slots.size()];
        ++count;
        return record;
    }
    void PopFront()
    {
        // Blanks the slot, since PushBack hands slots out as they are and GameCenterQueueResult
        // appends to the list it finds. The record's handles must have been released already, and
        // count must be above zero.
        slots[head] = GameCenterResultRecord();
        head = (head + 1) % slots.size();
        --count;
    }
};

GameCenterResultQueue& TheGameCenterResultQueue()
{
    // Built on first use, by whichever thread gets here first; the language makes that
    // initialisation happen once.
    static GameCenterResultQueue queue;
    return queue;
}

// The class table is the main thread's; other threads look the class up.
ScriptingClassPtr GameCenterPlatformClass()
{
    if (Thread::CurrentThreadIsMainThread())
        return GetGameCenterScriptingClasses().gameCenterPlatform;
    return ScriptingFindClassInAssembly(kGameCenterAssembly, kGameCenterNamespace, kGameCenterClass);
}

// The main thread's lookups by name, kept per method-name text while the
// class stays the same (a rebuilt table starts over).
ScriptingMethodPtr FindGameCenterMethod(ScriptingClassPtr klass, const char* methodName)
{
    // The cache below has no lock, so other threads must not touch it and pay for a lookup on each
    // call.
    if (!Thread::CurrentThreadIsMainThread())
        return ScriptingClassFindMethod(klass, methodName);
    struct CachedMethod
    {
        // Compared by address, not by text. The same name at two addresses merely gets two
        // entries, but a buffer refilled with another name would find the old method, so names
        // must be static text that does not change.
        const char* name;
        ScriptingMethodPtr method;
    };
    static ScriptingClassPtr s_Class = nullptr;
    static std::vector<CachedMethod> s_Methods;
    // Methods belong to their class, so entries found for another class must not be returned.
    if (klass != s_Class)
    {
        s_Class = klass;
        s_Methods.clear();
    }
    for (const CachedMethod& cached : s_Methods)
        if (cached.name == methodName)
            return cached.method;
    ScriptingMethodPtr method = ScriptingClassFindMethod(klass, methodName);
    // A null result is kept too: a name that was not found is not looked up again until the class
    // changes.
    s_Methods.push_back(CachedMethod{methodName, method});
    return method;
}

// The kinds whose argument is a managed reference and so needs a handle while it waits; the rest
// are values held in the list itself.
bool IsGameCenterReferenceKind(int kind)
{
    return kind == ScriptingArgumentList::kString || kind == ScriptingArgumentList::kObject ||
           kind == ScriptingArgumentList::kArray;
}
} // namespace

// Both roads end here: the immediate builders on their caller's thread, and
// GameCenterDeliverCallbacks on the main thread.
void GameCenterInvokeMethod(const char* methodName, ScriptingArgumentList& arguments)
{
    // Comes before the class lookup, since a thread that is not the main one searches the
    // scripting runtime for the class.
    AttachScriptingThread(ScriptingDomainGet());
    ScriptingClassPtr klass = GameCenterPlatformClass();
    if (klass != nullptr)
    {
        ScriptingMethodCall call(FindGameCenterMethod(klass, methodName));
        if (call.GetMethod() != nullptr)
        {
            call.Arguments().CopyFrom(arguments);
            // Logged by the call; never passed on.
            ScriptingExceptionPtr exception = nullptr;
            // The exception has to be taken here: GameCenterDeliverCallbacks still has to release
            // and remove its record after the call.
            call.Invoke(&exception);
        }
    }
    DetachScriptingThread();
}

void GameCenterInvokeIntString(const char* methodName, int32_t value, const char* text)
{
    // Attached here already, before GameCenterInvokeMethod does it, because AddString makes a
    // managed string from the text. The builders that pack only numbers, addresses or existing
    // references leave this to the call.
    AttachScriptingThread(ScriptingDomainGet());
    ScriptingArgumentList arguments;
    arguments.AddInt(value);
    // Null text still fills its place with a null string, so the method gets its two arguments
    // either way.
    if (text != nullptr)
        arguments.AddString(text);
    else
        arguments.AddStringObject(nullptr);
    GameCenterInvokeMethod(methodName, arguments);
}

// The address goes in as it is and nothing is copied from it here, so the record must stay valid
// until the call returns. That is also why this form has no queued counterpart:
// GameCenterQueueResult refuses struct addresses.
void GameCenterInvokeAddressInt(const char* methodName, void* record, int32_t value)
{
    ScriptingArgumentList arguments;
    arguments.AddStruct(record);
    arguments.AddInt(value);
    GameCenterInvokeMethod(methodName, arguments);
}

void GameCenterInvokeObjectInt(const char* methodName, ScriptingObjectPtr object, int32_t value)
{
    ScriptingArgumentList arguments;
    arguments.AddObject(object);
    arguments.AddInt(value);
    GameCenterInvokeMethod(methodName, arguments);
}

// The array travels as one reference, beside the object, and arrives as the method's second
// argument.
void GameCenterInvokeObjectArray(const char* methodName, ScriptingObjectPtr object, ScriptingArrayPtr array)
{
    ScriptingArgumentList arguments;
    arguments.AddObject(object);
    arguments.AddArray(array);
    GameCenterInvokeMethod(methodName, arguments);
}

void GameCenterInvokeInt(const char* methodName, int32_t value)
{
    ScriptingArgumentList arguments;
    arguments.AddInt(value);
    GameCenterInvokeMethod(methodName, arguments);
}

void GameCenterQueueResult(const char* methodName, ScriptingGCHandle* callback, const ScriptingArgumentList& arguments)
{
    AttachScriptingThread(ScriptingDomainGet());
    // All kinds are checked before the queue is touched, so a refusal leaves no half-filled record
    // behind.
    for (int i = 0; i < arguments.GetCount(); ++i)
    {
        const int kind = arguments.GetKind(i);
        if (kind == ScriptingArgumentList::kStruct || kind == ScriptingArgumentList::kIntPtr ||
            kind == ScriptingArgumentList::kOutParameter)
        {
            // Addresses into the caller's storage would dangle by delivery.
            LogString(Format("Game centre result %s: argument %d cannot wait for a later frame", methodName, i).c_str(),
                      __FILE__, __LINE__, kLogModeError);
            // Ownership of the handle passes to this function even on refusal; the caller has
            // nothing left to release in either case.
            if (callback != nullptr)
                callback->ReleaseAndClear();
            return;
        }
    }
    GameCenterResultQueue& queue = TheGameCenterResultQueue();
    // Held to the end: the record reference stays valid only while no other thread can grow the
    // ring, and delivery must not see the record before its handles are taken.
    ScopedMutexLock lock(queue.mutex);
    GameCenterResultRecord& record = queue.PushBack();
    record.methodName = methodName;
    int first = 0;
    if (callback != nullptr)
    {
        // The record takes the caller's handle over; it keeps the callback
        // object, the first argument, alive.
        record.callback = *callback;
        *callback = ScriptingGCHandle();
        // The callback moves the other arguments up by one: a callback with the int 1 becomes the
        // list (callback, 1).
        record.arguments.AddObject(record.callback.Resolve());
        first = 1;
    }
    for (int i = 0; i < arguments.GetCount() && record.arguments.GetCount() < ScriptingArgumentList::kMaxArguments; ++i)
    {
        // Rebuilds each argument by its kind, reading values out of their cells at the width of
        // that kind. A new kind in the argument list needs a case here, or it is read as a 32-bit
        // int.
        switch (arguments.GetKind(i))
        {
        case ScriptingArgumentList::kString:
            record.arguments.AddStringObject(static_cast<ScriptingStringPtr>(arguments.GetArgument(i)));
            break;
        case ScriptingArgumentList::kObject:
            record.arguments.AddObject(static_cast<ScriptingObjectPtr>(arguments.GetArgument(i)));
            break;
        case ScriptingArgumentList::kArray:
            record.arguments.AddArray(static_cast<ScriptingArrayPtr>(arguments.GetArgument(i)));
            break;
        case ScriptingArgumentList::kBoolean:
            record.arguments.AddBoolean(*static_cast<const uint8_t*>(arguments.GetValueCell(i)));
            break;
        case ScriptingArgumentList::kFloat:
            record.arguments.AddFloat(*static_cast<const float*>(arguments.GetValueCell(i)));
            break;
        case ScriptingArgumentList::kInt64:
            record.arguments.AddInt64(*static_cast<const int64_t*>(arguments.GetValueCell(i)));
            break;
        default: // int and enum
            record.arguments.AddInt(*static_cast<const int32_t*>(arguments.GetValueCell(i)));
            break;
        }
    }
    // Starts after the callback, which record.callback already holds. For (int, string) without a
    // callback, position 0 gets no handle and position 1 gets one; null references are passed
    // over.
    for (int i = first; i < record.arguments.GetCount(); ++i)
    {
        if (IsGameCenterReferenceKind(record.arguments.GetKind(i)) && record.arguments.GetArgument(i) != nullptr)
            record.argumentHandles[i].AcquireStrong(static_cast<ScriptingObjectPtr>(record.arguments.GetArgument(i)));
    }
}

void GameCenterQueueIntString(const char* methodName, int32_t value, const char* text)
{
    AttachScriptingThread(ScriptingDomainGet());
    ScriptingArgumentList arguments;
    arguments.AddInt(value);
    if (text != nullptr)
        arguments.AddString(text);
    else
        arguments.AddStringObject(nullptr);
    GameCenterQueueResult(methodName, nullptr, arguments);
}

void GameCenterQueueCallback(const char* methodName, ScriptingGCHandle& callback)
{
    // The empty list leaves the callback object as the record's only argument.
    GameCenterQueueResult(methodName, &callback, ScriptingArgumentList());
}

void GameCenterQueueInt(const char* methodName, int32_t value)
{
    ScriptingArgumentList arguments;
    arguments.AddInt(value);
    GameCenterQueueResult(methodName, nullptr, arguments);
}

void GameCenterQueueCallbackInt(const char* methodName, ScriptingGCHandle& callback, int32_t value)
{
    ScriptingArgumentList arguments;
    arguments.AddInt(value);
    GameCenterQueueResult(methodName, &callback, arguments);
}

// Another thread that queues or asks for the count meanwhile blocks until the method has returned.
// The method must not itself deliver or drop records, because the front after the call has to be
// the record that was just run.
void GameCenterDeliverCallbacks()
{
    GameCenterResultQueue& queue = TheGameCenterResultQueue();
    ScopedMutexLock lock(queue.mutex);
    if (queue.count == 0)
        return;
    // The front stays queued (and its references held) while its method
    // runs; a record the method queues goes behind it, possibly moving the
    // slots, so the call works on a copy of the arguments.
    const char* methodName = queue.Front().methodName;
    ScriptingArgumentList arguments(queue.Front().arguments);
    GameCenterInvokeMethod(methodName, arguments);
    // The front is fetched anew, since a record queued by the method may have moved the slots and
    // reset head. This also runs when the method was not found or threw, so a failing record
    // cannot block those behind it.
    ReleaseGameCenterRecord(queue.Front());
    queue.PopFront();
}

void InstallGameCenterDeliveryStep()
{
    GetPlayerLoopCallbacks().gameCenterCallbacks = &GameCenterDeliverCallbacks;
}

size_t GameCenterPendingResultCount()
{
    GameCenterResultQueue& queue = TheGameCenterResultQueue();
    ScopedMutexLock lock(queue.mutex);
    // Includes the record being delivered when asked from inside its method, as that one leaves
    // the queue only afterwards.
    return queue.count;
}

void GameCenterDropPendingResults()
{
    GameCenterResultQueue& queue = TheGameCenterResultQueue();
    ScopedMutexLock lock(queue.mutex);
    while (queue.count > 0)
    {
        ReleaseGameCenterRecord(queue.Front());
        queue.PopFront();
    }
}

namespace
{
// Where one field is expected: its managed name and its byte offset in the native record, counted
// without an object header.
struct GameCenterFieldLayout
{
    const char* name;
    size_t offset;
};

// Goes on after a difference so that one run logs them all; only a missing class ends it early, as
// there is nothing to compare.
bool GameCenterRecordMatches(ScriptingClassPtr klass, const char* typeName, size_t size,
                             const GameCenterFieldLayout* fields, size_t fieldCount)
{
    if (klass == nullptr)
    {
        LogString(Format("The game-centre record %s is not in the managed platform's assembly", typeName).c_str(),
                  __FILE__, __LINE__, kLogModeError);
        return false;
    }
    bool matches = true;
    if (klass->valueSize != size)
    {
        LogString(Format("The game-centre record %s holds %u bytes, the native one %zu", typeName,
                         static_cast<unsigned>(klass->valueSize), size).c_str(),
                  __FILE__, __LINE__, kLogModeError);
        matches = false;
    }
    // Managed field offsets count from the start of the boxed object, native ones from the start
    // of the value. With a 16-byte header, a managed offset of 28 is byte 12 of the value.
    const size_t header = klass->instanceSize - klass->valueSize;
    for (size_t i = 0; i < fieldCount; ++i)
    {
        vo::FieldInfo* field = vo::ClassGetField(klass, fields[i].name);
        // A negative offset is caught before the cast. One smaller than the header wraps round to
        // a huge unsigned number and so fails the comparison as well.
        if (field == nullptr || field->offset < 0 || static_cast<size_t>(field->offset) - header != fields[i].offset)
        {
            LogString(Format("The game-centre record %s.%s is not where the native side writes it (byte %zu)",
                             typeName, fields[i].name, fields[i].offset).c_str(),
                      __FILE__, __LINE__, kLogModeError);
            matches = false;
        }
    }
    return matches;
}
} // namespace

// Takes the offset from the compiler, so a reordered struct is noticed; the managed name is given
// apart because most differ from the native member's.
#define GAME_CENTER_FIELD(Record, member, managedName) GameCenterFieldLayout{managedName, offsetof(Record, member)}

bool GameCenterRecordLayoutsMatch()
{
    GameCenterScriptingClasses& classes = GetGameCenterScriptingClasses();
    static const GameCenterFieldLayout kUser[] = {
        GAME_CENTER_FIELD(GcUserProfileDataRecord, userName, "userName"),
        GAME_CENTER_FIELD(GcUserProfileDataRecord, userID, "userID"),
        GAME_CENTER_FIELD(GcUserProfileDataRecord, isFriend, "isFriend"),
        GAME_CENTER_FIELD(GcUserProfileDataRecord, image, "image")};
    static const GameCenterFieldLayout kAchievement[] = {
        GAME_CENTER_FIELD(GcAchievementDataRecord, identifier, "m_Identifier"),
        GAME_CENTER_FIELD(GcAchievementDataRecord, percentCompleted, "m_PercentCompleted"),
        GAME_CENTER_FIELD(GcAchievementDataRecord, completed, "m_Completed"),
        GAME_CENTER_FIELD(GcAchievementDataRecord, hidden, "m_Hidden"),
        GAME_CENTER_FIELD(GcAchievementDataRecord, lastReportedDate, "m_LastReportedDate")};
    static const GameCenterFieldLayout kDescription[] = {
        GAME_CENTER_FIELD(GcAchievementDescriptionDataRecord, identifier, "m_Identifier"),
        GAME_CENTER_FIELD(GcAchievementDescriptionDataRecord, title, "m_Title"),
        GAME_CENTER_FIELD(GcAchievementDescriptionDataRecord, image, "m_Image"),
        GAME_CENTER_FIELD(GcAchievementDescriptionDataRecord, achievedDescription, "m_AchievedDescription"),
        GAME_CENTER_FIELD(GcAchievementDescriptionDataRecord, unachievedDescription, "m_UnachievedDescription"),
        GAME_CENTER_FIELD(GcAchievementDescriptionDataRecord, hidden, "m_Hidden"),
        GAME_CENTER_FIELD(GcAchievementDescriptionDataRecord, points, "m_Points")};
    static const GameCenterFieldLayout kScore[] = {
        GAME_CENTER_FIELD(GcScoreDataRecord, category, "m_Category"),
        GAME_CENTER_FIELD(GcScoreDataRecord, valueLow, "m_ValueLow"),
        GAME_CENTER_FIELD(GcScoreDataRecord, valueHigh, "m_ValueHigh"),
        GAME_CENTER_FIELD(GcScoreDataRecord, date, "m_Date"),
        GAME_CENTER_FIELD(GcScoreDataRecord, formattedValue, "m_FormattedValue"),
        GAME_CENTER_FIELD(GcScoreDataRecord, playerID, "m_PlayerID"),
        GAME_CENTER_FIELD(GcScoreDataRecord, rank, "m_Rank")};
    bool matches = GameCenterRecordMatches(classes.gcUserProfileData, "GcUserProfileData",
                                           sizeof(GcUserProfileDataRecord), kUser, std::size(kUser));
    // Joined with &= and not &&, which would skip the remaining records after the first mismatch
    // and leave their differences unlogged.
    matches &= GameCenterRecordMatches(classes.gcAchievementData, "GcAchievementData",
                                       sizeof(GcAchievementDataRecord), kAchievement, std::size(kAchievement));
    matches &= GameCenterRecordMatches(classes.gcAchievementDescriptionData, "GcAchievementDescriptionData",
                                       sizeof(GcAchievementDescriptionDataRecord), kDescription,
                                       std::size(kDescription));
    matches &= GameCenterRecordMatches(classes.gcScoreData, "GcScoreData", sizeof(GcScoreDataRecord), kScore,
                                       std::size(kScore));
    return matches;
}

#undef GAME_CENTER_FIELD
