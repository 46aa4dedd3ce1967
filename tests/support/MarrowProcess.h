#pragma once
// Runs the marrow executable (MARROW_EXECUTABLE) as a player or a script would, and looks at
// the folders it leaves behind.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace testing_support {

struct MarrowResult {
    int code = -1;    // the exit code; -1 when killed by a signal
    std::string out;  // standard output and error together
};

// `args` go through the shell; `prefix` comes before the executable (an env or setpriv call).
inline MarrowResult RunMarrow(const std::string& args, const std::string& prefix = "") {
    MarrowResult r;
    const std::string cmd = prefix + MARROW_EXECUTABLE + std::string(" ") + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every file of a folder with its bytes (sub-folders as "<dir>").
inline std::map<std::string, std::string> FolderContents(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        files[e.path().filename().string()] =
            e.is_regular_file() ? ReadBytes(e.path()) : std::string("<dir>");
    }
    return files;
}

inline int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
    return n;
}

}  // namespace testing_support
