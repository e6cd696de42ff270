# Skeletons: texture times the premultiplied vertex colour, drawn over what
# is there with premultiplied alpha; no depth write, no culling.
Shader Skeleton/Skeleton
Property _MainTex Texture2D white
SubShader
Tag Queue Transparent
Tag IgnoreProjector True
Tag RenderType Transparent
Pass
Cull Off
ZWrite Off
ZTest LEqual
Blend One OneMinusSrcAlpha
Variant Skeleton.glsl
