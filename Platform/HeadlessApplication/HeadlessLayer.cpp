/*
 * Maps layer class names to three constant descriptors and builds the native layer that a
 * descriptor's kind calls for. The constructor keeps the descriptor's pointer, which stays valid
 * because the constants have static storage, and the destructor gives up what the constructor
 * made.
 */
#include "Platform/HeadlessApplication/HeadlessLayer.h"

#include "Platform/EAGL/EAGLDrawable.h"
#include "Platform/Metal/Metal.h"

#include <cmath>
#include <cstring>

namespace
{
const HeadlessLayerClass kHeadlessCALayer = {"CALayer", HeadlessLayerKind::kPlain};
const HeadlessLayerClass kHeadlessCAEAGLLayer = {"CAEAGLLayer", HeadlessLayerKind::kEAGL};
const HeadlessLayerClass kHeadlessCAMetalLayer = {"CAMetalLayer", HeadlessLayerKind::kMetal};

// A side of whole pixels an EAGL drawable can be made with: truncated, at
// least 1 (a view not sized yet, a broken size), at most the largest.
int HeadlessLayerDrawableSide(double pixels)
{
    // Negated so that NaN, which fails every comparison, also gives 1.
    if (!(pixels >= 1.0))
        return 1;
    // Tested before the cast, since converting a double too large for int is undefined. 100.9
    // passes both tests and becomes 100.
    if (pixels >= static_cast<double>(EAGLDrawableLayer::kMaxSide))
        return EAGLDrawableLayer::kMaxSide;
    return static_cast<int>(pixels);
}
} // namespace

const char* const kHeadlessQuartzCoreBundlePath = "/System/Library/Frameworks/QuartzCore.framework";

const HeadlessLayerClass* HeadlessCALayerClass()
{
    return &kHeadlessCALayer;
}

const HeadlessLayerClass* HeadlessCAEAGLLayerClass()
{
    return &kHeadlessCAEAGLLayer;
}

const HeadlessLayerClass* HeadlessBundleClassNamed(const char* bundlePath, const char* className)
{
    if (bundlePath == nullptr || className == nullptr || std::strcmp(bundlePath, kHeadlessQuartzCoreBundlePath) != 0)
        return nullptr;
    for (const HeadlessLayerClass* cls : {&kHeadlessCALayer, &kHeadlessCAEAGLLayer, &kHeadlessCAMetalLayer})
    {
        // Compared by text, so the caller's string need not be the constant itself.
        if (std::strcmp(cls->name, className) == 0)
            return cls;
    }
    return nullptr;
}

HeadlessLayer::HeadlessLayer(const HeadlessLayerClass* cls, double pixelWidth, double pixelHeight)
    : m_Class(cls != nullptr ? cls : &kHeadlessCALayer)
{
    // Only this kind uses the pixel size.
    if (m_Class->kind == HeadlessLayerKind::kEAGL)
        m_EAGL = EAGLDrawableLayer::Create(HeadlessLayerDrawableSide(pixelWidth), HeadlessLayerDrawableSide(pixelHeight));
    else if (m_Class->kind == HeadlessLayerKind::kMetal)
        m_Metal = new mtl::MetalLayer();
}

HeadlessLayer::~HeadlessLayer()
{
    EAGLDrawableLayer::Destroy(m_EAGL);
    // Drops the reference that came with new.
    if (m_Metal != nullptr)
        m_Metal->Release();
}
