// The skeleton, its data, skins and slots: the bone cache of the worked
// hierarchies, the setup-pose and skin operations, the lookups and their
// errors.
#include "Managed/SkeletalAnimation/Core/Skeleton.h"

#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/BoundingBoxAttachment.h"
#include "Managed/SkeletalAnimation/Core/EventData.h"
#include "Managed/SkeletalAnimation/Testing/SkeletonTestFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace SkeletalAnimation::Testing
{
namespace
{
// Turns the skeleton's bone cache into a short string, so a test can state the whole update order
// as one literal such as "RABCD|ABC".
class SkeletonModelTest : public SkeletonTest
{
protected:
    // The names of a bone list.
    static std::string Names(BoneList* list)
    {
        // Names are joined without a separator, so the hierarchies checked this way use one letter
        // for each bone.
        std::string names;
        for (int32_t i = 0; i < list->Count; ++i)
            names += votesting::Utf8(list->Data()[i]->data->name);
        return names;
    }
    // The update order UpdateWorldTransform walks: the bones of list i, then
    // constraint i ("|"), then the next list.
    static std::string UpdateSequence(Skeleton_o* skeleton)
    {
        BoneCache* cache = skeleton->GetBoneCache();
        std::string sequence;
        for (int32_t i = 0; i < cache->Count; ++i)
        {
            // The bar goes between lists only, so its count equals the number of constraints.
            // Empty lists still show: two empty lists give "|".
            if (i > 0)
                sequence += "|";
            sequence += Names(cache->Data()[i]);
        }
        return sequence;
    }
    // A bounding box serves as a plain named attachment, since it can be made without an atlas.
    // Most checks compare its pointer and not its contents.
    Attachment_o* Box(const char* name) { return vo::New<BoundingBoxAttachment_o>(S(name)); }
};

TEST_F(SkeletonModelTest, TheBoneCacheOfTheWorkedHierarchies)
{
    {
        // R, A under R, B under A, C under B, D under R; IK over A and B.
        SkeletonData_o* data = NewData();
        // All five bones get a first update in list 0. After the solve, A and B are updated again,
        // and C too because it hangs under B. R and D lie outside the chain, so they are not
        // repeated.
        BoneData_o* r = AddBone(data, "R", nullptr);
        BoneData_o* a = AddBone(data, "A", r);
        BoneData_o* b = AddBone(data, "B", a);
        AddBone(data, "C", b);
        BoneData_o* d = AddBone(data, "D", r);
        AddIk(data, "ik", {a, b}, d);
        Skeleton_o* skeleton = vo::New<Skeleton_o>(data);
        EXPECT_EQ(UpdateSequence(skeleton), "RABCD|ABC");
    }
    {
        // R, A under R, B under A, C under R, D under C; constraint 0 over A
        // and B, constraint 1 over D alone.
        SkeletonData_o* data = NewData();
        // A bone moved by constraint i stands in list i, to be current before the solve, and again
        // in list i + 1, to take up the result. D belongs to constraint 1, so it is first updated
        // in list 1 and not in list 0. C is only the target of constraint 0 and needs a single
        // update.
        BoneData_o* r = AddBone(data, "R", nullptr);
        BoneData_o* a = AddBone(data, "A", r);
        BoneData_o* b = AddBone(data, "B", a);
        BoneData_o* c = AddBone(data, "C", r);
        BoneData_o* d = AddBone(data, "D", c);
        AddIk(data, "ik0", {a, b}, c);
        AddIk(data, "ik1", {d}, r);
        Skeleton_o* skeleton = vo::New<Skeleton_o>(data);
        const std::string sequence = UpdateSequence(skeleton);
        EXPECT_EQ(sequence, "RABC|ABD|D");
        // Counts how often each bone is updated, leaving out the bars. In "RABC|ABD|D" A, B and D
        // come twice, R and C once: no bone is worked out more than before and after its solve.
        std::map<char, int> updates;
        for (char bone : sequence)
            if (bone != '|')
                ++updates[bone];
        for (auto [bone, count] : updates)
            EXPECT_LE(count, 2) << bone;
    }
    {
        // Without constraints: one list in bone order.
        SkeletonData_o* data = NewData();
        // No constraint means one list, so the text has no bar at all.
        BoneData_o* r = AddBone(data, "R", nullptr);
        AddBone(data, "A", r);
        AddBone(data, "B", r);
        EXPECT_EQ(UpdateSequence(vo::New<Skeleton_o>(data)), "RAB");
    }
}

TEST_F(SkeletonModelTest, TheSolveSeesTheChainsTransformsOfThisFrameAndMovesItsDescendants)
{
    // The target moves between frames; the IK result follows at once, and
    // the bone under the chain takes the solved rotation.
    SkeletonData_o* data = NewData();
    // A sits at the origin and the target T at (0, 10), straight above it, so the solve must turn
    // A to 90 degrees. C hangs under A and must inherit that angle.
    BoneData_o* r = AddBone(data, "R", nullptr);
    BoneData_o* a = AddBone(data, "A", r);
    AddBone(data, "C", a, 10, 0);
    BoneData_o* t = AddBone(data, "T", r, 0, 10);
    AddIk(data, "ik", {a}, t);
    Skeleton_o* skeleton = vo::New<Skeleton_o>(data);
    // Indexes follow the order of the AddBone calls: R 0, A 1, C 2, T 3.
    Bone_o* bone = skeleton->bones->Data()[1];
    Bone_o* child = skeleton->bones->Data()[2];
    // No update is called before these checks: a new skeleton has already built its cache and
    // solved its constraints once.
    EXPECT_EQ(bone->ikRotation, 90.0f);
    EXPECT_EQ(bone->worldRotation, 90.0f);
    EXPECT_EQ(child->worldRotation, 90.0f);
    // With the target at (10, 0) the direction from A is along the x axis, so the angle drops to 0
    // after a single update. A solve that used the target's transform of the last frame would
    // still give 90.
    skeleton->bones->Data()[3]->x = 10;
    skeleton->bones->Data()[3]->y = 0;
    skeleton->UpdateWorldTransform();
    EXPECT_EQ(bone->ikRotation, 0.0f);
    EXPECT_EQ(bone->rotation, 0.0f) << "the solve writes only ikRotation";
}

TEST_F(SkeletonModelTest, AConstraintWhoseFirstBoneIsNoAncestorOfItsLastIsRejected)
{
    SkeletonData_o* data = NewData();
    BoneData_o* r = AddBone(data, "R", nullptr);
    BoneData_o* a = AddBone(data, "A", r);
    BoneData_o* b = AddBone(data, "B", r);
    // A chain of one bone is valid: its first bone is also its last, so the walk up the parents
    // ends at once. B is a sibling of A and therefore stands only in list 0.
    IkConstraintData_o* bad = AddIk(data, "sideways", {a}, r);
    Skeleton_o* skeleton = vo::New<Skeleton_o>(data);
    EXPECT_EQ(UpdateSequence(skeleton), "RAB|A");
    // The chain A..B never meets A walking up from B.
    bad->bones->Add(b);
    // The bone is added twice on purpose. The line above changes the data, which the new skeleton
    // further down is built from; this one changes the constraint of the existing skeleton, which
    // UpdateCache reads.
    skeleton->ikConstraints->Data()[0]->bones->Add(skeleton->bones->Data()[2]);
    std::string raised = votesting::Raised([&] { skeleton->UpdateCache(); });
    // The raised text starts with the class name, then a colon and the message, so the part before
    // the first colon is the class.
    EXPECT_EQ(raised.substr(0, raised.find(':')), "System.Exception");
    EXPECT_NE(raised.find("sideways"), std::string::npos) << raised;
    // The chain is checked before the old lists are given up, so a skeleton whose UpdateCache has
    // raised can still be updated with its previous order.
    EXPECT_EQ(UpdateSequence(skeleton), "RAB|A") << "the cache stays as it was";
    EXPECT_EQ(RaisedClass([&] { vo::New<Skeleton_o>(data); }), "System.Exception");

    // Constraints removed without a new cache: the remaining lists still
    // update, no constraint past the list is applied.
    skeleton->ikConstraints->Clear(true);
    // An empty class name means that nothing was raised. The cache still holds two lists here
    // while the constraint list is empty, so the update has to check the constraint index for
    // itself.
    EXPECT_EQ(RaisedClass([&] { skeleton->UpdateWorldTransform(); }), "");
}

TEST_F(SkeletonModelTest, SkinsAttachTheSetupNamesAndSwapOnlyTheirOwnAttachments)
{
    SkeletonData_o* data = NewData();
    BoneData_o* root = AddBone(data, "root", nullptr);
    // The slot indexes used as skin keys below follow this order: body 0, head 1, hand 2. Body and
    // head have the setup attachment name "image", hand has none.
    AddSlot(data, "body", root, "image");
    AddSlot(data, "head", root, "image");
    AddSlot(data, "hand", root);
    Skin_o* defaultSkin = vo::New<Skin_o>(S("default"));
    Attachment_o* defaultHead = Box("default-head");
    defaultSkin->AddAttachment(1, S("image"), defaultHead);
    // This must be set before the skeleton is made, because the new skeleton looks up its setup
    // attachments in the default skin straight away.
    data->defaultSkin = defaultSkin;
    Skin_o* red = vo::New<Skin_o>(S("red"));
    Attachment_o* redBody = Box("red-body");
    red->AddAttachment(0, S("image"), redBody);
    Skin_o* blue = vo::New<Skin_o>(S("blue"));
    Attachment_o* blueBody = Box("blue-body");
    blue->AddAttachment(0, S("image"), blueBody);
    // Red has no entry for the hand, so this glove shows whether a change of skins adds
    // attachments the old skin did not have.
    blue->AddAttachment(2, S("glove"), Box("blue-glove"));
    data->skins->Add(defaultSkin);
    data->skins->Add(red);
    data->skins->Add(blue);

    Skeleton_o* skeleton = vo::New<Skeleton_o>(data);
    Slot_o* body = skeleton->slots->Data()[0];
    Slot_o* head = skeleton->slots->Data()[1];
    Slot_o* hand = skeleton->slots->Data()[2];
    EXPECT_EQ(hand->attachment, nullptr) << "no setup attachment name";
    // The default skin has an "image" for slot 1 only, so the body's setup name finds nothing and
    // the slot stays empty.
    EXPECT_EQ(body->attachment, nullptr);
    EXPECT_EQ(head->attachment, defaultHead) << "the default skin's setup attachment";

    // No skin was set before, so there is nothing to swap. Instead each slot with a setup
    // attachment name looks that name up in the new skin: the body finds red-body, the head finds
    // nothing.
    skeleton->SetSkinByName(S("red"));
    EXPECT_EQ(body->attachment, redBody);
    EXPECT_EQ(head->attachment, defaultHead) << "a name the skin lacks keeps what it shows";

    // Now a skin is replaced by another, and setup names play no part. For each entry of the old
    // skin that its slot is showing, the entry with the same key in the new skin takes over.
    skeleton->SetSkin(blue);
    EXPECT_EQ(body->attachment, blueBody);
    EXPECT_EQ(hand->attachment, nullptr) << "swaps only what the old skin showed";
    // A game-set attachment is not the old skin's: it stays.
    Attachment_o* custom = Box("custom");
    body->set_Attachment(custom);
    // The swap compares what the slot shows with the old skin's entry. The body shows custom and
    // not blue-body, so it is passed over.
    skeleton->SetSkin(red);
    EXPECT_EQ(body->attachment, custom);

    skeleton->SetSkin(nullptr);
    EXPECT_EQ(skeleton->skin, nullptr);
    EXPECT_EQ(body->attachment, custom) << "a null skin changes no slot";

    // An unknown skin name raises instead of clearing the skin, and the message carries the name
    // asked for.
    const std::string raised = votesting::Raised([&] { skeleton->SetSkinByName(S("green")); });
    EXPECT_EQ(raised.substr(0, raised.find(':')), "System.ArgumentException");
    EXPECT_NE(raised.find("green"), std::string::npos);
}

TEST_F(SkeletonModelTest, AttachAllSkipsKeysUnderSlotsTheSkeletonLacks)
{
    SkeletonData_o* data = NewData();
    BoneData_o* root = AddBone(data, "root", nullptr);
    AddSlot(data, "body", root, "image");
    Skin_o* first = vo::New<Skin_o>(S("first"));
    Skin_o* second = vo::New<Skin_o>(S("second"));
    Attachment_o* lost = Box("lost");
    // The JSON reader stores an entry of an unknown slot under -1.
    first->AddAttachment(-1, S("image"), lost);
    // The skeleton has one slot, so 5 lies past the end of its list as -1 lies before the start.
    // Both ends of the range need the check.
    first->AddAttachment(5, S("image"), Box("far"));
    // The second skin holds the same -1 key, so the swap would find a replacement for it. Only the
    // test of the slot index keeps it from reaching into the slot list.
    second->AddAttachment(-1, S("image"), Box("lost-too"));
    Attachment_o* firstBody = Box("first-body");
    Attachment_o* secondBody = Box("second-body");
    first->AddAttachment(0, S("image"), firstBody);
    second->AddAttachment(0, S("image"), secondBody);
    Skeleton_o* skeleton = vo::New<Skeleton_o>(data);
    skeleton->SetSkin(first);
    // The first skin has to be showing before the change, since a swap touches only slots that
    // show the old skin's attachment.
    ASSERT_EQ(skeleton->slots->Data()[0]->attachment, firstBody);
    // The odd keys must neither raise nor stop the loop: the valid entry for slot 0 is still
    // swapped and the new skin is stored.
    EXPECT_EQ(RaisedClass([&] { skeleton->SetSkin(second); }), "");
    EXPECT_EQ(skeleton->slots->Data()[0]->attachment, secondBody);
    EXPECT_EQ(skeleton->skin, second);
}

TEST_F(SkeletonModelTest, SkinKeysReplaceAndAreCaseSensitive)
{
    Skin_o* skin = vo::New<Skin_o>(S("skin"));
    Attachment_o* one = Box("one");
    Attachment_o* two = Box("two");
    Attachment_o* upper = Box("upper");
    // The key is the slot index together with the exact name. The second "arm" in slot 3 replaces
    // the first, while "Arm" and the "arm" of slot 4 are entries of their own.
    skin->AddAttachment(3, S("arm"), one);
    skin->AddAttachment(3, S("arm"), two);
    skin->AddAttachment(3, S("Arm"), upper);
    skin->AddAttachment(4, S("arm"), one);
    EXPECT_EQ(skin->GetAttachment(3, S("arm")), two);
    EXPECT_EQ(skin->GetAttachment(3, S("Arm")), upper);
    // A missing key gives null and does not raise.
    EXPECT_EQ(skin->GetAttachment(9, S("arm")), nullptr);

    ExposedList<vo::Vo2ZozString*>* names = ExposedList<vo::Vo2ZozString*>::New();
    names->Add(S("kept"));
    skin->FindNamesForSlot(3, names);
    // The kept name plus "arm" and "Arm" make three. Only the first place is checked by name,
    // because the order of the names found is left open. Callers that reuse a list must clear it
    // themselves.
    ASSERT_EQ(names->Count, 3) << "appended, not cleared";
    EXPECT_EQ(votesting::Utf8(names->Data()[0]), "kept");
    ExposedList<Attachment_o*>* found = ExposedList<Attachment_o*>::New();
    skin->FindAttachmentsForSlot(4, found);
    ASSERT_EQ(found->Count, 1);
    EXPECT_EQ(found->Data()[0], one);

    EXPECT_EQ(RaisedClass([&] { skin->AddAttachment(0, S("x"), nullptr); }), "System.ArgumentNullException");
    EXPECT_EQ(RaisedClass([&] { skin->FindNamesForSlot(0, nullptr); }), "System.ArgumentNullException");
    // A null name raises a different class here than in the calls around it, and differs from
    // Skeleton's GetAttachment, which raises ArgumentNullException. Code that catches one of the
    // two depends on this.
    EXPECT_EQ(RaisedClass([&] { skin->GetAttachment(0, nullptr); }), "System.NullReferenceException");
    EXPECT_EQ(RaisedClass([] { vo::New<Skin_o>(nullptr); }), "System.ArgumentNullException");
}

TEST_F(SkeletonModelTest, TheAttachmentSetterRestartsTimeAndDropsTheDeform)
{
    SkeletonData_o* data = NewData();
    BoneData_o* root = AddBone(data, "root", nullptr);
    AddSlot(data, "slot", root);
    Skeleton_o* skeleton = vo::New<Skeleton_o>(data);
    Slot_o* slot = skeleton->slots->Data()[0];
    // A new slot has an empty vertex array, not a null one. The count is a separate field, so the
    // array can be longer than the part in use.
    ASSERT_NE(slot->attachmentVertices, nullptr);
    EXPECT_EQ(slot->attachmentVertices->maxLength, 0u);
    EXPECT_EQ(slot->attachmentVerticesCount, 0);

    Attachment_o* box = Box("box");
    slot->set_Attachment(box);
    // The attachment was set at time 0 and two steps of 0.5 follow, so its age is 1.0.
    skeleton->Update(0.5f);
    skeleton->Update(0.5f);
    EXPECT_EQ(skeleton->time, 1.0f);
    // Set by hand to stand for a deform left by an animation; the setter has to bring it back to
    // 0.
    slot->attachmentVerticesCount = 4;
    EXPECT_EQ(slot->get_AttachmentTime(), 1.0f);
    // The setter does not return early when the attachment is unchanged. Setting the same one
    // again is a way to restart its time.
    slot->set_Attachment(box);
    EXPECT_EQ(slot->get_AttachmentTime(), 0.0f) << "the same attachment again restarts its time";
    EXPECT_EQ(slot->attachmentVerticesCount, 0);

    skeleton->time = 10;
    // The slot stores the moment of attaching, not the age: at time 10 an age of 2 is kept as 10 -
    // 2 = 8. One second later the getter gives 11 - 8 = 3 with no change to the slot.
    slot->set_AttachmentTime(2);
    EXPECT_EQ(slot->attachmentTime, 8.0f);
    skeleton->time = 11;
    EXPECT_EQ(slot->get_AttachmentTime(), 3.0f);

    slot->SetToSetupPose();
    EXPECT_EQ(slot->attachment, nullptr) << "no setup attachment name clears it";
    EXPECT_EQ(RaisedClass([&] { vo::New<Slot_o>(nullptr, skeleton->bones->Data()[0]); }),
              "System.ArgumentNullException");
}

TEST_F(SkeletonModelTest, SetAttachmentAndGetAttachmentLookInTheSkinThenTheDefaultSkin)
{
    SkeletonData_o* data = NewData();
    BoneData_o* root = AddBone(data, "root", nullptr);
    AddSlot(data, "a", root);
    AddSlot(data, "b", root);
    Skin_o* defaultSkin = vo::New<Skin_o>(S("default"));
    Attachment_o* fallback = Box("fallback");
    // Only slot 1, which is b, has a shield, and the skeleton gets no skin of its own. Whatever
    // the lookups below find therefore comes from the default skin.
    defaultSkin->AddAttachment(1, S("shield"), fallback);
    data->defaultSkin = defaultSkin;
    Skeleton_o* skeleton = vo::New<Skeleton_o>(data);
    skeleton->SetAttachment(S("b"), S("shield"));
    EXPECT_EQ(skeleton->slots->Data()[1]->attachment, fallback);
    EXPECT_EQ(skeleton->GetAttachmentBySlotName(S("b"), S("shield")), fallback);
    // Reading by an unknown slot name gives null, whereas SetAttachment with an unknown slot
    // raises, as checked further down.
    EXPECT_EQ(skeleton->GetAttachmentBySlotName(S("none"), S("shield")), nullptr);
    // A null attachment name is valid and empties the slot; a null slot name is an error.
    skeleton->SetAttachment(S("b"), nullptr);
    EXPECT_EQ(skeleton->slots->Data()[1]->attachment, nullptr);

    // The message must name both the attachment that was not found and the slot it was meant for,
    // so that a wrong name can be traced from the text alone.
    const std::string missing = votesting::Raised([&] { skeleton->SetAttachment(S("a"), S("sword")); });
    EXPECT_EQ(missing.substr(0, missing.find(':')), "System.Exception");
    EXPECT_NE(missing.find("sword"), std::string::npos);
    EXPECT_NE(missing.find(": a"), std::string::npos) << missing;
    const std::string noSlot = votesting::Raised([&] { skeleton->SetAttachment(S("c"), S("shield")); });
    EXPECT_NE(noSlot.find("c"), std::string::npos) << noSlot;
    EXPECT_EQ(RaisedClass([&] { skeleton->SetAttachment(nullptr, S("x")); }), "System.ArgumentNullException");
    EXPECT_EQ(RaisedClass([&] { skeleton->GetAttachment(0, nullptr); }), "System.ArgumentNullException");
}

TEST_F(SkeletonModelTest, SetupPoseRestoresDrawOrderBonesAndConstraints)
{
    SkeletonData_o* data = NewData();
    BoneData_o* root = AddBone(data, "root", nullptr, 0, 0, 15);
    BoneData_o* arm = AddBone(data, "arm", root);
    AddSlot(data, "a", root);
    AddSlot(data, "b", root);
    IkConstraintData_o* ik = AddIk(data, "ik", {arm}, root);
    // Set before the skeleton is made, so 0.25 is the setup value to which SetToSetupPose must
    // return.
    ik->mix = 0.25f;
    Skeleton_o* skeleton = vo::New<Skeleton_o>(data);
    ExposedList<Slot_o*>* order = skeleton->drawOrder;
    // The draw order and the slot list are two lists over the same slots, so swapping entries here
    // leaves the slot list as it was.
    Slot_o* first = order->Data()[0];
    order->Data()[0] = order->Data()[1];
    order->Data()[1] = first;
    skeleton->bones->Data()[0]->rotation = 99;
    skeleton->ikConstraints->Data()[0]->mix = 1;
    skeleton->ikConstraints->Data()[0]->bendDirection = -1;
    skeleton->SetToSetupPose();
    // The list pointer was taken before the reset and is read again here: the draw order is
    // refilled in place, so code that holds on to the list still sees the right order.
    EXPECT_EQ(order->Data()[0], skeleton->slots->Data()[0]);
    EXPECT_EQ(order->Data()[1], skeleton->slots->Data()[1]);
    EXPECT_EQ(skeleton->bones->Data()[0]->rotation, 15.0f);
    EXPECT_EQ(skeleton->ikConstraints->Data()[0]->mix, 0.25f);
    EXPECT_EQ(skeleton->ikConstraints->Data()[0]->bendDirection, 1);
    EXPECT_EQ(skeleton->get_RootBone(), skeleton->bones->Data()[0]);
    // A skeleton without bones can be made, and its root bone is null.
    EXPECT_EQ(vo::New<Skeleton_o>(NewData())->get_RootBone(), nullptr);
    EXPECT_EQ(skeleton->bones->Data()[0]->children->Count, 1);
}

TEST_F(SkeletonModelTest, LookupsGiveTheFirstOrdinalMatch)
{
    SkeletonData_o* data = NewData();
    EXPECT_EQ(data->bones->Count + data->slots->Count + data->skins->Count + data->events->Count +
                  data->animations->Count + data->ikConstraints->Count,
              0);
    EXPECT_EQ(data->defaultSkin, nullptr);
    EXPECT_EQ(data->width, 0.0f);
    // Without a name the text is the class name; once a name is set further down, it is the name.
    EXPECT_EQ(votesting::Utf8(data->ToString()), "SkeletalAnimation.SkeletonData");
    BoneData_o* root = AddBone(data, "root", nullptr);
    BoneData_o* twin = AddBone(data, "twin", root);
    // A second bone with the same name. The lookups must give the first one, at index 1, and never
    // this one at index 2.
    AddBone(data, "twin", root);
    SlotData_o* slot = AddSlot(data, "slot", root);
    IkConstraintData_o* ik = AddIk(data, "ik", {twin}, root);
    Skin_o* skin = vo::New<Skin_o>(S("skin"));
    data->skins->Add(skin);
    data->name = S("hero");
    EXPECT_EQ(votesting::Utf8(data->ToString()), "hero");

    EXPECT_EQ(data->FindBone(S("twin")), twin);
    EXPECT_EQ(data->FindBoneIndex(S("twin")), 1);
    EXPECT_EQ(data->FindBoneIndex(S("root")), 0);
    // Names are compared by exact characters, so a change of case is a miss. Index lookups report
    // a miss as -1, object lookups as null.
    EXPECT_EQ(data->FindBoneIndex(S("Root")), -1);
    EXPECT_EQ(data->FindBone(S("TWIN")), nullptr);
    EXPECT_EQ(data->FindSlot(S("slot")), slot);
    EXPECT_EQ(data->FindSlotIndex(S("slot")), 0);
    EXPECT_EQ(data->FindSkin(S("skin")), skin);
    EXPECT_EQ(data->FindIkConstraint(S("ik")), ik);
    EventData_o* step = vo::New<EventData_o>(S("step"));
    EventData_o* secondStep = vo::New<EventData_o>(S("step"));
    // "Step" comes first to catch a lookup that ignores case, and a second "step" comes last to
    // catch one that takes the last match. The animations below are laid out the same way.
    for (EventData_o* e : {vo::New<EventData_o>(S("Step")), step, secondStep})
        data->events->Add(e);
    Animation_o* walk = vo::New<Animation_o>(S("walk"), ExposedList<Timeline_o*>::New(), 1.5f);
    for (Animation_o* a : {vo::New<Animation_o>(S("Walk"), ExposedList<Timeline_o*>::New(), 1.0f), walk,
                           vo::New<Animation_o>(S("walk"), ExposedList<Timeline_o*>::New(), 2.0f)})
        data->animations->Add(a);
    EXPECT_EQ(data->FindEvent(S("step")), step);
    EXPECT_EQ(data->FindEvent(S("STEP")), nullptr);
    EXPECT_EQ(data->FindAnimation(S("walk")), walk);
    EXPECT_EQ(data->FindAnimation(S("run")), nullptr);
    EXPECT_EQ(walk->duration, 1.5f);
    EXPECT_EQ(votesting::Utf8(step->ToString()), "step");

    Skeleton_o* skeleton = vo::New<Skeleton_o>(data);
    EXPECT_EQ(skeleton->FindBoneIndex(S("twin")), 1);
    // The skeleton's own lookups give its live objects, not the data objects they were made from.
    EXPECT_EQ(skeleton->FindBone(S("twin")), skeleton->bones->Data()[1]);
    EXPECT_EQ(skeleton->FindSlotIndex(S("nothing")), -1);
    EXPECT_EQ(skeleton->FindSlot(S("slot")), skeleton->slots->Data()[0]);
    EXPECT_EQ(skeleton->FindIkConstraint(S("ik")), skeleton->ikConstraints->Data()[0]);
    EXPECT_EQ(votesting::Utf8(skeleton->ikConstraints->Data()[0]->ToString()), "ik");

    // Each call passes a null where a value is required. The texts are collected first, so one
    // loop can check the exception class and the parameter name of them all.
    const std::string messages[] = {
        votesting::Raised([&] { data->FindBone(nullptr); }),
        votesting::Raised([&] { data->FindSlotIndex(nullptr); }),
        votesting::Raised([&] { data->FindSkin(nullptr); }),
        votesting::Raised([&] { data->FindIkConstraint(nullptr); }),
        votesting::Raised([&] { data->FindEvent(nullptr); }),
        votesting::Raised([&] { data->FindAnimation(nullptr); }),
        votesting::Raised([&] { vo::New<EventData_o>(nullptr); }),
        votesting::Raised([&] { vo::New<Animation_o>(nullptr, ExposedList<Timeline_o*>::New(), 1.0f); }),
        votesting::Raised([&] { vo::New<Animation_o>(S("walk"), nullptr, 1.0f); }),
        votesting::Raised([&] { skeleton->FindBone(nullptr); }),
        votesting::Raised([&] { skeleton->FindSlot(nullptr); }),
        votesting::Raised([&] { skeleton->FindIkConstraint(nullptr); }),
    };
    // Entry i names the parameter expected in message i. The loop runs over the number of
    // messages, so a new call above needs its name added here at the same place, or the pairs
    // shift and the last index runs past the end.
    const char* parameters[] = {"boneName",  "slotName",      "skinName", "constraintName", "eventDataName",
                                "animationName", "name",  "name",   "timelines", "boneName",
                                "slotName",  "constraintName"};
    for (size_t i = 0; i < std::size(messages); ++i)
    {
        EXPECT_EQ(messages[i].substr(0, messages[i].find(':')), "System.ArgumentNullException") << i;
        EXPECT_NE(messages[i].find(parameters[i]), std::string::npos) << messages[i];
    }
    EXPECT_EQ(RaisedClass([] { vo::New<Skeleton_o>(nullptr); }), "System.ArgumentNullException");
}
} // namespace
} // namespace SkeletalAnimation::Testing
