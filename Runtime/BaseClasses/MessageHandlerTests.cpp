/*
 * Exercises MessageHandler from numbering through delivery, first on a small local class tree with
 * private message lists, then on the engine's own declarations. A test declares identifiers into a
 * list, Initialize sorts and numbers them, callbacks are registered per class, and
 * ResolveCallbacks works out what each class inherits; support queries and delivery depend on that
 * order. The callbacks append to one global call log, so assertions can read who was called, with
 * what and in which order. Error reports are counted by a LogCapture created just before the calls
 * under test.
 */
#include "Runtime/BaseClasses/MessageHandler.h"

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/BaseClassesMessages.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Modules/Physics2D/Physics2DMessages.h"
#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Transform/TransformMessages.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A local class tree, numbered depth-first with children by name:
//   0 Root, 1 Native, 2 NativeChild, 3 NativeGrandChild, 4 Script, 5 ScriptChild;
//   then the non-object root 6 "int".
struct LocalTree
{
    // Registration hands out the addresses of these members, so a tree has to stay where it was
    // built. Declared before the registry, they are also destroyed after it.
    TypeRecord root, native, nativeChild, nativeGrandChild, script, scriptChild, intType;
    TypeRegistry registry;

    static void Register(TypeRegistry& registry, TypeRecord& record, const TypeRecord* base, int32_t classID,
                         const char* name)
    {
        TypeRegistrationDesc desc;
        desc.init.base = base;
        desc.init.className = name;
        desc.init.classID = classID;
        desc.type = &record;
        registry.RegisterType(desc);
    }

    LocalTree()
    {
        // A base comes before the classes that derive from it, and siblings are in name order,
        // which gives the numbering listed above.
        Register(registry, root, nullptr, 0, "Root");
        Register(registry, native, &root, 10, "Native");
        Register(registry, nativeChild, &native, 11, "NativeChild");
        Register(registry, nativeGrandChild, &nativeChild, 12, "NativeGrandChild");
        Register(registry, script, &root, 20, "Script");
        Register(registry, scriptChild, &script, 21, "ScriptChild");
        // "int" has no base and lies outside Root: messages can use it as a parameter type, but it
        // does not count as a class, so GetClassCount expects 6 and not 7.
        registry.RegisterNonObjectType(100000, &intType, "int", "");
        registry.InitializeAllTypes();
    }
};

// What the callbacks saw, in call order.
struct Call
{
    std::string callback;
    // Kept only for comparison. Tests pass null or a cast address here, so it must not be
    // dereferenced.
    Object* receiver;
    int messageID;
    // The pointer is kept, not the contents, so it may be read only while the sender's MessageData
    // is alive.
    const MessageData* data;
};
// Global because the callbacks are plain functions that receive no pointer to the fixture.
std::vector<Call> g_Calls;
bool g_CanHandleAnswer = false;

void NativeCallback(Object* receiver, int id, MessageData* data) { g_Calls.push_back({"native", receiver, id, data}); }
void ChildCallback(Object* receiver, int id, MessageData* data) { g_Calls.push_back({"child", receiver, id, data}); }
void GeneralCallback(Object* receiver, int id, MessageData* data) { g_Calls.push_back({"general", receiver, id, data}); }
// Expects to be asked with a MessageData that exists but is empty: the question concerns the
// message, not a value. The checks run inside the callback, so a failure shows in the test that
// caused the question.
bool CanHandle(Object* receiver, int id, MessageData* data)
{
    g_Calls.push_back({"canHandle", receiver, id, data});
    EXPECT_EQ(data->type, nullptr);
    EXPECT_EQ(data->data, 0u);
    return g_CanHandleAnswer;
}

class MessageHandlerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The log outlives each fixture object, so without this the entries of an earlier test
        // would spoil the size checks.
        g_Calls.clear();
        g_CanHandleAnswer = false;
    }
    // Also runs after a test that has already called Cleanup itself, so a second Cleanup must be
    // harmless.
    void TearDown() override { handler.Cleanup(); }

    // The list receives a bare pointer while the caller owns the identifier, so the result must be
    // kept for as long as the handler or the list is used. Passing the fixture's list keeps test
    // messages out of the process's list.
    std::unique_ptr<MessageIdentifier> Declare(const char* name, int options, const TypeRecord* type = nullptr,
                                               const char* scriptName = nullptr)
    {
        return std::make_unique<MessageIdentifier>(name, options, type, scriptName, &list);
    }

    // Reads the list itself, which Initialize reorders in place and strips of repeated names, so
    // the result shows the final numbering.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const MessageIdentifier* message : list)
            names.push_back(message->messageName);
        return names;
    }

    // Members are destroyed in reverse order: the handler goes before the list and the tree it was
    // given.
    LocalTree tree;
    MessageIdentifier::RegisteredMessages list;
    MessageHandler handler;
};

