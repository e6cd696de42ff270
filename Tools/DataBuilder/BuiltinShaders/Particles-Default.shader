# Particles: texture times vertex colour, alpha blended.
Shader Particles/Default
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
Blend SrcAlpha OneMinusSrcAlpha
Variant Particles.glsl
