// generate-samples FOLDER: writes the sample keys and the sample card template into FOLDER.
// The committed samples/ folder is this program's output; a test regenerates and compares.
#include <cstdio>
#include <exception>

#include "sample_set.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate-samples FOLDER\n");
        return 2;
    }
    try {
        WriteSampleSet(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "generate-samples: %s\n", e.what());
        return 1;
    }
    for (const SampleFile& f : SampleFiles())
        std::printf("%s\n", f.name);
    return 0;
}