TEST_F(MessageHandlerTest, NumbersMaskedMessagesFirstThenByteOrder)
{
    // Options 9 (8 + 1) and 13 (8 + 4 + 1) contain the mask bit 8, while 0 and 1 do not.
    // OnTriggerStay therefore precedes ForceRecreateCollider despite its name. Lower-case "k" has
    // a higher byte value than "O", which puts kOnLast at the end.
    auto a = Declare("kOnLast", 0);
    auto b = Declare("OnTriggerStay", 9);
    auto c = Declare("OnApplicationQuit", 1);
    auto d = Declare("ForceRecreateCollider", 0);
    auto e = Declare("OnAnimatorIK", 13);
    handler.Initialize(tree.registry, &tree.root, list);

    EXPECT_EQ(Names(), (std::vector<std::string>{"OnAnimatorIK", "OnTriggerStay", "ForceRecreateCollider",
                                                 "OnApplicationQuit", "kOnLast"}));
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_NE(handler.GetMessageByID(i), nullptr);
        EXPECT_EQ(handler.GetMessageByID(i)->messageID, i);
    }
    EXPECT_EQ(handler.GetMaskedMessageCount(), 2);
    // Five messages have IDs 0 to 4; the nearest values on both sides give null instead of reading
    // outside the list.
    EXPECT_EQ(handler.GetMessageByID(-1), nullptr);
    EXPECT_EQ(handler.GetMessageByID(5), nullptr);

    // A masked message sorting before every other one shifts all IDs by one,
    // whatever the order of declaration.
    auto first = Declare("OnAAA", 8);
    // The list is already sorted and numbered here, with the new message at its end. Numbering it
    // again replaces the old IDs, for example 4 by 5 for kOnLast, so an ID remembered from before
    // is stale.
    handler.Initialize(tree.registry, &tree.root, list);
    EXPECT_EQ(first->messageID, 0);
    EXPECT_EQ(e->messageID, 1);
    EXPECT_EQ(b->messageID, 2);
    EXPECT_EQ(d->messageID, 3);
    EXPECT_EQ(c->messageID, 4);
    EXPECT_EQ(a->messageID, 5);
    EXPECT_EQ(handler.GetMaskedMessageCount(), 3);
}

TEST_F(MessageHandlerTest, DuplicateNamesShareOneIDAndReportConflicts)
{
    const std::string definitions = "There are conflicting definitions of the message: OnX. The parameter of one "
                                    "message has to be the same across all definitions of that message.";
    const std::string options = "There are conflicting options of the message: OnX";
    // The script class names are equal texts in different storage.
    char networkPlayer[] = "NetworkPlayer";
    // Each case is a second declaration of OnX, compared with a first one that has options 1, type
    // int and script class NetworkPlayer.
    struct Case
    {
        int options;
        const TypeRecord* type;
        const char* scriptName;
        // The type and the script class are checked separately, and each difference logs the same
        // text. The last case differs in both, giving 2, and its options 9 against 1 add one
        // option error.
        size_t definitionErrors;
        size_t optionErrors;
    } cases[] = {
        {1, &tree.intType, "NetworkPlayer", 0, 0},
        {1, &tree.intType, networkPlayer, 0, 0},
        {0, &tree.intType, "NetworkPlayer", 0, 1},
        {1, nullptr, "NetworkPlayer", 1, 0},
        {1, &tree.intType, nullptr, 1, 0},
        {1, &tree.intType, "NetworkConnectionError", 1, 0},
        {9, &tree.native, "Other", 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "options " << c.options << ", script " << (c.scriptName ? c.scriptName : "null"));
        // The identifiers of the previous round were destroyed with its scope, so the list still
        // holds their dangling pointers and must be emptied before Initialize reads it.
        list.clear();
        // OnA and OnZ surround the repeated name to show that the repeat leaves no gap: OnZ gets
        // ID 2, not 3.
        auto before = Declare("OnA", 0);
        auto original = Declare("OnX", 1, &tree.intType, "NetworkPlayer");
        auto after = Declare("OnZ", 0);
        auto repeat = Declare("OnX", c.options, c.type, c.scriptName);
        LogCapture log;
        handler.Initialize(tree.registry, &tree.root, list);

        EXPECT_EQ(log.Count(LogType_Error, definitions), c.definitionErrors);
        EXPECT_EQ(log.Count(LogType_Error, options), c.optionErrors);
        // The total over all log lines proves that nothing besides the two known texts was
        // reported.
        EXPECT_EQ(log.Count(), c.definitionErrors + c.optionErrors);
        EXPECT_EQ(Names(), (std::vector<std::string>{"OnA", "OnX", "OnZ"}));
        EXPECT_EQ(original->messageID, 1);
        EXPECT_EQ(repeat->messageID, 1);
        EXPECT_EQ(after->messageID, 2);
        // Both declarations carry ID 1, but the lookup returns the one declared first; a
        // conflicting repeat does not replace it.
        EXPECT_EQ(handler.GetMessageByID(1), original.get());
    }
}

