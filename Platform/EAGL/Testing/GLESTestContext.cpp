#include "Platform/EAGL/Testing/GLESTestContext.h"

#include "Platform/EAGL/EAGLContext.h"

#include <cstdlib>

void PrepareGLESTestEnvironment()
{
    // No rasterizer threads: llvmpipe rasterizes on the calling thread, the
    // same way whatever the machine's load and core count.
    setenv("LP_NUM_THREADS", "0", 1);
}

void GLESTestContext::SetUp()
{
    PrepareGLESTestEnvironment();
    m_Context = EAGLContext::Create(ContextAPI());
    ASSERT_NE(m_Context, nullptr) << "no OpenGL ES context (Mesa's EGL and GLES are in Tools/packages.txt)";
    ASSERT_TRUE(EAGLContext::SetCurrentContext(m_Context));
}

void GLESTestContext::TearDown()
{
    if (m_Context != nullptr)
    {
        EAGLContext::SetCurrentContext(nullptr);
        EAGLContext::Destroy(m_Context);
        m_Context = nullptr;
    }
}
