# Light halos: the halo falloff texture's alpha times the vertex colour, added
# to what is there.
Shader Hidden/Internal-Halo
Property _HaloFalloff Texture2D white
SubShader
Tag Queue Transparent
Tag IgnoreProjector True
Tag RenderType Overlay
Pass
Cull Off
ZWrite Off
ZTest LEqual
Blend One One
Variant Hidden-Internal-Halo.glsl
