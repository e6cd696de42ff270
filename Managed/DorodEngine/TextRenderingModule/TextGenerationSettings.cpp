/*
 * Compares two layout requests field by field, using a tolerance for floating-point values and
 * exact tests for the rest. Equals joins the two component-wise helpers with the single fields in
 * one chain that stops at the first difference.
 */
#include "Managed/DorodEngine/TextRenderingModule/TextGenerationSettings.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
// Alpha counts like the other channels, so colours differing only in opacity are unequal.
bool TextGenerationSettings_v::CompareColors(Color_v left, Color_v right)
{
    return Mathf_v::Approximately(left.r, right.r) && Mathf_v::Approximately(left.g, right.g) &&
           Mathf_v::Approximately(left.b, right.b) && Mathf_v::Approximately(left.a, right.a);
}

bool TextGenerationSettings_v::CompareVector2(Vector2_v left, Vector2_v right)
{
    return Mathf_v::Approximately(left.x, right.x) && Mathf_v::Approximately(left.y, right.y);
}

// Because of the tolerance, equality is not transitive: A may equal B and B equal C while A and C
// differ. A new field takes part only once it is added to this chain.
bool TextGenerationSettings_v::Equals(TextGenerationSettings_v other)
{
    return CompareColors(color, other.color) && fontSize == other.fontSize &&
           Mathf_v::Approximately(scaleFactor, other.scaleFactor) && resizeTextMinSize == other.resizeTextMinSize &&
           resizeTextMaxSize == other.resizeTextMaxSize && Mathf_v::Approximately(lineSpacing, other.lineSpacing) &&
           fontStyle.value__ == other.fontStyle.value__ && richText == other.richText &&
           textAnchor.value__ == other.textAnchor.value__ && alignByGeometry == other.alignByGeometry &&
           resizeTextForBestFit == other.resizeTextForBestFit && updateBounds == other.updateBounds &&
           horizontalOverflow == other.horizontalOverflow && verticalOverflow == other.verticalOverflow &&
           CompareVector2(generationExtents, other.generationExtents) && CompareVector2(pivot, other.pivot) &&
           DorodEngine::Object_o::op_Equality(font, other.font);
}
} // namespace DorodEngine
