#pragma once
// Names under which every part of Velorix keeps its settings. QSettings is
// not copyable, so callers construct it in place:
//   QSettings settings(vx::kOrganisation, vx::kApplication);

namespace vx {
constexpr const char *kOrganisation = "BRELTAQ";
constexpr const char *kApplication = "Velorix";
} // namespace vx
