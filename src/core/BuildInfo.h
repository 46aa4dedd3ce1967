#pragma once
// What the build knows about itself: the version and the "build_number" resource text. It sits
// in core, under every other game folder, so that both the boot flow (which reports the
// version) and the content (which registers the resource) can use it.
#include <string_view>

namespace marrow_build {
std::string_view BuildNumberResourceText();  // "build:N"
std::string_view VersionText();              // "1.0"
}  // namespace marrow_build
