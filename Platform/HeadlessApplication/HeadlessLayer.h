// The stand-in's layers as Core Animation gives them to views: a layer class
// (CALayer, CAEAGLLayer, CAMetalLayer) and a layer of one of them, which a
// view makes from its class's layerClass the first time it is asked for it.
// A CAEAGLLayer holds the EAGL drawable layer (Platform/EAGL), a CAMetalLayer
// the Metal layer (Platform/Metal); a plain CALayer holds neither. The layer
// classes are process-wide constants; the Metal one is found in the system's
// QuartzCore bundle by name, as the shell looks it up. Main thread.
#pragma once

#include <memory>

class EAGLDrawableLayer;
namespace mtl
{
class MetalLayer;
}

enum class HeadlessLayerKind
{
    kPlain,
    kEAGL,
    kMetal,
};

struct HeadlessLayerClass
{
    const char* name;
    HeadlessLayerKind kind;
};

// The path of the system's QuartzCore framework bundle.
extern const char* const kHeadlessQuartzCoreBundlePath;

// CALayer and CAEAGLLayer.
const HeadlessLayerClass* HeadlessCALayerClass();
const HeadlessLayerClass* HeadlessCAEAGLLayerClass();
// NSBundle bundleWithPath: then classNamed: for the layer classes: the
// QuartzCore bundle answers "CALayer", "CAEAGLLayer" and "CAMetalLayer";
// any other bundle or name (or a null one) answers null.
const HeadlessLayerClass* HeadlessBundleClassNamed(const char* bundlePath, const char* className);

class HeadlessLayer
{
public:
    // A layer of cls (CALayer for null) over width x height pixels: the size
    // an EAGL drawable is made with, each side at least 1 and at most the
    // drawable's largest.
    HeadlessLayer(const HeadlessLayerClass* cls, double pixelWidth, double pixelHeight);
    ~HeadlessLayer();
    HeadlessLayer(const HeadlessLayer&) = delete;
    HeadlessLayer& operator=(const HeadlessLayer&) = delete;

    const HeadlessLayerClass& layerClass() const { return *m_Class; }
    // CALayer's bounds in points; a view keeps its layer's bounds its own.
    double boundsWidth = 0.0;
    double boundsHeight = 0.0;
    bool opaque = false;

    // The drawable of a CAEAGLLayer and the Metal layer of a CAMetalLayer;
    // null for a layer of another class.
    EAGLDrawableLayer* eaglLayer() const { return m_EAGL; }
    mtl::MetalLayer* metalLayer() const { return m_Metal; }

private:
    const HeadlessLayerClass* m_Class;
    EAGLDrawableLayer* m_EAGL = nullptr;
    // A strong reference.
    mtl::MetalLayer* m_Metal = nullptr;
};
