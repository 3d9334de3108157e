// Price texts: whole numbers grouped by thousands as the player's locale writes them.
#include <gtest/gtest.h>
#include <limits>

#include "engine/app/NumberFormat.h"

namespace sky {
namespace {

// Digits are grouped from the right and the sign takes no part: -999 stays "-999", while -1500
// becomes "-1,500". An unknown locale such as "xx" falls back to commas. The int64_t minimum is
// listed because its magnitude is one above the maximum, so simply negating it would overflow.
TEST(NumberFormat, GroupsThousandsForTheLocale) {
  struct {
    int64_t value;
    const char* locale;
    const char* expect;
  } cases[] = {
      {0, "en-US", "0"},
      {999, "en-US", "999"},
      {1000, "en-US", "1,000"},
      {25000, "en-US", "25,000"},
      {60000, "en-US", "60,000"},
      {1234567, "en-US", "1,234,567"},
      {-1500, "en-US", "-1,500"},
      {-999, "en-US", "-999"},
      {25000, "de-DE", "25.000"},
      {25000, "fr-FR", "25\u202F000"},
      {25000, "ru-RU", "25\u00A0000"},
      {25000, "de-CH", "25\u2019000"},
      {25000, "en_GB.UTF-8", "25,000"},
      {25000, "xx", "25,000"},
      {25000, "", "25,000"},
      {std::numeric_limits<int64_t>::min(), "en-US", "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatN0(c.value, c.locale), c.expect) << c.value << " " << c.locale;
}

}  // namespace
}  // namespace sky
