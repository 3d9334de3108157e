// Desktop/headless stand-ins for the Android Java bridge and the iOS share sheet. Both record
// what they are asked, and every share a phone would have put on screen (an Android chooser for a
// send intent, an iOS sheet) goes to one ShareRecorder, which a front end may hook (the desktop
// copies the text to the clipboard). Main thread only.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "JavaBridge.h"
#include "ShareSheet.h"

namespace sky::share {

// The engine's Android player class; its static field "currentActivity" is the running activity.
inline constexpr const char* kPlayerClass = "com.quillfen.engine.PlayerActivity";

struct HandedShare {
  std::string via;      // "android" (a chooser was started) or "ios" (the sheet was shown)
  std::string subject;  // Android: the intent's EXTRA_SUBJECT; iOS: the request's title
  std::string text;
  std::string chooserTitle;  // Android only
};

class ShareRecorder {
 public:
  using Hook = std::function<void(const HandedShare&)>;
  void SetOnShared(Hook hook) { hook_ = std::move(hook); }
  void Record(HandedShare share);
  const std::vector<HandedShare>& Handed() const { return handed_; }

 private:
  Hook hook_;
  std::vector<HandedShare> handed_;
};

class SimJavaBridge final : public JavaBridge {
 public:
  using Warn = std::function<void(const std::string& line)>;
  explicit SimJavaBridge(ShareRecorder& recorder, Warn warn = {});

  JavaRef FindClass(const std::string& name) override;
  JavaRef NewObject(JavaRef cls, const JavaArgs& args) override;
  std::string GetStaticStringField(JavaRef cls, const std::string& field) override;
  JavaRef GetStaticObjectField(JavaRef cls, const std::string& field) override;
  void CallVoidMethod(JavaRef obj, const std::string& method, const JavaArgs& args) override;
  JavaRef CallObjectMethod(JavaRef obj, const std::string& method, const JavaArgs& args) override;
  JavaRef CallStaticObjectMethod(JavaRef cls, const std::string& method, const JavaArgs& args) override;

  // Every call as a line: `new android.content.Intent() -> #2`, `#2.setType("text/plain") -> #2`.
  const std::vector<std::string>& Calls() const { return calls_; }

  // What an intent object holds; null for anything else.
  struct Intent {
    std::string action, type;
    std::map<std::string, JavaArg> extras;
  };
  const Intent* IntentOf(JavaRef ref) const;

 private:
  struct Obj {
    std::string cls;
    bool isClass = false;
    Intent intent;
  };
  Obj* Find(JavaRef ref);
  JavaRef Make(Obj o);
  JavaRef Fail(const std::string& call, const std::string& why);
  std::string Describe(const JavaArgs& args) const;
  JavaRef Invoke(JavaRef obj, const std::string& method, const JavaArgs& args, bool wantsObject);
  void StartActivity(const Intent& chooser);

  ShareRecorder& recorder_;
  Warn warn_;
  std::map<JavaRef, Obj> objects_;
  JavaRef next_ = 1;
  JavaRef activity_ = 0;
  std::vector<std::string> calls_;
};

class SimShareSheet final : public ShareSheet {
 public:
  explicit SimShareSheet(ShareRecorder& recorder) : recorder_(recorder) {}
  void Present(const ShareRequest& request) override;

 private:
  ShareRecorder& recorder_;
};

}  // namespace sky::share
