// The OpenGL ES context of the tests that need GL: an ES 3 EAGL context made
// current on the test's thread for the test's length, over Mesa's llvmpipe.
//
// The driver's rasterizer thread count is fixed (LP_NUM_THREADS, set before
// the display is first set up) so that runs repeat on a busy machine. The
// sanitizer suppressions for the driver's own code stand beside this header
// (lsan.supp, tsan.supp); dorod_gl_test_environment in this folder's
// CMakeLists.txt hands them to a test program's ctest entries.
#pragma once

#include <gtest/gtest.h>

class EAGLContext;

// Sets the driver's fixed environment; called by the fixture before any
// context exists, and by tests that make their own contexts.
void PrepareGLESTestEnvironment();

class GLESTestContext : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The API of the context SetUp makes (kEAGLRenderingAPIOpenGLES3).
    virtual int ContextAPI() const { return 3; }

    EAGLContext* m_Context = nullptr;
};