TEST_F(MessageHandlerTest, ADuplicateReachesTheReceiversOfTheFirstDeclaration)
{
    auto original = Declare("OnX", 0);
    auto repeat = Declare("OnX", 0);
    handler.Initialize(tree.registry, &tree.root, list);
    // Registered through one identifier and queried through the other: this works because both
    // carry the same messageID.
    handler.SetMessageCallback(&tree.native, *original, &NativeCallback, nullptr);
    handler.ResolveCallbacks();

    EXPECT_TRUE(handler.HasMessageCallback(tree.native.runtimeTypeIndex, *repeat));
    handler.HandleMessage(nullptr, tree.native.runtimeTypeIndex, *repeat, nullptr);
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(g_Calls[0].callback, "native");
}

TEST_F(MessageHandlerTest, MaskedMessagesPastThirtyTwoLoseTheMask)
{
    std::vector<std::unique_ptr<MessageIdentifier>> masked;
    // All names are built before any address is taken. An identifier keeps the c_str() pointer,
    // and a growing vector may move its strings and leave such pointers dangling.
    std::vector<std::string> names;
    for (int i = 0; i < 34; ++i)
        names.push_back("OnMasked" + std::to_string(100 + i));
    // Declared in reverse name order, so the test can tell that the 32 places go to the first
    // names and not to the first declarations. OnMasked100 to OnMasked131 keep the mask;
    // OnMasked132 and OnMasked133 lose it.
    for (int i = 33; i >= 0; --i)
        masked.push_back(Declare(names[i].c_str(), MessageIdentifier::kUseMessageMask | 1));
    // Sorts between the two refused names, which shows that these are merged into the unmasked
    // messages by name and not just left behind the masked ones.
    auto plain = Declare("OnMasked1325", 1);
    LogCapture log;
    handler.Initialize(tree.registry, &tree.root, list);

    EXPECT_EQ(handler.GetMaskedMessageCount(), 32);
    // One error for each refused message and no others.
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains(LogType_Error, "OnMasked132"));
    EXPECT_TRUE(log.Contains(LogType_Error, "OnMasked133"));
    for (int id = 0; id < 32; ++id)
    {
        EXPECT_EQ(handler.GetMessageByID(id)->messageName, names[id]);
        EXPECT_TRUE(handler.GetMessageByID(id)->HasOption(MessageIdentifier::kUseMessageMask));
    }
    // The refused two join the others by name and keep their other options.
    EXPECT_EQ(Names()[32], "OnMasked132");
    EXPECT_EQ(Names()[33], "OnMasked1325");
    EXPECT_EQ(Names()[34], "OnMasked133");
    // Declared with 9 (8 + 1): Initialize clears the mask bit in the identifier itself and leaves
    // the script bit.
    EXPECT_EQ(handler.GetMessageByID(34)->options, 1);
}

// Adds four numbered messages that differ in script option, mask and parameter type. No callback
// is registered yet: each test does that and then resolves.
class MessageDeliveryTest : public MessageHandlerTest
{
protected:
    void SetUp() override
    {
        MessageHandlerTest::SetUp();
        scriptMessage = Declare("OnScript", MessageIdentifier::kSendToScripts);
        nativeMessage = Declare("OnNative", 0, &tree.native);
        typedMessage = Declare("OnTyped", 0, &tree.intType);
        maskedMessage = Declare("OnMasked", MessageIdentifier::kSendToScripts | MessageIdentifier::kUseMessageMask);
        // The masked message comes first and the rest follow by name: OnMasked 0, OnNative 1,
        // OnScript 2, OnTyped 3.
        handler.Initialize(tree.registry, &tree.root, list);
    }

