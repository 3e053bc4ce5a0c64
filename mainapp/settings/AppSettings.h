#pragma once
// Names under which every part of Velorix keeps its settings. Settings are
// not copyable, so callers construct them in place, always through our own
// reader (settings/ProgramSettings.h), never a plain QSettings:
//   vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);

namespace vx {
constexpr const char *kOrganisation = "BRELTAQ";
constexpr const char *kApplication = "Velorix";
} // namespace vx
