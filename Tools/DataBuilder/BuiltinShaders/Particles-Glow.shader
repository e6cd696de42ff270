# Particles: texture times vertex colour, added to what is behind (the
# source weighted by its alpha).
Shader Particles/Glow
Property _MainTex Texture2D white
SubShader
Tag Queue Transparent
Tag IgnoreProjector True
Tag RenderType Transparent
Tag PreviewType Plane
Pass
Cull Off
ZWrite Off
ZTest LEqual
Blend SrcAlpha One
Variant Particles.glsl
