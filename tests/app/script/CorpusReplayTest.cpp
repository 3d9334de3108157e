// Replays the fuzzer's corpus through the parser on every test run: nothing there may crash, and
// every result must hold the parser's promises.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "app/script/Compare.h"
#include "app/script/Parser.h"

namespace sky::script {
namespace {

std::vector<std::filesystem::path> CorpusFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(SKY_SCRIPT_CORPUS_DIR)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(CorpusReplay, EveryFileParsesWithoutHarm) {
  const auto files = CorpusFiles();
  ASSERT_FALSE(files.empty()) << "no corpus in " << SKY_SCRIPT_CORPUS_DIR;
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Script script = ParseScript(text, path.filename().string());
    int lastLine = 0;
    for (const Command& c : script.commands) {
      EXPECT_GT(c.line, lastLine);
      lastLine = c.line;
      if (const auto* expect = std::get_if<ExpectCmd>(&c.body)) {
        EXPECT_NE(c.source.find(expect->condition.text), std::string::npos);
        Compare(std::string("x"), expect->condition.op, expect->condition.value, expect->condition.tolerance);
      }
    }
    if (script.error) {
      EXPECT_GT(script.error->line, lastLine);
      EXPECT_FALSE(script.error->reason.empty());
    }
  }
}

// The hand-written scripts in the corpus are meant to be valid throughout.
TEST(CorpusReplay, RealScriptsParseCleanly) {
  for (const auto& path : CorpusFiles()) {
    if (path.extension() != ".scn") continue;
    const Script script = LoadScript(path.string());
    EXPECT_FALSE(script.error.has_value()) << Describe(*script.error);
    EXPECT_FALSE(script.commands.empty()) << path;
  }
}

}  // namespace
}  // namespace sky::script
