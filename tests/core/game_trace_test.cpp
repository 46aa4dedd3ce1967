/*
 * Checks that trace events come out as one JSON object a line, with the frame and event name ahead
 * of the caller's fields, both in a file and in memory. GameTrace is reached through static calls,
 * so its open state is shared by the whole process and the tests close what they open. Writing is
 * expected to have an effect only between opening and closing.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/GameTrace.h"

namespace {

// Parsing throws on a line that is not valid JSON, which fails the calling test. The ordered type
// keeps the keys as written, which the order check needs.
std::vector<nlohmann::ordered_json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::ordered_json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::ordered_json::parse(line));
    return out;
}

TEST(GameTrace, WritesOneObjectALineWithFrameAndEventFirst) {
    // The process id keeps test runs going on at the same time from sharing a file.
    const auto file = std::filesystem::temp_directory_path() /
                      ("marrow_trace_test_" + std::to_string(::getpid()) + ".jsonl");
    std::string error;
    ASSERT_TRUE(GameTrace::Open(file, error)) << error;
    GameTrace::Write("level_start", {{"level", 3}, {"variant", 0}});
    GameTrace::Write("run_end");
    GameTrace::Close();
    GameTrace::Write("after_close", {{"x", 1}});  // no file: nothing happens

    const auto lines = ReadLines(file);
    // Two lines for three writes show that the one after closing left nothing.
    ASSERT_EQ(lines.size(), 2u);
    std::vector<std::string> keys;
    for (const auto& [key, value] : lines[0].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"frame", "event", "level", "variant"}));
    EXPECT_EQ(lines[0]["event"], "level_start");
    EXPECT_EQ(lines[0]["level"], 3);
    EXPECT_EQ(lines[1]["event"], "run_end");
    EXPECT_FALSE(GameTrace::Enabled());
    std::filesystem::remove(file);
}

TEST(GameTrace, AnUnwritableFileIsAnErrorNamingIt) {
    std::string error;
    EXPECT_FALSE(GameTrace::Open("/nonexistent-folder/trace.jsonl", error));
    EXPECT_NE(error.find("/nonexistent-folder/trace.jsonl"), std::string::npos);
    EXPECT_FALSE(GameTrace::Enabled());
}

TEST(GameTrace, AMemoryRecordHoldsTheSameLinesAndKeepsThemAfterClosing) {
    GameTrace::OpenInMemory();
    EXPECT_TRUE(GameTrace::Enabled());
    GameTrace::Write("reward", {{"zone", 2}});
    GameTrace::Write("level_end", {{"level", 3}});
    // Taken as a copy before closing, so the later record can be compared with it.
    const std::string open = GameTrace::Recorded();
    GameTrace::Close();
    GameTrace::Write("after_close");
    EXPECT_EQ(GameTrace::Recorded(), open);
    EXPECT_EQ(open,
              "{\"frame\":0,\"event\":\"reward\",\"zone\":2}\n"
              "{\"frame\":0,\"event\":\"level_end\",\"level\":3}\n");
    // A file record starts afresh: nothing of the memory one is left.
    const auto file = std::filesystem::temp_directory_path() /
                      ("marrow_trace_memory_" + std::to_string(::getpid()) + ".jsonl");
    std::string error;
    ASSERT_TRUE(GameTrace::Open(file, error)) << error;
    EXPECT_EQ(GameTrace::Recorded(), "");
    GameTrace::Close();
    std::filesystem::remove(file);
}

}  // namespace
