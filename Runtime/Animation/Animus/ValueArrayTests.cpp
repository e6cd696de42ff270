// Value arrays and masks made from a layout, and their copies and mask
// operations, against values set by hand.
#include "Runtime/Animation/Animus/ValueArray.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"

#include <gtest/gtest.h>

namespace
{
using namespace animus;

// The fixture builds small layouts from lists of types, and the tests make arrays and masks from
// them, set slots by hand and check what a copy or mask operation leaves behind. Layout entries
// and value slots are numbered separately: an entry's index counts only earlier entries of its
// kind. Layouts stay with the fixture until TearDown, while a test destroys the arrays and masks
// it made through the same allocator.
class ValueArrayTest : public ::testing::Test
{
protected:
    // One entry of each type given, slots numbered by kind.
    ValueArrayConstant* Layout(std::initializer_list<uint32_t> types)
    {
        ValueArrayConstant* layout = CreateValueArrayConstant(kLastType, uint32_t(types.size()), allocator);
        // The kind indexes this table, so a type passed in must be below 16.
        uint32_t i = 0, slots[16] = {};
        for (uint32_t type : types)
        {
            // Triggers draw their slots from the bool counter, so a bool followed by a trigger
            // gets bool slots 0 and 1, while the entry still records the trigger type.
            const uint32_t kind = type == kTriggerType ? kBoolType : type;
            layout->m_ValueArray[i].m_Type = type;
            layout->m_ValueArray[i].m_Index = slots[kind]++;
            ++i;
        }
        // Keeping the pointer here lets a test pass Layout(...) straight into a create call
        // without holding on to the result.
        made.push_back(layout);
        return layout;
    }
    void TearDown() override
    {
        for (ValueArrayConstant* layout : made)
            DestroyValueArrayConstant(layout, allocator);
    }

    memory::AnimusAllocator allocator{kMemAnimation};
    std::vector<ValueArrayConstant*> made;
};

TEST_F(ValueArrayTest, ArraysAndMasksAreSizedByKindWithTheirFirstValues)
{
    ValueArrayConstant* layout = Layout({kFloatType, kInt32Type, kBoolType, kPositionType, kQuaternionType,
                                         kScaleType, kTriggerType, 2, 5});
    ValueArray* values = CreateValueArray(layout, allocator);
    ValueArrayMask* mask = CreateValueArrayMask(layout, allocator);
    ASSERT_TRUE(values != nullptr && mask != nullptr);
    EXPECT_EQ(values->m_PositionValues.count, 1u);
    EXPECT_EQ(values->m_QuaternionValues.count, 1u);
    EXPECT_EQ(values->m_ScaleValues.count, 1u);
    EXPECT_EQ(values->m_FloatValues.count, 1u);
    EXPECT_EQ(values->m_IntValues.count, 1u);
    // The bool entry and the trigger entry together; types 2 and 5 add nothing to this or to the
    // other counts.
    EXPECT_EQ(values->m_BoolValues.count, 2u);
    // A fresh quaternion is the identity and a fresh scale is 1, not zero-filled memory.
    EXPECT_EQ(values->m_QuaternionValues[0].w, 1.0f);
    EXPECT_EQ(values->m_ScaleValues[0].y, 1.0f);
    EXPECT_EQ(values->m_ScaleValues[0].unused, 0.0f);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values->m_PositionValues.begin()) % 16, 0u);
    EXPECT_EQ(mask->m_PositionValues.count + mask->m_QuaternionValues.count + mask->m_ScaleValues.count +
                  mask->m_FloatValues.count + mask->m_IntValues.count,
              5u);
    DestroyValueArrayMask(mask, allocator);
    DestroyValueArray(values, allocator);

    // Nothing to hold: empty arrays that copy and free harmlessly.
    ValueArray* empty = CreateValueArray(Layout({}), allocator);
    ValueArrayMask* emptyMask = CreateValueArrayMask(Layout({}), allocator);
    ASSERT_TRUE(empty != nullptr && emptyMask != nullptr);
    EXPECT_EQ(empty->m_FloatValues.begin(), nullptr);
    // Source and target are the same array with null data, so the copy has to cope with a count of
    // zero.
    ValueArrayCopy(*empty, *empty);
    SetValueMask(*emptyMask, true);
    InvertValueMask(*emptyMask);
    DestroyValueArrayMask(emptyMask, allocator);
    DestroyValueArray(empty, allocator);
}

