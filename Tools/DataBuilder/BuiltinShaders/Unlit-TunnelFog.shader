# The tunnel's surfaces: texture times tint, unlit, alpha blended, drawn
# into the depth buffer. Under exponential fog (FOG_EXP) the colour fades
# into the fog colour with the view depth z (the clip-space w):
#   f = clamp(2^-(dorod_FogParams.y z), 0, 1), rgb = mix(dorod_FogColor.rgb, rgb, f).
Shader Unlit/Tunnel Fog
Property _MainTex Texture2D white
Property _Color Color 1 1 1 1
SubShader
Tag Queue Geometry
Tag IgnoreProjector True
Tag RenderType Opaque
Pass
Cull Off
ZWrite On
ZTest LEqual
Blend SrcAlpha OneMinusSrcAlpha
Variant Unlit-TunnelFog.glsl
Variant Unlit-TunnelFog.glsl FOG_EXP
