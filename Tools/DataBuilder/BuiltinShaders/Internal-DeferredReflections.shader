# The deferred path's reflections: pass 0 draws a probe's volume (this
# engine registers no probes, so it adds nothing), pass 1 adds the
# reflections texture to the lighting.
Shader Hidden/Internal-DeferredReflections
Property _CameraReflectionsTexture Texture2D black
SubShader
Pass
ZWrite Off
Blend SrcAlpha OneMinusSrcAlpha
Variant Internal-DeferredReflections-Probe.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend One One
Variant Internal-DeferredReflections-Compose.glsl
