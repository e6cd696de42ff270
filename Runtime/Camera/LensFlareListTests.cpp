// The flare list's entries: the lowest free index reused, updates only of
// used entries, removals that keep the other indices.
#include "Runtime/Camera/LensFlareList.h"

#include <gtest/gtest.h>

TEST(LensFlareListTests, RemovedEntriesAreReusedLowestFirstAndOthersKeepTheirIndex)
{
    LensFlareList list;
    EXPECT_EQ(list.AddFlare(), 0);
    EXPECT_EQ(list.AddFlare(), 1);
    EXPECT_EQ(list.AddFlare(), 2);
    // Each value except the null transform differs from its field's default, so the checks below
    // show that the entry was kept and not reset.
    list.UpdateFlare(2, 77, nullptr, true, ColorRGBAf(0.5f, 0.25f, 1, 1), 8, 6, 0.75f, 2.0f);
    list.RemoveFlare(1);
    // Entry 1 is freed before entry 0, so getting 0 back first shows that the index decides, not
    // the order of removal.
    list.RemoveFlare(0);
    EXPECT_EQ(list.GetUsedCount(), 1);
    EXPECT_EQ(list.AddFlare(), 0);
    EXPECT_EQ(list.AddFlare(), 1);
    // Entries 0 and 1 are taken again and 2 was never freed, so the list has to grow.
    EXPECT_EQ(list.AddFlare(), 3);
    ASSERT_EQ(list.GetFlares().size(), 4u);

    const LensFlare& kept = list.GetFlares()[2];
    EXPECT_TRUE(kept.used);
    EXPECT_EQ(kept.flare, 77);
    EXPECT_TRUE(kept.directional);
    EXPECT_EQ(kept.color, ColorRGBAf(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(kept.layerMask, 8u);
    EXPECT_EQ(kept.ignoreLayers, 6u);
    EXPECT_FLOAT_EQ(kept.brightness, 0.75f);
    EXPECT_FLOAT_EQ(kept.fadeSpeed, 2.0f);
    // A reused entry starts afresh.
    EXPECT_EQ(list.GetFlares()[0].flare, kInstanceIDNone);
    EXPECT_FALSE(list.GetFlares()[0].directional);
}

TEST(LensFlareListTests, FreeAndUnknownIndicesChangeNothing)
{
    LensFlareList list;
    list.RemoveFlare(0);
    list.RemoveFlare(-1);
    // An empty list has no valid index, 0 included, and an update must not create the entry it
    // names.
    list.UpdateFlare(0, 5, nullptr, true, ColorRGBAf(1, 0, 0, 1), 2, 6, 1, 3);
    EXPECT_TRUE(list.GetFlares().empty());

    ASSERT_EQ(list.AddFlare(), 0);
    list.RemoveFlare(0);
    // Index 0 is in range but free, 1 is one past the end and -1 is negative: three ways to be
    // refused.
    list.UpdateFlare(0, 5, nullptr, true, ColorRGBAf(1, 0, 0, 1), 2, 6, 1, 3);
    list.UpdateFlare(1, 5, nullptr, true, ColorRGBAf(1, 0, 0, 1), 2, 6, 1, 3);
    list.UpdateFlare(-1, 5, nullptr, true, ColorRGBAf(1, 0, 0, 1), 2, 6, 1, 3);
    ASSERT_EQ(list.GetFlares().size(), 1u);
    EXPECT_FALSE(list.GetFlares()[0].used);
    EXPECT_EQ(list.GetFlares()[0].flare, kInstanceIDNone);
    EXPECT_EQ(list.GetUsedCount(), 0);
}

TEST(LensFlareListTests, TheSharedListIsMadeOnFirstUse)
{
    // The list is global, so one left by another test is destroyed first.
    DestroyLensFlareList();
    EXPECT_EQ(GetLensFlareListIfCreated(), nullptr);
    LensFlareList& list = GetLensFlareList();
    EXPECT_EQ(GetLensFlareListIfCreated(), &list);
    EXPECT_EQ(&GetLensFlareList(), &list);
    DestroyLensFlareList();
    EXPECT_EQ(GetLensFlareListIfCreated(), nullptr);

    // Unfilled, no flare asset resolves.
    EXPECT_FALSE(LensFlareAssetResolves(12));
    SetLensFlareAssetQuery([](InstanceID flare) { return flare == 12; });
    EXPECT_TRUE(LensFlareAssetResolves(12));
    EXPECT_FALSE(LensFlareAssetResolves(kInstanceIDNone));
    EXPECT_FALSE(LensFlareAssetResolves(13));
    // The query is global too and outlives the list, so it is cleared for later tests.
    SetLensFlareAssetQuery(nullptr);
}
