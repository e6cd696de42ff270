// Attachment paths and the lookups over them.
#include "Managed/SkeletalAnimation/Components/SkeletonReferences.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/Testing/SkeletonTestFixture.h"

#include <gtest/gtest.h>

namespace SkeletalAnimation::Testing
{
namespace
{
using SkeletonReferencesTest = SkeletonTest;

// Empty parts between slashes are dropped, the first two that remain are skin and slot, and later
// ones are joined without a slash.
TEST_F(SkeletonReferencesTest, APathSplitsIntoSkinSlotAndTheRestJoined)
{
    struct Case
    {
        const char* path;
        const char* skin;
        const char* slot;
        const char* name;
    };
    // In /A//B/c/d/ the parts left are A, B, c and d, so the name is cd. A path without parts
    // gives three empty strings.
    const Case cases[] = {
        {"A/B/C", "A", "B", "C"},
        {"A/B", "A", "B", ""},
        {"/A//B/c/d/", "A", "B", "cd"},
        {"", "", "", ""},
        {"//", "", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        AttachmentPath_v path = SkeletonReferences_o::GetAttachmentPath(S(c.path));
        EXPECT_EQ(c.skin, votesting::Utf8(path.skin));
        EXPECT_EQ(c.slot, votesting::Utf8(path.slot));
        EXPECT_EQ(c.name, votesting::Utf8(path.name));
    }
    // One part alone raises, unlike a path with none: a skin without a slot is refused.
    for (const char* single : {"A", "/A/"})
    {
        SCOPED_TRACE(single);
        const std::string raised = votesting::Raised([&] { SkeletonReferences_o::GetAttachmentPath(S(single)); });
        // The text has to start with the exception's type and quote the path as it was passed,
        // slashes included.
        EXPECT_EQ(0u, raised.find("System.Exception")) << raised;
        EXPECT_NE(std::string::npos, raised.find(std::string("\"") + single + "\"")) << raised;
    }
}

TEST_F(SkeletonReferencesTest, GetAttachmentAsksTheNamedSkinForTheSlotsEntry)
{
    SkeletonData_o* data = NewData();
    BoneData_o* root = AddBone(data, "root", nullptr);
    AddSlot(data, "hull", root);
    AddSlot(data, "gun", root);
    Skin_o* skin = vo::New<Skin_o>(S("armed"));
    auto* muzzle = vo::New<RegionAttachment_o>(S("muzzle"));
    // Index 1 is gun, since hull was added first and took index 0.
    skin->AddAttachment(1, S("muzzle"), muzzle);
    data->skins->Add(skin);

    struct Case
    {
        const char* path;
        Attachment_o* expected;
    };
    // The second path joins muz and zle into muzzle. The null cases are, in order, an empty name,
    // a slot without that entry, an unknown slot and an unknown skin.
    const Case cases[] = {
        {"armed/gun/muzzle", muzzle},
        {"/armed/gun/muz/zle", muzzle},
        {"armed/gun", nullptr},
        {"armed/hull/muzzle", nullptr},
        {"armed/none/muzzle", nullptr},
        {"plain/gun/muzzle", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.expected, SkeletonReferences_o::GetAttachment(S(c.path), data));
    }
}
} // namespace
} // namespace SkeletalAnimation::Testing
