// ReadZnkfKey on a file holding the input. Nothing read may claim more than the file holds, and
// a file with the "ZNKF" magic that is still refused must say why.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "keyfile/key_file.h"

namespace {

size_t TextBytes(const ZnkfKeyRecord& key)
{
    size_t units = 0;
    for (const std::u16string* text : {&key.licenceInfo, &key.supportInfo, &key.applicationName,
             &key.productVersion, &key.customerName, &key.customerCompany, &key.customerAddress,
             &key.customerEmail, &key.customerPhone, &key.customerWebSite, &key.customerFax,
             &key.customerCity, &key.customerCountry, &key.partnerName, &key.reseller})
        units += text->size();
    return 2 * units;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = WriteInputFile(data, size);
    std::string whyNot;
    std::optional<ZnkfKeyRecord> key = ReadZnkfKey(path, &whyNot);
    const bool hasMagic = size >= 4 && std::memcmp(data, "ZNKF", 4) == 0;
    if (!key) {
        if (hasMagic && whyNot.empty())
            std::abort();
        return 0;
    }
    if (!hasMagic || TextBytes(*key) > size || key->limits.size() * 16 > size)
        std::abort();
    return 0;
}
