#pragma once
// Reading a file that comes from outside (a script, a key, a save to import) without trusting
// it: only a regular file is read, and only up to a size the caller names, so a device, a FIFO
// or a huge file gives a clear error instead of a hang or an exhausted memory.
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// The whole file. Throws std::runtime_error naming the file when it is missing, unreadable,
// not a regular file or larger than `maxBytes`.
std::string ReadBoundedFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace engine
