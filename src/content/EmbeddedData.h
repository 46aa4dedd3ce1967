#pragma once
// The data tables of data/*.json, compiled into the executable.
#include <string_view>
#include <vector>

namespace content {

struct EmbeddedFile {
    std::string_view name;  // file name without ".json"
    std::string_view text;
};

const std::vector<EmbeddedFile>& EmbeddedDataFiles();

}  // namespace content
