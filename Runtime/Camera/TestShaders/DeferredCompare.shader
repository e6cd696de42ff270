# The deferred and forward comparison's surface: its "DEFERRED" pass writes
# the albedo and, into the lighting target, ambient x albedo + emission;
# its forward pass computes the same colour directly; its shadow-caster pass
# writes depth only.
Shader Test/DeferredCompare
Property _Albedo Color 1 1 1 1
Property _Emission Color 0 0 0 0
Property _AmbientTerm Color 0 0 0 0
SubShader
Pass
Tag LightMode Deferred
Cull Off
Variant DeferredCompare-GBuffer.glsl
Pass
Tag LightMode ForwardBase
Cull Off
Variant DeferredCompare-Forward.glsl
Pass
Tag LightMode ShadowCaster
Cull Off
Variant DeferredCompare-Caster.glsl
