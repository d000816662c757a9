// make-key-archive FOLDER COUNT: writes COUNT key files into FOLDER for the audit benchmark, the way
// archives are kept: a folder per customer under a folder per year, all five containers in turn,
// ".key" and ".KEY" and ".pdb" names, one file in a hundred damaged, one serial in fifty sent twice,
// expiry dates spread over three years around 2025-06-01.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/key_archive.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-key-archive FOLDER COUNT\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const long count = std::atol(argv[2]);
    constexpr ArchiveContainer kContainers[] = {ArchiveContainer::Tree, ArchiveContainer::Znkf,
        ArchiveContainer::Legacy, ArchiveContainer::Palm328, ArchiveContainer::Palm334};
    for (long i = 0; i < count; ++i) {
        const std::string customer = "customer-" + std::to_string(i / 500);
        const std::string year = std::to_string(2020 + i % 6);
        const ArchiveContainer container = kContainers[i % 5];
        const bool palm =
            container == ArchiveContainer::Palm328 || container == ArchiveContainer::Palm334;
        const std::string name = "key-" + std::to_string(i) + (palm ? ".pdb" : i % 3 ? ".key" : ".KEY");
        const uint32_t serial = static_cast<uint32_t>(i % 50 == 0 ? i + 1 : i);
        const Bytes bytes = i % 100 == 7
            ? DamagedArchiveKey(serial)
            : ArchiveKeyBytes({container, serial,
                  ArchiveDate{2024 + static_cast<int>(i % 3), 1 + static_cast<int>(i % 12),
                      1 + static_cast<int>(i % 28)},
                  container == ArchiveContainer::Tree || container == ArchiveContainer::Znkf
                      ? "青石科技有限公司 " + customer
                      : ""});
        WriteArchiveFile(folder / year / customer / name, bytes);
    }
    return 0;
}
