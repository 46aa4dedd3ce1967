// Every data table loader of content::DataTables(): the first byte picks the table, the rest is
// its text. A loader builds the table or throws std::runtime_error; nothing else.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "content/DataTables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& tables = content::DataTables();
    if (size == 0 || tables.empty()) return 0;
    const content::DataTable& table = tables[data[0] % tables.size()];
    try {
        table.load(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
