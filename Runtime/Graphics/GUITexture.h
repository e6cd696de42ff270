// Textured screen rectangles of the immediate-mode GUI and of
// Graphics.DrawTexture: a plain quad or a nine-slice with pixel borders,
// snapped to whole pixels, with the rounded-rectangle description ("_Rect",
// "_BorderWidths", "_CornerRadius") handed to the material. Draws into the
// current target with the current matrices. Main thread only.
#pragma once

#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>

class Material;
class ShaderPropertySheet;
class Texture;
class GlobalShaderState;

// One vertex of a GUI rectangle: position (z 0), colour, texture coordinate.
struct GUITextureVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(GUITextureVertex) == 24, "a GUI vertex is 24 bytes");

// The geometry of one call: 4 vertices and 6 indices without borders, 16 and
// 54 with any. Filled by BuildGUITextureGeometry.
struct GUITextureGeometry
{
    GUITextureVertex vertices[16];
    uint16_t indices[54];
    int vertexCount = 0;
    int indexCount = 0;
};

// x' = floor(x + 0.5), width' = floor(x + width + 0.5) - x' (and y likewise).
Rectf SnapGUIRectToPixels(const Rectf& rect);
Vector2f SnapGUIPointToPixels(const Vector2f& point);

// The vertices and indices of a rectangle for texture scales (su, sv) and
// texel size (tx, ty); borders in texture pixels, scaled by borderScale.
void BuildGUITextureGeometry(const Rectf& screenRect, const Rectf& sourceRect, int left, int right, int top, int bottom,
                             ColorRGBA32 color, float borderScale, float su, float sv, float tx, float ty,
                             GUITextureGeometry& out);

// "_MainTex" with its companions, then, when the material has it, its scale
// and offset (the scaled-copy ratio for a non-power-of-two texture kept
// scaled, else (1, 1)); offset (0, 0).
void SetGUITextureMainTex(Material& material, Texture& texture);
// "_Rect", "_CornerRadius" and "_BorderWidths" from the unsnapped rectangle.
void SetGUIRectProperties(Material& material, const Rectf& rect, float cornerRadius, const Vector4f& borderWidths);

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int left, int right, int top,
                    int bottom, ColorRGBA32 color, float borderScale, float cornerRadius, const Vector4f& borderWidths,
                    Material* material, int pass);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material, int pass);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int left, int right, int top, int bottom,
                    ColorRGBA32 color, Material* material, float borderScale, int pass);

// The two materials made on the first draw ("Hidden/Internal-GUITexture" and
// "Hidden/Internal-GUIRoundedRect"); null before it.
Material* GetGUITextureMaterial();
Material* GetGUIRoundedRectMaterial();
// Forgets the two materials (tests; the run's end destroys them with the rest).
void ClearGUITextureMaterials();

// How a pass is applied: Material::SetPass by default; tests and benchmarks
// record the passes instead. Null restores the default.
typedef int (*GUITexturePassApplyFunc)(Material& material, int pass, GlobalShaderState& context);
void SetGUITexturePassApplyFunc(GUITexturePassApplyFunc func);

// Interns the property names; start-up registration runs it.
void RegisterGUITextureProperties();
