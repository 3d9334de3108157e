/*
 * Plays the Android Java runtime and the iOS share sheet in memory, just far enough to carry a
 * text share to its end. Classes and instances sit in one table under numbered references; calls
 * look their target up there, and each outcome adds a line to the call log. On the Android path an
 * intent is filled, wrapped in a chooser and started, and only that last step reaches the
 * recorder. The iOS path hands its request to the same recorder directly.
 */
#include "SimShare.h"

namespace sky::share {

namespace {

constexpr const char* kIntent = "android.content.Intent";
constexpr const char* kActivity = "android.app.Activity";
constexpr const char* kString = "java.lang.String";

// The platform's values of the Intent constants the game reads.
const std::map<std::string, std::string>& IntentStatics() {
  // Built on the first call and shared from then on, so iterators from separate calls belong to
  // the same map and may be compared.
  static const std::map<std::string, std::string> fields = {
      {"ACTION_SEND", "android.intent.action.SEND"},     {"ACTION_CHOOSER", "android.intent.action.CHOOSER"},
      {"EXTRA_SUBJECT", "android.intent.extra.SUBJECT"}, {"EXTRA_TEXT", "android.intent.extra.TEXT"},
      {"EXTRA_INTENT", "android.intent.extra.INTENT"},   {"EXTRA_TITLE", "android.intent.extra.TITLE"},
  };
  return fields;
}

// Escapes newlines, quotes and backslashes so that a logged string keeps to one line and its end
// stays clear: a"b becomes "a\"b".
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n')
      out += "\\n";
    else if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else
      out += c;
  }
  return out + "\"";
}

}  // namespace

// The share is stored first, so Handed() already includes it when the hook runs. The hook's
// reference points into the vector and may dangle after a later Record, so a hook must copy what
// it keeps.
void ShareRecorder::Record(HandedShare share) {
  handed_.push_back(std::move(share));
  if (hook_) hook_(handed_.back());
}

SimJavaBridge::SimJavaBridge(ShareRecorder& recorder, Warn warn) : recorder_(recorder), warn_(std::move(warn)) {}

SimJavaBridge::Obj* SimJavaBridge::Find(JavaRef ref) {
  auto it = objects_.find(ref);
  return it == objects_.end() ? nullptr : &it->second;
}

// The class entry for Intent carries the same name as its instances, so isClass has to be ruled
// out too.
const SimJavaBridge::Intent* SimJavaBridge::IntentOf(JavaRef ref) const {
  auto it = objects_.find(ref);
  return it != objects_.end() && !it->second.isClass && it->second.cls == kIntent ? &it->second.intent : nullptr;
}

// Numbers start at 1 and are not reused, which keeps 0 free to mean null. Entries are not removed
// and map nodes stay put on insertion, so a pointer from Find survives a later Make.
JavaRef SimJavaBridge::Make(Obj o) {
  JavaRef r = next_++;
  objects_.emplace(r, std::move(o));
  return r;
}

// A Java exception on the phone: the game does not look, so the call just yields null.
JavaRef SimJavaBridge::Fail(const std::string& call, const std::string& why) {
  calls_.push_back(call + " -> " + why);
  if (warn_) warn_("java bridge: " + call + " -> " + why);
  return 0;
}

std::string SimJavaBridge::Describe(const JavaArgs& args) const {
  std::string out;
  for (const JavaArg& a : args) {
    // Even an empty string argument adds its two quotes, so an empty result here means no argument
    // was written yet.
    if (!out.empty()) out += ", ";
    if (auto* s = std::get_if<std::string>(&a))
      out += Quote(*s);
    else
      out += "#" + std::to_string(std::get<JavaRef>(a));
  }
  return out;
}

JavaRef SimJavaBridge::FindClass(const std::string& name) {
  std::string call = "class " + name;
  if (name != kIntent && name != kPlayerClass && name != kActivity && name != kString)
    return Fail(call, "ClassNotFoundException");
  // A class already looked up keeps its reference: if Intent was given #1, asking again returns #1
  // and adds only a log line.
  for (const auto& [ref, o] : objects_)
    if (o.isClass && o.cls == name) {
      calls_.push_back(call + " -> #" + std::to_string(ref));
      return ref;
    }
  JavaRef r = Make(Obj{name, true, {}});
  calls_.push_back(call + " -> #" + std::to_string(r));
  return r;
}

JavaRef SimJavaBridge::NewObject(JavaRef cls, const JavaArgs& args) {
  Obj* c = Find(cls);
  std::string call = "new " + (c ? c->cls : "#" + std::to_string(cls)) + "(" + Describe(args) + ")";
  if (!c || !c->isClass) return Fail(call, "NullPointerException");
  if (c->cls != kIntent || !args.empty()) return Fail(call, "NoSuchMethodError");
  JavaRef r = Make(Obj{kIntent, false, {}});
  calls_.push_back(call + " -> #" + std::to_string(r));
  return r;
}

std::string SimJavaBridge::GetStaticStringField(JavaRef cls, const std::string& field) {
  Obj* c = Find(cls);
  std::string call = (c ? c->cls : "#" + std::to_string(cls)) + "." + field;
  if (!c || !c->isClass) {
    Fail(call, "NullPointerException");
    return {};
  }
  if (c->cls == kIntent) {
    auto it = IntentStatics().find(field);
    if (it != IntentStatics().end()) {
      calls_.push_back(call + " -> " + Quote(it->second));
      return it->second;
    }
  }
  Fail(call, "NoSuchFieldError");
  return {};
}

