// What the game attaches to a load: keywords and extras (key, value), built once and then fixed.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace sky::ads {

class AdRequest {
 public:
  class Builder {
   public:
    Builder& AddKeyword(std::string keyword);
    // A repeated key keeps the last value, like the phone SDK's bundle.
    Builder& AddExtra(std::string key, std::string value);
    AdRequest Build() const;

   private:
    std::vector<std::string> keywords_;
    std::map<std::string, std::string> extras_;
  };

  AdRequest() = default;
  const std::vector<std::string>& Keywords() const { return keywords_; }
  const std::map<std::string, std::string>& Extras() const { return extras_; }
  bool operator==(const AdRequest&) const = default;

 private:
  std::vector<std::string> keywords_;
  std::map<std::string, std::string> extras_;
};

}  // namespace sky::ads
