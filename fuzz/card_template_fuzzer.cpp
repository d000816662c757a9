// The card template reader on a template file holding the input: the profile parser in both of
// the template's encodings, and every lookup the viewer and the card make in it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "card/card_field.h"
#include "fuzz/fuzz_input_file.h"
#include "fuzz/qt_application.h"
#include "present/card_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureQtApplication();
    std::optional<Profile> cardTemplate = LoadCardTemplate(WriteInputFile(data, size));
    if (!cardTemplate)
        std::abort();  // a regular file is always read, whatever it holds
    (void)RememberSeller(*cardTemplate);
    if (TemplateLicenseOwner(*cardTemplate).size() > 259 * 4)
        std::abort();  // 259 characters of UTF-8
    const card::CardOffsets offsets = card::ReadCardOffsets(*cardTemplate);
    const card::CardRect defaultRect{10, 20, 300, 40};
    for (int number = 1; number <= 22; ++number)
        (void)card::ReadCardField(*cardTemplate, number, 12, defaultRect, offsets);
    (void)card::ReadBarcodeRect(*cardTemplate, defaultRect, offsets);
    (void)card::PeriodText(*cardTemplate, "2004/3/5 - 2005/3/5");
    return 0;
}
