#pragma once
// The cloud client's targets talk to a loopback stub of the backend, set up
// once per process through the client's own environment settings.
#include <QtGlobal>

#include "../cloud/LoopbackHttpStub.h"
#include "cloud/CloudBackendSettings.h"

namespace vxfuzz {

inline LoopbackHttpStub *serveBackendFromLoopback()
{
    auto *stub = new LoopbackHttpStub; // serves until the process ends
    qputenv(CloudBackendSettings::kUrlEnv, stub->baseUrl().toUtf8());
    qputenv(CloudBackendSettings::kApplicationIdEnv, "fuzz-app");
    qputenv(CloudBackendSettings::kClientKeyEnv, "fuzz-key");
    qputenv(CloudBackendSettings::kTimeoutEnv, "2");
    return stub;
}

} // namespace vxfuzz
