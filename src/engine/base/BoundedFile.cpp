/*
 * Opens the file first and checks the open descriptor, so the type and size tests apply to the
 * very file that is then read, even if the path is replaced meanwhile. The reported size turns
 * away an oversized file before any reading, and the loop then counts the bytes that really
 * arrive. Failures leave as exceptions, and Fd closes the descriptor on each way out.
 */
#include "engine/base/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace engine {
namespace {

std::string SizeText(std::size_t bytes) {
    // The largest unit that divides the limit exactly, so the message never rounds: 2097152 gives
    // "2 MB", 1536 gives "1536 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::string ReadBoundedFile(const std::filesystem::path& path, std::size_t maxBytes) {
    const std::string name = path.string();
    // Non-blocking: opening a FIFO must not wait for a writer. Regular files ignore the flag.
    Fd file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) throw std::runtime_error("cannot read " + name + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        throw std::runtime_error("cannot read " + name + ": " + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) throw std::runtime_error(name + " is not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        throw std::runtime_error(name + " is larger than " + SizeText(maxBytes));
    }
    std::string bytes;
    char buffer[65536];
    // The size may change while reading; the limit holds for what is actually read.
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error("cannot read " + name + ": " + std::strerror(errno));
        if (n == 0) break;
        // Tested before appending, so the result never exceeds maxBytes; a file of exactly
        // maxBytes passes.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            throw std::runtime_error(name + " is larger than " + SizeText(maxBytes));
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

}  // namespace engine
