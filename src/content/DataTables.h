#pragma once
// Every data table of the game with its loader, in one list. A loader builds the table from
// its JSON text and throws std::runtime_error naming the file and the entry at fault; anything
// else it does on bad text (another exception, a crash, a hang) is a fault of the loader.
// The data test (every data/*.json has exactly one entry and loads) and the fuzz target of the
// loaders go through this list, so a new table is one line here.
#include <string_view>
#include <vector>

namespace content {

struct DataTable {
    std::string_view name;                // the file data/<name>.json
    void (*load)(std::string_view json);  // builds the table; the result is dropped
};

const std::vector<DataTable>& DataTables();

}  // namespace content
