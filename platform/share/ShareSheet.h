// The iOS native share sheet as the game sees it: make a request, give it a title and a text,
// show it. A phone build implements ShareSheet over the OS's activity sheet; the desktop and the
// runner use SimShareSheet. With no sheet, Show() does nothing.
#pragma once
#include <string>

namespace sky::share {

class ShareRequest;

class ShareSheet {
 public:
  virtual ~ShareSheet();
  virtual void Present(const ShareRequest& request) = 0;
  // The sheet of the running app, or null (not on iOS); the latest made wins.
  static ShareSheet* Current();

 protected:
  ShareSheet();
  ShareSheet(const ShareSheet&) = delete;
  ShareSheet& operator=(const ShareSheet&) = delete;
};

class ShareRequest {
 public:
  ShareRequest& SetTitle(std::string title) {
    title_ = std::move(title);
    return *this;
  }
  ShareRequest& SetText(std::string text) {
    text_ = std::move(text);
    return *this;
  }
  const std::string& title() const { return title_; }
  const std::string& text() const { return text_; }
  void Show() const;

 private:
  std::string title_;
  std::string text_;
};

}  // namespace sky::share
