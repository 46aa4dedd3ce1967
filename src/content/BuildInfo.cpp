/*
 * Hands out the version and build number text defined by the included build files.
 */
#include "content/BuildInfo.h"

#include "BuildNumber.inc"

namespace content {

std::string_view BuildNumberResourceText() {
    return MARROW_BUILD_NUMBER_TEXT;
}
std::string_view VersionText() {
    return marrow_build::kVersion;
}

}  // namespace content
