// The engine's display table: holes kept and filled first, the ninth display
// left out, and sizes read again after each update or surface reset.
#include "Classes/Dorod/DorodDisplayList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Stand-ins for screens: their addresses are the handles.
int g_ScreensOfDisplayList[10];
const void* ScreenOfList(int i)
{
    return &g_ScreensOfDisplayList[i];
}

std::vector<const void*> TableOfDisplayList()
{
    std::vector<const void*> table;
    for (int i = 0; i < DorodDisplayListCount(); ++i)
    {
        const DorodDisplayEntry* entry = DorodGetDisplaySystemRenderingSize(i);
        table.push_back(entry != nullptr ? entry->handle : nullptr);
    }
    return table;
}

void UpdateDisplayListWith(const std::vector<int>& screens)
{
    std::vector<const void*> handles;
    for (int i : screens)
        handles.push_back(ScreenOfList(i));
    DorodUpdateDisplayList(handles.data(), static_cast<int>(handles.size()));
}

int g_DisplayListQueries = 0;
void AnswerDisplayListSize(const void* handle, int32_t* width, int32_t* height)
{
    ++g_DisplayListQueries;
    // Screen i renders at 100 + i by 200 + i; screen 9 is unknown.
    for (int i = 0; i < 9; ++i)
    {
        if (handle == ScreenOfList(i))
        {
            *width = 100 + i;
            *height = 200 + i;
        }
    }
}

class DorodDisplayListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DorodResetDisplayList();
        g_DisplayListQueries = 0;
        SetDorodRenderingBufferSizeQuery(&AnswerDisplayListSize);
    }
    void TearDown() override
    {
        SetDorodRenderingBufferSizeQuery(nullptr);
        DorodResetDisplayList();
    }
};
} // namespace

// Each step is a list update and the table it leaves (-1: a hole).
TEST_F(DorodDisplayListTest, DisplaysKeepTheirIndexHolesAreFilledFirstAndTheNinthIsLeftOut)
{
    struct Step
    {
        const char* name;
        std::vector<int> screens;
        std::vector<int> table;
    };
    const Step steps[] = {
        {"the main screen alone", {0}, {0}},
        {"two more", {0, 1, 2}, {0, 1, 2}},
        {"the second of three goes", {0, 2}, {0, -1, 2}},
        {"a new screen takes the hole", {0, 2, 3}, {0, 3, 2}},
        {"a list in another order moves nothing", {3, 2, 0}, {0, 3, 2}},
        {"nine screens", {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 3, 2, 1, 4, 5, 6, 7}},
        {"the eighth goes and the ninth takes its place", {0, 1, 2, 3, 4, 5, 6, 8}, {0, 3, 2, 1, 4, 5, 6, 8}},
        {"none", {}, {-1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        UpdateDisplayListWith(step.screens);
        std::vector<const void*> expected;
        for (int i : step.table)
            expected.push_back(i >= 0 ? ScreenOfList(i) : nullptr);
        EXPECT_EQ(TableOfDisplayList(), expected);
        EXPECT_TRUE(DorodTakeDisplayListChanged());
        EXPECT_FALSE(DorodTakeDisplayListChanged());
    }
    DorodUpdateDisplayList(nullptr, 3);
    EXPECT_EQ(DorodDisplayListCount(), 8) << "a null list empties the entries but keeps their places";
}

// The size is read on the first lookup after a list update or a reset of
// that display's surface, and kept otherwise; out of range and unknown
// displays answer null or keep their size.
TEST_F(DorodDisplayListTest, SizesAreReadAgainAfterAnUpdateOrAReset)
{
    UpdateDisplayListWith({0, 1, 9});
    const DorodDisplayEntry* second = DorodGetDisplaySystemRenderingSize(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->renderingWidth, 101);
    EXPECT_EQ(second->renderingHeight, 201);
    DorodGetDisplaySystemRenderingSize(1);
    EXPECT_EQ(g_DisplayListQueries, 1);

    DorodDisplaySurfaceReset(ScreenOfList(0));
    DorodDisplaySurfaceReset(ScreenOfList(5));
    DorodDisplaySurfaceReset(nullptr);
    DorodGetDisplaySystemRenderingSize(1);
    EXPECT_EQ(g_DisplayListQueries, 1) << "another display's reset";
    EXPECT_EQ(DorodGetDisplaySystemRenderingSize(0)->renderingWidth, 100);
    EXPECT_EQ(g_DisplayListQueries, 2);

    const DorodDisplayEntry* unknown = DorodGetDisplaySystemRenderingSize(2);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->renderingWidth, 0);
    EXPECT_EQ(unknown->renderingHeight, 0);

    UpdateDisplayListWith({0, 1, 9});
    DorodGetDisplaySystemRenderingSize(1);
    EXPECT_EQ(g_DisplayListQueries, 4);
    for (int index : {-1, 3, 8, 1000})
        EXPECT_EQ(DorodGetDisplaySystemRenderingSize(index), nullptr) << index;
    UpdateDisplayListWith({0, 9});
    EXPECT_EQ(DorodGetDisplaySystemRenderingSize(1), nullptr) << "a hole";
}
