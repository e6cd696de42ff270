# Skeleton ghosts: the skeleton's texture, its colour moved towards its
# coverage by _TextureFade (0 keeps the texture's colour, 1 its coverage
# only), times the ghost's vertex colour and _Color, premultiplied like the
# skeletons; no depth write, no culling.
Shader Skeleton/Ghost
Property _MainTex Texture2D white
Property _Color Color 1 1 1 1
Property _TextureFade Float 1
SubShader
Tag Queue Transparent
Tag IgnoreProjector True
Tag RenderType Transparent
Pass
Cull Off
ZWrite Off
ZTest LEqual
Blend One OneMinusSrcAlpha
Variant Skeleton-Ghost.glsl
