// AdRequest builder.
#include "AdRequest.h"

#include <utility>

namespace sky::ads {

AdRequest::Builder& AdRequest::Builder::AddKeyword(std::string keyword) {
  keywords_.push_back(std::move(keyword));
  return *this;
}

AdRequest::Builder& AdRequest::Builder::AddExtra(std::string key, std::string value) {
  // Indexing overwrites a stored key, where insert would keep the first value.
  extras_[std::move(key)] = std::move(value);
  return *this;
}

// Copies both containers, so the builder can take more entries and build again without changing
// this request.
AdRequest AdRequest::Builder::Build() const {
  AdRequest request;
  request.keywords_ = keywords_;
  request.extras_ = extras_;
  return request;
}

}  // namespace sky::ads
