/*
 * Keeps the live sheets in creation order and presents a request on the newest one. The list sits
 * inside a function, so it exists before the first sheet registers, whatever the start-up order.
 */
#include "ShareSheet.h"

#include <algorithm>
#include <vector>

namespace sky::share {

namespace {
std::vector<ShareSheet*>& Live() {
  static std::vector<ShareSheet*> live;
  return live;
}
}  // namespace

ShareSheet::ShareSheet() { Live().push_back(this); }

ShareSheet::~ShareSheet() {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

ShareSheet* ShareSheet::Current() { return Live().empty() ? nullptr : Live().back(); }

void ShareRequest::Show() const {
  if (ShareSheet* s = ShareSheet::Current()) s->Present(*this);
}

}  // namespace sky::share