JavaRef SimJavaBridge::GetStaticObjectField(JavaRef cls, const std::string& field) {
  Obj* c = Find(cls);
  std::string call = (c ? c->cls : "#" + std::to_string(cls)) + "." + field;
  if (!c || !c->isClass) return Fail(call, "NullPointerException");
  if (c->cls != kPlayerClass || field != "currentActivity") return Fail(call, "NoSuchFieldError");
  // Made on the first read and then reused, so each read yields the same activity reference.
  if (!activity_) activity_ = Make(Obj{kActivity, false, {}});
  calls_.push_back(call + " -> #" + std::to_string(activity_));
  return activity_;
}

void SimJavaBridge::CallVoidMethod(JavaRef obj, const std::string& method, const JavaArgs& args) {
  Invoke(obj, method, args, false);
}

JavaRef SimJavaBridge::CallObjectMethod(JavaRef obj, const std::string& method, const JavaArgs& args) {
  return Invoke(obj, method, args, true);
}

// Serves both call forms; wantsObject decides only whether a setter's intent is returned and
// logged. On intent #2, setType("text/plain") logs "-> #2" through CallObjectMethod and no arrow
// through CallVoidMethod.
JavaRef SimJavaBridge::Invoke(JavaRef obj, const std::string& method, const JavaArgs& args, bool wantsObject) {
  std::string call = "#" + std::to_string(obj) + "." + method + "(" + Describe(args) + ")";
  Obj* o = Find(obj);
  if (!o || o->isClass) return Fail(call, "NullPointerException");
  auto isString = [&](size_t k) { return k < args.size() && std::holds_alternative<std::string>(args[k]); };
  auto isRef = [&](size_t k) { return k < args.size() && std::holds_alternative<JavaRef>(args[k]); };
  if (o->cls == kIntent) {
    Intent& in = o->intent;
    // Intent's setters return the intent itself.
    if (method == "setAction" && args.size() == 1 && isString(0))
      in.action = std::get<std::string>(args[0]);
    else if (method == "setType" && args.size() == 1 && isString(0))
      in.type = std::get<std::string>(args[0]);
    else if (method == "putExtra" && args.size() == 2 && isString(0))
      in.extras[std::get<std::string>(args[0])] = args[1];
    else
      return Fail(call, "NoSuchMethodError");
    calls_.push_back(call + (wantsObject ? " -> #" + std::to_string(obj) : ""));
    return wantsObject ? obj : 0;
  }
  if (o->cls == kActivity && method == "startActivity" && args.size() == 1 && isRef(0)) {
    const Intent* chooser = IntentOf(std::get<JavaRef>(args[0]));
    if (!chooser) return Fail(call, "NullPointerException");
    // Logged before the start, so a share hook that reads Calls() finds this line already there.
    calls_.push_back(call);
    StartActivity(*chooser);
    return 0;
  }
  return Fail(call, "NoSuchMethodError");
}

JavaRef SimJavaBridge::CallStaticObjectMethod(JavaRef cls, const std::string& method, const JavaArgs& args) {
  Obj* c = Find(cls);
  std::string call = (c ? c->cls : "#" + std::to_string(cls)) + "." + method + "(" + Describe(args) + ")";
  if (!c || !c->isClass) return Fail(call, "NullPointerException");
  if (c->cls != kIntent || method != "createChooser" || args.size() != 2 || !std::holds_alternative<JavaRef>(args[0]) ||
      !std::holds_alternative<std::string>(args[1]))
    return Fail(call, "NoSuchMethodError");
  if (!IntentOf(std::get<JavaRef>(args[0]))) return Fail(call, "NullPointerException");
  Obj chooser{kIntent, false, {}};
  chooser.intent.action = IntentStatics().at("ACTION_CHOOSER");
  // The chooser keeps the reference, not a copy, so setters called on the inner intent after this
  // still show when the chooser is started.
  chooser.intent.extras[IntentStatics().at("EXTRA_INTENT")] = args[0];
  chooser.intent.extras[IntentStatics().at("EXTRA_TITLE")] = args[1];
  JavaRef r = Make(std::move(chooser));
  calls_.push_back(call + " -> #" + std::to_string(r));
  return r;
}

// A chooser for a plain-text send is what puts the share on screen; anything else just starts.
void SimJavaBridge::StartActivity(const Intent& started) {
  if (started.action != IntentStatics().at("ACTION_CHOOSER")) return;
  auto extra = [](const Intent& in, const char* key) -> const JavaArg* {
    auto it = in.extras.find(IntentStatics().at(key));
    return it == in.extras.end() ? nullptr : &it->second;
  };
  // A missing extra, or one that holds a reference, becomes an empty string.
  auto text = [](const JavaArg* a) {
    return a && std::holds_alternative<std::string>(*a) ? std::get<std::string>(*a) : std::string();
  };
  // Say #2 is a send intent and #3 its chooser titled "Share". Starting #3 finds #2 under
  // EXTRA_INTENT, takes subject and text from #2 and the title from #3. Starting #2 itself has
  // already returned above, as its action is not the chooser's.
  const JavaArg* inner = extra(started, "EXTRA_INTENT");
  const Intent* send = inner && std::holds_alternative<JavaRef>(*inner) ? IntentOf(std::get<JavaRef>(*inner)) : nullptr;
  if (!send || send->action != IntentStatics().at("ACTION_SEND")) return;
  recorder_.Record(HandedShare{"android", text(extra(*send, "EXTRA_SUBJECT")), text(extra(*send, "EXTRA_TEXT")),
                               text(extra(started, "EXTRA_TITLE"))});
}

// No intent or call log is involved, and chooserTitle stays empty.
void SimShareSheet::Present(const ShareRequest& request) {
  recorder_.Record(HandedShare{"ios", request.title(), request.text(), {}});
}

}  // namespace sky::share
