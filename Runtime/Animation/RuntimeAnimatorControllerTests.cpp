// The motion's and the controller's user lists over the engine's classes:
// users linked with a controller and its clips, the controller's relay of
// clip changes, and what its destruction tells and unlinks.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
// A controller whose clip list the test sets.
class TestClipController : public RuntimeAnimatorController
{
    DOROD_DECLARE_OBJECT(TestClipController, RuntimeAnimatorController)
public:
    TestClipController(MemLabel label, ObjectCreationMode mode) : RuntimeAnimatorController(label, mode) {}

    // The null and empty answers will do because these tests use only the base's user lists and
    // the clip list.
    const animus::ControllerConstant* GetControllerConstant(bool) override { return nullptr; }
    const ClipBindingSet* GetBindingSet() override { return nullptr; }
    const AnimationClipVector& GetAnimationClips() const override { return clips; }
    core::string StringFromID(uint32_t) const override { return core::string(); }
    const MonoBehaviourVector& GetStateMachineBehaviours() const override { return behaviours; }
    const StateMachineBehaviourVectorDescription* GetBehaviourVectorDescription() const override { return nullptr; }
    bool IsMultiThreaded() const override { return true; }
    // The one override RegisterClipUsers reads. Changing clips by itself links nothing; a test has
    // to call RegisterClipUsers afterwards.
    AnimationClipVector CopyAnimationClips() const override { return clips; }

    AnimationClipVector clips{kMemDynamicArray};
    MonoBehaviourVector behaviours{kMemDynamicArray};
};

// A user (an animator's place): it owns a list that links with what it uses
// and counts the controller messages it receives.
class TestAnimationUser : public Object
{
    DOROD_DECLARE_OBJECT(TestAnimationUser, Object)
public:
    // The list is given its owner, which is how a message sent through a linked list arrives with
    // this object as its receiver.
    TestAnimationUser(MemLabel label, ObjectCreationMode mode) : Object(label, mode), users(this) {}
    ObjectUserList users;
};

DOROD_IMPLEMENT_OBJECT(TestClipController)
DOROD_IMPLEMENT_OBJECT(TestAnimationUser)

void RegisterTestAnimationClasses()
{
    RegisterEngineClass(MakeTypeRegistration<TestClipController>(1930, "TestClipController", ""));
    RegisterEngineClass(MakeTypeRegistration<TestAnimationUser>(1931, "TestAnimationUser", ""));
}
// The comma expression runs the registration while statics are initialized, so the classes are
// already listed when SetUpTestSuite starts the engine's classes.
const bool kTestAnimationClasses = (AddTestClassRegistration(&RegisterTestAnimationClasses), true);

// Counts per receiver. The tests compare the whole map, so a message to an unexpected receiver
// fails them just as a missing or repeated one does.
std::map<Object*, int> s_ControllerMessages;
void CountControllerMessage(Object* receiver, int, MessageData*)
{
    ++s_ControllerMessages[receiver];
}

template <class T>
T* Make()
{
    return static_cast<T*>(Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject,
                                           kCreateObjectDefault));
}

class RuntimeAnimatorControllerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        // Set on the type, not on an object, so one handler serves all the test users.
        // ResolveCallbacks follows the change here and again in TearDownTestSuite, where the
        // handler is taken away.
        GetMessageHandler().SetMessageCallback(TypeOf<TestAnimationUser>(), kOnDidModifyAnimatorController,
                                               &CountControllerMessage, nullptr);
        GetMessageHandler().ResolveCallbacks();
    }
    static void TearDownTestSuite()
    {
        GetMessageHandler().SetMessageCallback(TypeOf<TestAnimationUser>(), kOnDidModifyAnimatorController, nullptr,
                                               nullptr);
        GetMessageHandler().ResolveCallbacks();
    }
    void SetUp() override { s_ControllerMessages.clear(); }
    void TearDown() override
    {
        // Goes from the newest object to the oldest, and looks each one up by id because a test
        // may already have destroyed it; a kept pointer would then dangle.
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
            if (Object* object = FindObjectInRegistry(*it))
                DestroySingleObject(object);
    }

    template <class T>
    T* New()
    {
        T* object = Make<T>();
        m_Made.push_back(object->GetInstanceID());
        return object;
    }

    std::vector<InstanceID> m_Made;
};
} // namespace