    bool Has(const TypeRecord& type, const MessageIdentifier& message) const
    {
        return handler.HasMessageCallback(type.runtimeTypeIndex, message);
    }

    std::unique_ptr<MessageIdentifier> scriptMessage, nativeMessage, typedMessage, maskedMessage;
};

TEST_F(MessageDeliveryTest, CallbacksAreInheritedAndTheNearestWins)
{
    // The parameter type passed last equals the one in the message's declaration, so resolving
    // accepts the callback.
    handler.SetMessageCallback(&tree.native, *nativeMessage, &NativeCallback, &tree.native);
    handler.SetMessageCallback(&tree.nativeChild, *typedMessage, &ChildCallback, &tree.intType);
    handler.RegisterAllMessagesCallback(&tree.script, &GeneralCallback, &CanHandle);
    handler.ResolveCallbacks();
    EXPECT_EQ(handler.GetClassCount(), 6);
    EXPECT_EQ(handler.GetMessageCount(), 4);

    // Native classes: their own and inherited callbacks only; the general
    // callback reaches the script classes, for script messages only.
    struct Row
    {
        const TypeRecord* type;
        // Expected answers for the four messages. NativeGrandChild registers nothing: it gets
        // OnNative from two levels up and OnTyped from one. OnNative and OnTyped stay false for
        // the script classes because they lack kSendToScripts.
        bool script, native, typed, masked;
    } rows[] = {
        {&tree.root, false, false, false, false},
        {&tree.native, false, true, false, false},
        {&tree.nativeChild, false, true, true, false},
        {&tree.nativeGrandChild, false, true, true, false},
        {&tree.script, true, false, false, true},
        {&tree.scriptChild, true, false, false, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.type->className);
        EXPECT_EQ(Has(*row.type, *scriptMessage), row.script);
        EXPECT_EQ(Has(*row.type, *nativeMessage), row.native);
        EXPECT_EQ(Has(*row.type, *typedMessage), row.typed);
        EXPECT_EQ(Has(*row.type, *maskedMessage), row.masked);
    }

    MessageData data;
    data.SetData(42, &tree.intType);
    // Not a real Object, only a recognisable address. The handler has to pass it on unread for
    // this to work.
    Object* receiver = reinterpret_cast<Object*>(&data);
    handler.HandleMessage(receiver, tree.nativeGrandChild.runtimeTypeIndex, *nativeMessage, &data);
    handler.HandleMessage(receiver, tree.nativeGrandChild.runtimeTypeIndex, *typedMessage, &data);
    handler.HandleMessage(receiver, tree.scriptChild.runtimeTypeIndex, *scriptMessage, &data);
    ASSERT_EQ(g_Calls.size(), 3u);
    EXPECT_EQ(g_Calls[0].callback, "native");
    EXPECT_EQ(g_Calls[0].messageID, nativeMessage->messageID);
    EXPECT_EQ(g_Calls[1].callback, "child");
    EXPECT_EQ(g_Calls[2].callback, "general");
    EXPECT_EQ(g_Calls[2].receiver, receiver);
    // The callback gets the sender's own MessageData, not a copy, so the value 42 can be read back
    // through the logged pointer.
    EXPECT_EQ(g_Calls[2].data, &data);
    EXPECT_EQ(g_Calls[2].data->GetData<int>(), 42);

    // An override in the middle of the chain is the one its subclass gets.
    handler.SetMessageCallback(&tree.nativeChild, *nativeMessage, &ChildCallback, nullptr);
    handler.ResolveCallbacks();
    g_Calls.clear();
    // NativeGrandChild now finds NativeChild's callback first, while Native itself keeps its own.
    handler.HandleMessage(nullptr, tree.nativeGrandChild.runtimeTypeIndex, *nativeMessage, nullptr);
    handler.HandleMessage(nullptr, tree.native.runtimeTypeIndex, *nativeMessage, nullptr);
    ASSERT_EQ(g_Calls.size(), 2u);
    EXPECT_EQ(g_Calls[0].callback, "child");
    EXPECT_EQ(g_Calls[1].callback, "native");
}

