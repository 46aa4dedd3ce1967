// Every data table has its loader in the one list the fuzz target reads, and loads through it.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "content/DataTables.h"
#include "content/EmbeddedData.h"

namespace {

TEST(DataTables, EveryTableHasOneLoaderAndLoads) {
    std::set<std::string> listed;
    for (const content::DataTable& t : content::DataTables()) {
        EXPECT_TRUE(listed.emplace(t.name).second) << t.name << " is listed twice";
    }
    std::set<std::string> files;
    for (const content::EmbeddedFile& f : content::EmbeddedDataFiles()) {
        files.emplace(f.name);
        EXPECT_TRUE(listed.count(std::string(f.name)))
            << "data/" << f.name << ".json has no loader in content/DataTables.cpp; add one "
            << "(at the end) so the fuzz target covers it, and a seed in "
            << "tests/fuzz/corpus/data_tables/";
    }
    for (const content::DataTable& t : content::DataTables()) {
        EXPECT_TRUE(files.count(std::string(t.name))) << t.name << " has no data file";
        for (const content::EmbeddedFile& f : content::EmbeddedDataFiles()) {
            if (f.name == t.name) {
                EXPECT_NO_THROW(t.load(f.text)) << t.name;
            }
        }
        // Bad text of any kind is an error naming the table, never another exception.
        for (const char* bad : {"{", "[1e400]", "{\"x\": -1e999}"}) {
            EXPECT_THROW(t.load(bad), std::runtime_error) << t.name << ": " << bad;
        }
    }
}

}  // namespace
