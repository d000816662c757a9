// One temporary file per fuzzing process, rewritten in place for every input.
#include "fuzz/fuzz_input_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Empty until the first call of InputPath, then the mkstemp path for the rest of the process; an
// empty value is how InputPath knows no file exists yet.
std::string g_path;

void RemoveInputFile() { unlink(g_path.c_str()); }

const std::string& InputPath()
{
    if (g_path.empty()) {
        const char* folder = std::getenv("TMPDIR");
        std::string pattern =
            std::string(folder && *folder ? folder : "/tmp") + "/clavora-fuzz-XXXXXX";
        // mkstemp writes the six X's in place, so pattern must be a writable buffer; it also
        // creates the file, which is why the descriptor is closed right away.
        const int descriptor = mkstemp(pattern.data());
        if (descriptor < 0) {
            std::perror("clavora fuzz: cannot make the input file");
            std::abort();
        }
        close(descriptor);
        g_path = pattern;
        // Runs only once, since g_path is set first and later calls skip this block.
        std::atexit(RemoveInputFile);
    }
    return g_path;
}

}  // namespace

const char* WriteInputFile(const uint8_t* data, size_t size)
{
    const std::string& path = InputPath();
    // O_TRUNC makes a short input drop every byte of a longer earlier input.
    const int descriptor = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (descriptor < 0)
        std::abort();
    // write may put fewer bytes than asked, so the loop goes on from done until all are written.
    for (size_t done = 0; done < size;) {
        const ssize_t put = write(descriptor, data + done, size - done);
        if (put <= 0)
            std::abort();
        done += static_cast<size_t>(put);
    }
    close(descriptor);
    return path.c_str();
}