TEST_F(MessageDeliveryTest, WillHandleMessageAsksTheCanHandleCallbackOnlyForScriptMessages)
{
    handler.SetMessageCallback(&tree.native, *nativeMessage, &NativeCallback, nullptr);
    handler.RegisterAllMessagesCallback(&tree.script, &GeneralCallback, &CanHandle);
    handler.ResolveCallbacks();
    Object* receiver = reinterpret_cast<Object*>(&g_Calls);

    // A callback registered for this very message is enough for a yes, without asking CanHandle.
    EXPECT_TRUE(handler.WillHandleMessage(receiver, tree.nativeChild.runtimeTypeIndex, *nativeMessage));
    // NativeChild has neither a callback for OnScript nor a general one. Script, in the next line,
    // has a general one, but OnNative is not a script message. Both are refused before CanHandle
    // is reached, as the empty log shows.
    EXPECT_FALSE(handler.WillHandleMessage(receiver, tree.nativeChild.runtimeTypeIndex, *scriptMessage));
    EXPECT_FALSE(handler.WillHandleMessage(receiver, tree.script.runtimeTypeIndex, *nativeMessage));
    EXPECT_TRUE(g_Calls.empty());

    g_CanHandleAnswer = true;
    EXPECT_TRUE(handler.WillHandleMessage(receiver, tree.script.runtimeTypeIndex, *scriptMessage));
    // The general callback would receive OnMasked, yet the answer is no: for script messages the
    // result is whatever CanHandle returns.
    g_CanHandleAnswer = false;
    EXPECT_FALSE(handler.WillHandleMessage(receiver, tree.script.runtimeTypeIndex, *maskedMessage));
    ASSERT_EQ(g_Calls.size(), 2u);
    EXPECT_EQ(g_Calls[0].callback, "canHandle");
    EXPECT_EQ(g_Calls[0].receiver, receiver);
    EXPECT_EQ(g_Calls[0].messageID, scriptMessage->messageID);
    EXPECT_EQ(g_Calls[1].messageID, maskedMessage->messageID);

    // The can-handle callback is not inherited: the subclass only gets the
    // general callback and cannot claim the message.
    g_Calls.clear();
    EXPECT_TRUE(Has(tree.scriptChild, *scriptMessage));
    EXPECT_FALSE(handler.WillHandleMessage(receiver, tree.scriptChild.runtimeTypeIndex, *scriptMessage));
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(MessageDeliveryTest, AParameterTypeMismatchLosesOnlyThatMessage)
{
    // The same type, Native, is registered for three messages that declare int, nothing and
    // Native. Only the last agrees.
    handler.SetMessageCallback(&tree.nativeChild, *typedMessage, &ChildCallback, &tree.native);
    handler.SetMessageCallback(&tree.nativeChild, *scriptMessage, &ChildCallback, &tree.native);
    handler.SetMessageCallback(&tree.nativeChild, *nativeMessage, &ChildCallback, &tree.native);
    // Created after the registrations, so the errors counted below come from ResolveCallbacks,
    // where the types are compared.
    LogCapture log;
    handler.ResolveCallbacks();

    // Built at run time because the text contains the class's type index. The callback's type
    // stands before the message's, and a message without a parameter prints as null.
    char expected[2][256];
    snprintf(expected[0], sizeof(expected[0]),
             "The message: OnTyped in the class with type index: %d uses a parameter type that is different from "
             "the message's parameter type: Native != int.",
             static_cast<int>(tree.nativeChild.runtimeTypeIndex));
    snprintf(expected[1], sizeof(expected[1]),
             "The message: OnScript in the class with type index: %d uses a parameter type that is different from "
             "the message's parameter type: Native != null.",
             static_cast<int>(tree.nativeChild.runtimeTypeIndex));
    // The text names NativeChild's index, so a report about another class would not be counted
    // here.
    EXPECT_EQ(log.Count(LogType_Error, expected[0]), 1u);
    EXPECT_EQ(log.Count(LogType_Error, expected[1]), 1u);
    EXPECT_FALSE(Has(tree.nativeChild, *typedMessage));
    EXPECT_FALSE(Has(tree.nativeChild, *scriptMessage));
    EXPECT_TRUE(Has(tree.nativeChild, *nativeMessage));
    // The subclass inherits the declared type and so the same refusal.
    EXPECT_FALSE(Has(tree.nativeGrandChild, *typedMessage));
    EXPECT_TRUE(Has(tree.nativeGrandChild, *nativeMessage));
}

TEST_F(MessageDeliveryTest, OutOfRangeQueriesAndUnnumberedInputAreRefused)
{
    // With a null list the identifier is never numbered and keeps ID -1.
    auto unnumbered = std::make_unique<MessageIdentifier>("OnLate", 1, nullptr, nullptr, nullptr);
    TypeRecord unregistered;
    {
        LogCapture log;
        handler.SetMessageCallback(&tree.native, *unnumbered, &NativeCallback, nullptr);
        handler.SetMessageCallback(&unregistered, *nativeMessage, &NativeCallback, nullptr);
        handler.RegisterAllMessagesCallback(&unregistered, &GeneralCallback, &CanHandle);
        // One error for each refused call: an unnumbered message, then an unregistered class given
        // to each of the two registration methods.
        EXPECT_EQ(log.Count(), 3u);
        EXPECT_TRUE(log.Contains(LogType_Error, "OnLate"));
        EXPECT_TRUE(log.Contains(LogType_Error, "[UNREGISTERED]"));
    }
    handler.RegisterAllMessagesCallback(&tree.script, &GeneralCallback, &CanHandle);
    // Before the callbacks are resolved nothing is supported.
    EXPECT_FALSE(Has(tree.script, *scriptMessage));
    handler.ResolveCallbacks();

    EXPECT_TRUE(Has(tree.script, *scriptMessage));
    // Class indices run from 0 to 5, so 6, the index of "int", is the first one refused.
    EXPECT_FALSE(handler.HasMessageCallback(6, *scriptMessage));
    EXPECT_FALSE(handler.HasMessageCallback(kObjectTypeIndexUnset, *scriptMessage));
    EXPECT_FALSE(handler.HasMessageCallback(0xffffffffu, *scriptMessage));
    EXPECT_FALSE(Has(tree.script, *unnumbered));
    MessageIdentifier pastEnd("OnPastEnd", 1, nullptr, nullptr, nullptr);
    // The four messages have IDs 0 to 3, which makes 4 the first ID past the end.
    pastEnd.messageID = 4;
    EXPECT_FALSE(Has(tree.script, pastEnd));

    // A class index out of range is ignored without calling anything, even for a message that
    // scripts support.
    handler.HandleMessage(nullptr, 1000, *scriptMessage, nullptr);
    EXPECT_FALSE(handler.WillHandleMessage(nullptr, 1000, *scriptMessage));
    EXPECT_TRUE(g_Calls.empty());
    // An ID outside the class's callbacks falls back to the general callback.
    handler.HandleMessage(nullptr, tree.script.runtimeTypeIndex, *unnumbered, nullptr);
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(g_Calls[0].callback, "general");

    // After Cleanup the queries can still be called; they answer as if nothing had been numbered
    // or registered.
    handler.Cleanup();
    EXPECT_EQ(handler.GetClassCount(), 0);
    EXPECT_EQ(handler.GetMessageCount(), 0);
    EXPECT_FALSE(Has(tree.script, *scriptMessage));
    EXPECT_EQ(handler.GetMessageByID(0), nullptr);
}

TEST_F(MessageDeliveryTest, ResolvingAgainTakesInLaterRegistrations)
{
    // Resolved at the end of the start without graphics, before any class
    // registered: every class exists, none handles anything yet.
    handler.ResolveCallbacks();
    EXPECT_EQ(handler.GetClassCount(), 6);
    EXPECT_FALSE(Has(tree.native, *nativeMessage));

    handler.SetMessageCallback(&tree.native, *nativeMessage, &NativeCallback, nullptr);
    handler.ResolveCallbacks();
    EXPECT_TRUE(Has(tree.nativeGrandChild, *nativeMessage));

    // The base changes its callback: the subclasses follow on the next
    // resolve instead of keeping what they inherited before.
    handler.SetMessageCallback(&tree.native, *nativeMessage, &ChildCallback, nullptr);
    handler.ResolveCallbacks();
    // NativeGrandChild must get the new callback. Had the earlier resolve stored the inherited one
    // as the class's own, "native" would be logged here.
    handler.HandleMessage(nullptr, tree.nativeGrandChild.runtimeTypeIndex, *nativeMessage, nullptr);
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(g_Calls[0].callback, "child");
}

// The engine's own messages, as every program that starts the engine sees
// them once numbered: ID, name, options, parameter class name (null: none)
// and script parameter class.
struct EngineMessageRow
{
    int id;
    const char* name;
    // The sum of the MessageIdentifier option bits: 13 is 8 + 4 + 1, and 5 is 4 + 1, a script
    // message withheld from disabled behaviours but without a mask bit.
    int options;
    const char* parameter;
    const char* scriptParameter;
};
// The name expected from a parameter record that exists but whose type has not been registered in
// this program; it differs from null, which means no parameter.
const char* const kUnregistered = "[UNREGISTERED]";
// Rows 0 to 11 contain the mask bit 8, and the name order starts again at row 12. A new or renamed
// message shifts the IDs after it, so the rows below it need new numbers too.
const EngineMessageRow kEngineMessages[] = {
    {0, "OnAnimatorIK", 13, "int", nullptr},
    {1, "OnAnimatorMove", 13, nullptr, nullptr},
    {2, "OnCollisionEnter", 9, "Collision", nullptr},
    {3, "OnCollisionEnter2D", 9, "Collision2D", nullptr},
    {4, "OnCollisionExit", 9, "Collision", nullptr},
    {5, "OnCollisionExit2D", 9, "Collision2D", nullptr},
    {6, "OnCollisionStay", 9, "Collision", nullptr},
    {7, "OnCollisionStay2D", 9, "Collision2D", nullptr},
    {8, "OnDidVelocityChange", 12, "Vector3f", nullptr},
    {9, "OnTransformChanged", 8, "int", nullptr},
    {10, "OnTriggerStay", 9, "Collider", nullptr},
    {11, "OnWillRenderObject", 13, nullptr, nullptr},
    {12, "ForceRecreateCollider", 0, nullptr, nullptr},
    {13, "OnAnimatorMoveBuiltin", 0, "RootMotionData", nullptr},
    {14, "OnApplicationFocus", 1, "bool", nullptr},
    {15, "OnApplicationPause", 1, "bool", nullptr},
    {16, "OnApplicationQuit", 1, nullptr, nullptr},
    {17, "OnBecameInvisible", 1, nullptr, nullptr},
    {18, "OnBecameVisible", 1, nullptr, nullptr},
    {19, "OnBeforeTransformParentChanged", 1, nullptr, nullptr},
    {20, "OnCanvasGroupChanged", 1, nullptr, nullptr},
    {21, "OnCanvasHierarchyChanged", 1, nullptr, nullptr},
    {22, "OnCompositeColliderAdded", 0, kUnregistered, nullptr},
    {23, "OnCompositeColliderRemoved", 0, kUnregistered, nullptr},
    {24, "OnConnectedToServer", 1, nullptr, nullptr},
    {25, "OnControllerColliderHit", 1, kUnregistered, nullptr},
    {26, "OnCullSceneChanged", 0, nullptr, nullptr},
    {27, "OnDidAddComponent", 0, "Component", nullptr},
    {28, "OnDidDeleteMotion", 0, nullptr, nullptr},
    {29, "OnDidModifyAnimatorController", 0, nullptr, nullptr},
    {30, "OnDidModifyAvatar", 0, nullptr, nullptr},
    {31, "OnDidModifyMesh", 0, nullptr, nullptr},
    {32, "OnDidModifyMeshBounds", 0, nullptr, nullptr},
    {33, "OnDidModifyMeshDelete", 0, "Mesh", nullptr},
    {34, "OnDidModifyMotion", 0, nullptr, nullptr},
    {35, "OnDidModifyOverrideClip", 0, nullptr, nullptr},
    {36, "OnDidRemoveComponent", 0, "Component", nullptr},
    {37, "OnDisconnectedFromMasterServer", 1, "int", "NetworkDisconnection"},
    {38, "OnDisconnectedFromServer", 1, "int", "NetworkDisconnection"},
    {39, "OnFailedToConnect", 1, "int", "NetworkConnectionError"},
    {40, "OnFailedToConnectToMasterServer", 1, "int", "NetworkConnectionError"},
    {41, "OnGridDimensionsChanged", 0, nullptr, nullptr},
    {42, "OnJointBreak", 1, "float", nullptr},
    {43, "OnJointBreak2D", 1, "Joint2D", nullptr},
    {44, "OnLayersChanged", 0, nullptr, nullptr},
    {45, "OnLevelWasLoaded", 1, "int", nullptr},
    {46, "OnMasterServerEvent", 1, "int", "MasterServerEvent"},
    {47, "OnMeshFilterChanged", 0, nullptr, nullptr},
    {48, "OnParticleCollision", 1, "GameObject", nullptr},
    {49, "OnParticleTrigger", 1, nullptr, nullptr},
    {50, "OnPlayerConnected", 1, "int", "NetworkPlayer"},
    {51, "OnPlayerDisconnected", 1, "int", "NetworkPlayer"},
    {52, "OnPostRender", 5, nullptr, nullptr},
    {53, "OnPreCull", 5, nullptr, nullptr},
    {54, "OnPreRender", 5, nullptr, nullptr},
    {55, "OnRectTransformDimensionsChange", 1, nullptr, nullptr},
    {56, "OnRectTransformRemoved", 1, nullptr, nullptr},
    {57, "OnServerInitialized", 1, "int", "NetworkPlayer"},
    {58, "OnSetPolygon2D", 0, "Polygon2D", nullptr},
    {59, "OnSpriteTilingPropertyChange", 0, kUnregistered, nullptr},
    {60, "OnTerrainChanged", 1, "int", "TerrainChangedFlags"},
    {61, "OnTilemapChanged", 0, kUnregistered, nullptr},
    {62, "OnTransformChildrenChanged", 1, nullptr, nullptr},
    {63, "OnTransformParentChanged", 1, nullptr, nullptr},
    {64, "OnTriggerEnter", 1, "Collider", nullptr},
    {65, "OnTriggerEnter2D", 1, "Collider2D", nullptr},
    {66, "OnTriggerExit", 1, "Collider", nullptr},
    {67, "OnTriggerExit2D", 1, "Collider2D", nullptr},
    {68, "OnTriggerStay2D", 1, "Collider2D", nullptr},
    {69, "kOnTilemapTileChanged", 0, kUnregistered, nullptr},
    {70, "kOnTilemapTilePreChange", 0, kUnregistered, nullptr},
};

TEST(EngineMessages, EveryDeclaredMessageIsLinkedAndNumberedAsListed)
{
    // The parameter records carry their names once the engine classes are
    // registered.
    StartEngineClassesForTests();

    MessageHandler handler;
    LogCapture log;
    // Without a list argument the process's list is numbered, so this local handler writes the IDs
    // into the identifiers that the whole program shares.
    handler.Initialize(GetTypeRegistry(), TypeOf<Object>());
    // No conflicting repeat, and no masked message beyond the 32 places.
    EXPECT_EQ(log.Count(), 0u);

    const MessageIdentifier::RegisteredMessages& messages = MessageIdentifier::GetRegisteredMessages();
    // A declaration that is not linked in, or one that has no row in the table, changes the size
    // and stops the test here.
    ASSERT_EQ(messages.size(), std::size(kEngineMessages));
    EXPECT_EQ(MessageIdentifier::GetMaskedMessageCount(), 12);
    for (const EngineMessageRow& row : kEngineMessages)
    {
        SCOPED_TRACE(row.name);
        const MessageIdentifier* message = handler.GetMessageByID(row.id);
        ASSERT_NE(message, nullptr);
        EXPECT_STREQ(message->messageName, row.name);
        EXPECT_EQ(message->messageID, row.id);
        EXPECT_EQ(message->options, row.options);
        if (row.parameter == nullptr)
            EXPECT_EQ(message->parameterType, nullptr);
        else
        {
            // Stops the test before the name is read through a null pointer.
            ASSERT_NE(message->parameterType, nullptr);
            EXPECT_STREQ(message->parameterType->className, row.parameter);
        }
        if (row.scriptParameter == nullptr)
            EXPECT_EQ(message->scriptParamName, nullptr);
        else
            EXPECT_STREQ(message->scriptParamName, row.scriptParameter);
    }
    // The identifiers that senders use are the numbered ones.
    EXPECT_EQ(kOnAnimatorIK.messageID, 0);
    EXPECT_EQ(kOnTriggerStay2D.messageID, 68);
    EXPECT_EQ(kOnTransformChanged.messageID, 9);
    EXPECT_EQ(kOnDidAddComponent.messageID, 27);
    // Both types carry the same placeholder name in the table, so only comparing the pointers
    // shows that the two messages share one record.
    EXPECT_EQ(kOnCompositeColliderAdded.parameterType, kOnCompositeColliderRemoved.parameterType);
    // This test has no fixture whose TearDown would do it.
    handler.Cleanup();
}
}