TEST_F(ValueArrayTest, CopiesTakeTheSmallerCountTheMaskOrTheMapOfOneKind)
{
    ValueArray* three = CreateValueArray(Layout({kFloatType, kFloatType, kFloatType}), allocator);
    ValueArrayConstant* fiveLayout = Layout({kFloatType, kFloatType, kFloatType, kFloatType, kFloatType});
    ValueArray* five = CreateValueArray(fiveLayout, allocator);
    for (uint32_t i = 0; i < 3; ++i)
        three->m_FloatValues[i] = float(i + 1);
    // The -1 marks slots the copy must not reach: with 3 and 5 floats, slots 0 to 2 are
    // overwritten and 3 keeps its mark.
    for (uint32_t i = 0; i < 5; ++i)
        five->m_FloatValues[i] = -1.0f;
    ValueArrayCopy(*three, *five);
    EXPECT_EQ(five->m_FloatValues[2], 3.0f);
    EXPECT_EQ(five->m_FloatValues[3], -1.0f);

    // A float mapped onto an integer entry leaves the integer alone.
    ValueArrayConstant* sourceLayout = Layout({kFloatType, kFloatType});
    ValueArrayConstant* targetLayout = Layout({kInt32Type, kFloatType});
    ValueArray* source = CreateValueArray(sourceLayout, allocator);
    ValueArray* target = CreateValueArray(targetLayout, allocator);
    source->m_FloatValues[0] = 5.0f;
    source->m_FloatValues[1] = 6.0f;
    // The map pairs layout entries, not value slots. Entry 0 pairs a float with an integer and is
    // skipped; entry 1 carries source float slot 1 (6.0) into target float slot 0, since the
    // target's first entry is an integer.
    const int32_t map[] = {0, 1};
    ValueArrayCopyByMap(*sourceLayout, *source, *targetLayout, *target, map);
    EXPECT_EQ(target->m_IntValues[0], 0);
    EXPECT_EQ(target->m_FloatValues[0], 6.0f);
    // A map entry past the other layout is passed over.
    const int32_t wide[] = {9, -1};
    ValueArrayCopyByReverseMap(*sourceLayout, *source, *targetLayout, *target, wide);

    // Only quaternion 2 of the three transform slots (-1, 2, -1).
    ValueArrayConstant* rotations = Layout({kPositionType, kQuaternionType, kQuaternionType, kQuaternionType});
    ValueArray* from = CreateValueArray(rotations, allocator);
    ValueArray* to = CreateValueArray(rotations, allocator);
    from->m_QuaternionValues[2] = float4{1, 0, 0, 0};
    from->m_QuaternionValues[1] = float4{0, 1, 0, 0};
    from->m_PositionValues[0] = float3{4, 4, 4, 0};
    // The arguments are slots within their kind, so 2 is the third quaternion, the layout's last
    // entry. Quaternion 1 keeps its identity w of 1 although the source holds 0 there, and the
    // position stays 0 rather than 4.
    CopyTransformValues(-1, 2, -1, *from, *to);
    EXPECT_EQ(to->m_QuaternionValues[2].x, 1.0f);
    EXPECT_EQ(to->m_QuaternionValues[1].w, 1.0f);
    EXPECT_EQ(to->m_PositionValues[0].x, 0.0f);

    for (ValueArray* v : {three, five, source, target, from, to})
        DestroyValueArray(v, allocator);
}

TEST_F(ValueArrayTest, InvertAndInvertKeepsFlagsWhereSetOrWhereTheLayerIsClear)
{
    ValueArrayConstant* layout = Layout({kFloatType, kFloatType, kFloatType, kFloatType});
    ValueArrayMask* mask = CreateValueArrayMask(layout, allocator);
    ValueArrayMask* layer = CreateValueArrayMask(layout, allocator);
    // The two rows together cover all four combinations of mask and layer flag.
    const uint8_t before[] = {1, 1, 0, 0};
    const uint8_t layerFlags[] = {1, 0, 1, 0};
    for (uint32_t i = 0; i < 4; ++i)
    {
        mask->m_FloatValues[i] = before[i];
        layer->m_FloatValues[i] = layerFlags[i];
    }
    // Inverting around the AND gives "mask or not layer", because not(not m and l) equals m or not
    // l. Here the mask 1,1,0,0 becomes 0,0,1,1, then 0,0,1,0 after the AND with 1,0,1,0, and ends
    // as 1,1,0,1.
    InvertValueMask(*mask);
    AndValueMask(*layer, *mask);
    InvertValueMask(*mask);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(mask->m_FloatValues[i], uint8_t(before[i] != 0 || layerFlags[i] == 0)) << i;
    // Slot 2 was the only flag left clear, and the layer has it set, so the OR turns it on.
    OrValueMask(*layer, *mask);
    EXPECT_EQ(mask->m_FloatValues[2], 1);
    DestroyValueArrayMask(layer, allocator);
    DestroyValueArrayMask(mask, allocator);
}
} // namespace
