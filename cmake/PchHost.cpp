// Compiled only so that its target makes the precompiled header that other
// targets of its kind reuse (vx_pch_host in cmake/VelorixTargets.cmake).
