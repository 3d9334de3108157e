/*
 * Asks fontconfig for a TrueType file of one family and returns kBundledFont unless the match
 * bears exactly that family name and its file exists.
 */
#include "app/desktop/FontLookup.h"

#include <fontconfig/fontconfig.h>
#include <system_error>

namespace sky::desktop {

std::filesystem::path FindFont(const char* family) {
  std::filesystem::path found;
  if (FcConfig* config = FcInitLoadConfigAndFonts()) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>("Book"));
    FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    // Both substitutions have to be applied to the pattern before FcFontMatch, which expects a
    // completed one.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
      FcChar8* file = nullptr;
      FcChar8* matchedFamily = nullptr;
      // fontconfig always answers with something; only the family asked for is the look we drew for.
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
          FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
          std::string(reinterpret_cast<char*>(matchedFamily)) == family)
        found = reinterpret_cast<char*>(file);
      // The two strings point into match, so it may be freed only now that found holds its own
      // copy of the path.
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
  }
  // With an error code, a path that cannot be examined leads to the fallback instead of an
  // exception.
  std::error_code ec;
  if (found.empty() || !std::filesystem::is_regular_file(found, ec)) return kBundledFont;
  return found;
}

}  // namespace sky::desktop