TEST_F(RuntimeAnimatorControllerTest, AClipChangeReachesTheUsersOfEveryControllerUsingIt)
{
    AnimationClip* shared = New<AnimationClip>();
    AnimationClip* own = New<AnimationClip>();
    TestClipController* a = New<TestClipController>();
    TestClipController* b = New<TestClipController>();
    TestAnimationUser* userA = New<TestAnimationUser>();
    TestAnimationUser* userB = New<TestAnimationUser>();
    a->clips.push_back(PPtr<AnimationClip>(shared));
    a->clips.push_back(PPtr<AnimationClip>(own));
    // A reference that resolves to nothing is skipped.
    a->clips.push_back(PPtr<AnimationClip>(InstanceID(987654)));
    b->clips.push_back(PPtr<AnimationClip>(shared));
    a->RegisterClipUsers();
    b->RegisterClipUsers();
    // Three references were added but one resolves to no clip, so two links remain.
    EXPECT_EQ(a->GetClipUserList().Count(), 2);
    // One link from each controller, since both list the shared clip.
    EXPECT_EQ(shared->GetUserList().Count(), 2);
    // Registering again rebuilds the links rather than adding to them.
    a->RegisterClipUsers();
    EXPECT_EQ(shared->GetUserList().Count(), 2);
    EXPECT_EQ(own->GetUserList().Count(), 1);
    // Each user is linked with one controller only, so the counts below show which controller
    // passed the change on.
    ObjectUserList::LinkLists(userA->users, a->GetUserList());
    ObjectUserList::LinkLists(userB->users, b->GetUserList());

    // The clip's users are the controllers' clip lists: each relays to its
    // own users.
    struct Relay
    {
        static void Deliver(Object* controller, void*)
        {
            static_cast<RuntimeAnimatorController*>(controller)->RelayClipChange();
        }
    };
    // Plays the part of a changed clip: SendWith calls Deliver with the owner of each linked list.
    // Those owners are the two controllers, which makes the cast in Deliver valid.
    shared->GetUserList().SendWith(&Relay::Deliver, nullptr);
    // One change of the shared clip gives one message per user: userA through a and userB through
    // b.
    EXPECT_EQ(s_ControllerMessages, (std::map<Object*, int>{{userA, 1}, {userB, 1}}));
}

TEST_F(RuntimeAnimatorControllerTest, DestroyingAControllerTellsEachUserOnceAndLeavesNoLink)
{
    AnimationClip* clip = New<AnimationClip>();
    TestClipController* controller = New<TestClipController>();
    TestAnimationUser* first = New<TestAnimationUser>();
    TestAnimationUser* second = New<TestAnimationUser>();
    controller->clips.push_back(PPtr<AnimationClip>(clip));
    controller->RegisterClipUsers();
    ObjectUserList::LinkLists(first->users, controller->GetUserList());
    ObjectUserList::LinkLists(second->users, controller->GetUserList());
    // Destruction sends the message first and unlinks afterwards, so both users are told once and
    // yet end with empty lists.
    DestroySingleObject(controller);
    EXPECT_EQ(s_ControllerMessages, (std::map<Object*, int>{{first, 1}, {second, 1}}));
    EXPECT_EQ(first->users.Count(), 0);
    EXPECT_EQ(second->users.Count(), 0);
    // The link on the clip's side has to go too, or a later change of the clip would be delivered
    // to a destroyed controller.
    EXPECT_EQ(clip->GetUserList().Count(), 0);

    // A destroyed motion unlinks its users too.
    clip->AddUser(first->users);
    // Here the user is linked straight to the clip with no controller between, so the link can
    // vanish only through the clip's own destruction.
    EXPECT_EQ(first->users.Count(), 1);
    DestroySingleObject(clip);
    EXPECT_EQ(first->users.Count(), 0);
}
