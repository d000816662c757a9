// The present tests show dates as a Chinese desktop does. The user's locale is read once, at the
// first date, which every test reaches after this initialiser has run.
#include <cstdlib>

namespace {
const bool kChineseDates = setenv("LC_ALL", "zh_CN.UTF-8", 1) == 0;
}  // namespace
