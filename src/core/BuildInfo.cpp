/*
 * Hands out the texts fixed at build time as views, so callers own nothing.
 */
#include "core/BuildInfo.h"

#include "BuildInfo.generated.h"
#include "BuildNumber.inc"

namespace marrow_build {

std::string_view BuildNumberResourceText() {
    return MARROW_BUILD_NUMBER_TEXT;
}
std::string_view VersionText() {
    return kVersion;
}

}  // namespace marrow_build
