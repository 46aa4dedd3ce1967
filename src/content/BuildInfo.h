#pragma once
// What the build knows about itself: the version and the "build_number" resource text.
#include <string_view>

#include "BuildInfo.generated.h"

namespace content {
std::string_view BuildNumberResourceText();  // "build:N"
std::string_view VersionText();              // "1.0"
}  // namespace content
