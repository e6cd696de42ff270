/*
 * Turns the arguments of queued native messages into managed objects and sends them to game
 * objects' scripts. DeliverNativeMessages lends the queue a receiver that lives for that one pass;
 * the receiver looks up the target by path, and its Send converts the argument before passing it
 * on. Conversion recurses through arrays, with its depth held in a counter shared by the whole
 * file.
 */
#include "Runtime/Misc/NativeMessageDelivery.h"

#include "Classes/Dorod/NativeMessageQueue.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingObjectOperations.h"

#include <cstring>

namespace
{
// How deep the conversion is; main thread only.
int g_NativeArgumentNesting = 0;
const int kMaxNativeArgumentNesting = 10;

// Counts one running ToScriptingObject call; being scoped, it restores the counter on each of that
// function's many returns.
struct NativeArgumentNestingLevel
{
    NativeArgumentNestingLevel() { ++g_NativeArgumentNesting; }
    ~NativeArgumentNestingLevel() { --g_NativeArgumentNesting; }
    NativeArgumentNestingLevel(const NativeArgumentNestingLevel&) = delete;
    NativeArgumentNestingLevel& operator=(const NativeArgumentNestingLevel&) = delete;
};

// Copies size raw bytes into the new box, so size must fit the value type klass stands for; both
// callers pass 4 bytes.
ScriptingObjectPtr BoxNativeValue(ScriptingClassPtr klass, const void* value, size_t size)
{
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr boxed = ScriptingObjectNew(klass);
    if (boxed != nullptr)
        std::memcpy(ScriptingObjectUnbox(boxed), value, size);
    return boxed;
}

class ScriptMessageReceiver : public NativeMessageReceiver
{
public:
    void* FindTarget(const char* objectName) override { return FindGameObjectByPath(objectName); }
    bool Send(void* target, const char* methodName, const NativeMessageArgument& argument) override
    {
        ScriptingObjectPtr value = ToScriptingObject(argument);
        return SendScriptingMessageToGameObject(*static_cast<GameObject*>(target), methodName, value);
    }
};
} // namespace

ScriptingObjectPtr ToScriptingObject(const NativeMessageArgument& argument)
{
    NativeArgumentNestingLevel level;
    // The level is counted before this test, so the outermost call is 1 and the eleventh nested
    // call gives null.
    if (g_NativeArgumentNesting > kMaxNativeArgumentNesting)
        return nullptr;
    const CorlibScriptingClasses& corlib = GetCorlibScriptingClasses();
    switch (argument.GetKind())
    {
        case NativeMessageArgument::kInteger:
        {
            int32_t value = argument.GetInt();
            return BoxNativeValue(corlib.int32, &value, sizeof(value));
        }
        case NativeMessageArgument::kFloat:
        {
            float value = argument.GetFloat();
            return BoxNativeValue(corlib.single, &value, sizeof(value));
        }
        case NativeMessageArgument::kString:
        {
            const NativeMessageText& text = argument.GetString();
            return reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNewLength(text.GetText(), text.GetLength()));
        }
        case NativeMessageArgument::kArray:
        {
            if (corlib.object == nullptr)
                return nullptr;
            const int32_t count = argument.GetArrayCount();
            // A negative count makes an empty array, and the loop below then does not run.
            ScriptingArrayPtr array = ScriptingArrayNew(corlib.object, sizeof(ScriptingObjectPtr),
                                                        static_cast<size_t>(count > 0 ? count : 0));
            if (array == nullptr)
                return nullptr;
            // An element that converts to null leaves a null slot; the rest of the array still
            // converts.
            for (int32_t i = 0; i < count; ++i)
                ScriptingArraySetRef(array, static_cast<size_t>(i), ToScriptingObject(argument.GetElement(i)));
            return reinterpret_cast<ScriptingObjectPtr>(array);
        }
        default:
            return nullptr;
    }
}

void DeliverNativeMessages()
{
    ScriptMessageReceiver receiver;
    GetNativeMessageQueue().Deliver(receiver);
}
