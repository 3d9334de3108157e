// What the share stand-ins record: every Java bridge call with its result, the intent a chooser
// carries, the shares a phone would have put on screen, and nothing at all without a bridge.
#include <gtest/gtest.h>

#include "share/JavaBridge.h"
#include "share/ShareSheet.h"
#include "share/SimShare.h"

namespace {

using namespace sky::share;

// The calls a plain-text share makes, as game code writes them.
void ShareOverBridge(const std::string& subject, const std::string& text) {
  // Building a JavaClass already makes a bridge call, so this line gives the first entry in the
  // log.
  JavaClass intentClass("android.content.Intent");
  JavaObject intent = JavaObject::New("android.content.Intent");
  // The constant is read before setAction runs, so the log shows the field read first. The object
  // setAction returns is the same intent and can be dropped.
  intent.CallObject("setAction", intentClass.GetStaticString("ACTION_SEND"));
  intent.CallObject("setType", "text/plain");
  intent.CallObject("putExtra", intentClass.GetStaticString("EXTRA_SUBJECT"), subject);
  intent.CallObject("putExtra", intentClass.GetStaticString("EXTRA_TEXT"), text);
  JavaObject activity = JavaClass(kPlayerClass).GetStaticObject("currentActivity");
  // The chooser is itself an intent that wraps the first one; starting it, not the send intent, is
  // what counts as a share.
  JavaObject chooser = intentClass.CallStaticObject("createChooser", intent, "Pick one");
  activity.Call("startActivity", chooser);
}

TEST(SimJavaBridge, RecordsEveryCallAndTheShareTheChooserShows) {
  // Declared before the bridge that reports to it, so it is destroyed after it.
  ShareRecorder recorder;
  std::vector<HandedShare> hooked;
  recorder.SetOnShared([&](const HandedShare& h) { hooked.push_back(h); });
  SimJavaBridge bridge(recorder);
  ShareOverBridge("Subj", "line one\nline \"two\"");

  // References are numbered as objects first appear. New looks its class up again, which logs a
  // second class line but gives back #1, so the new intent is #2. startActivity returns nothing,
  // so its line has no arrow.
  const std::vector<std::string> expected = {
      "class android.content.Intent -> #1",
      "class android.content.Intent -> #1",
      "new android.content.Intent() -> #2",
      "android.content.Intent.ACTION_SEND -> \"android.intent.action.SEND\"",
      "#2.setAction(\"android.intent.action.SEND\") -> #2",
      "#2.setType(\"text/plain\") -> #2",
      "android.content.Intent.EXTRA_SUBJECT -> \"android.intent.extra.SUBJECT\"",
      "#2.putExtra(\"android.intent.extra.SUBJECT\", \"Subj\") -> #2",
      "android.content.Intent.EXTRA_TEXT -> \"android.intent.extra.TEXT\"",
      "#2.putExtra(\"android.intent.extra.TEXT\", \"line one\\nline \\\"two\\\"\") -> #2",
      "class com.quillfen.engine.PlayerActivity -> #3",
      "com.quillfen.engine.PlayerActivity.currentActivity -> #4",
      "android.content.Intent.createChooser(#2, \"Pick one\") -> #5",
      "#4.startActivity(#5)",
  };
  EXPECT_EQ(bridge.Calls(), expected);

  const SimJavaBridge::Intent* intent = bridge.IntentOf(2);
  ASSERT_NE(intent, nullptr);
  EXPECT_EQ(intent->action, "android.intent.action.SEND");
  EXPECT_EQ(intent->type, "text/plain");
  const SimJavaBridge::Intent* chooser = bridge.IntentOf(5);
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->action, "android.intent.action.CHOOSER");
  // The chooser holds the send intent by reference number; std::get throws, failing the test, if
  // the extra is stored as another type.
  EXPECT_EQ(std::get<JavaRef>(chooser->extras.at("android.intent.extra.INTENT")), 2);

  ASSERT_EQ(recorder.Handed().size(), 1u);
  const HandedShare& h = recorder.Handed()[0];
  EXPECT_EQ(h.via, "android");
  EXPECT_EQ(h.subject, "Subj");
  // The text arrives with its real newline and quotes; only the log escapes them.
  EXPECT_EQ(h.text, "line one\nline \"two\"");
  EXPECT_EQ(h.chooserTitle, "Pick one");
  ASSERT_EQ(hooked.size(), 1u);
  EXPECT_EQ(hooked[0].text, h.text);
}

// Mistakes a phone would throw for: recorded and answered with null; nothing is shared.
TEST(SimJavaBridge, UnknownNamesAndNullsYieldNullAndNoShare) {
  // One mistake per row. The call is a lambda because it needs a live bridge, and each row gets a
  // fresh one inside the loop.
  struct Case {
    const char* name;
    std::function<void()> run;
    const char* lastCall;
  };
  // An unknown class yields the null reference #0, and the failure asserted is the next call on
  // it. An unknown method is logged on #2 since numbering restarts with each bridge: the class is
  // #1, the object #2.
  const std::vector<Case> cases = {
      {"unknown class", [] { JavaObject::New("android.content.Intnet").Call("setType", "x"); },
       "#0.setType(\"x\") -> NullPointerException"},
      {"unknown static field", [] { JavaClass("android.content.Intent").GetStaticString("ACTION_SNED"); },
       "android.content.Intent.ACTION_SNED -> NoSuchFieldError"},
      {"unknown method", [] { JavaObject::New("android.content.Intent").CallObject("setTipe", "text/plain"); },
       "#2.setTipe(\"text/plain\") -> NoSuchMethodError"},
      {"chooser of nothing",
       [] { JavaClass("android.content.Intent").CallStaticObject("createChooser", JavaObject(), "t"); },
       "android.content.Intent.createChooser(#0, \"t\") -> NullPointerException"},
      {"activity from the wrong class", [] { JavaClass("android.content.Intent").GetStaticObject("currentActivity"); },
       "android.content.Intent.currentActivity -> NoSuchFieldError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShareRecorder recorder;
    std::vector<std::string> warnings;
    SimJavaBridge bridge(recorder, [&](const std::string& l) { warnings.push_back(l); });
    c.run();
    ASSERT_FALSE(bridge.Calls().empty());
    // Only the last entry is checked, since the lookups leading up to it are logged too.
    EXPECT_EQ(bridge.Calls().back(), c.lastCall);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back(), std::string("java bridge: ") + c.lastCall);
    EXPECT_TRUE(recorder.Handed().empty());
  }
}

TEST(SimJavaBridge, OnlyAChooserForASendIntentIsAShare) {
  ShareRecorder recorder;
  SimJavaBridge bridge(recorder);
  JavaClass intentClass("android.content.Intent");
  JavaObject view = JavaObject::New("android.content.Intent");
  // The chooser is well formed here, and the action alone keeps it from being a share.
  view.CallObject("setAction", "android.intent.action.VIEW");
  JavaObject activity = JavaClass(kPlayerClass).GetStaticObject("currentActivity");
  activity.Call("startActivity", intentClass.CallStaticObject("createChooser", view, "t"));
  // A send intent started on its own shows no chooser.
  JavaObject send = JavaObject::New("android.content.Intent");
  send.CallObject("setAction", intentClass.GetStaticString("ACTION_SEND"));
  activity.Call("startActivity", send);
  EXPECT_TRUE(recorder.Handed().empty());
}

TEST(ShareBridges, WithoutABridgeOrASheetNothingHappens) {
  // Bridges and sheets from earlier tests must be gone by now, or the calls below would reach
  // them.
  ASSERT_EQ(JavaBridge::Current(), nullptr);
  ASSERT_EQ(ShareSheet::Current(), nullptr);
  ShareOverBridge("s", "t");
  // Without a bridge New still returns an object, holding the null reference 0.
  EXPECT_EQ(JavaObject::New("android.content.Intent").ref(), 0);
  ShareRequest().SetTitle("a").SetText("b").Show();
}

TEST(SimShareSheet, RecordsTitleAndText) {
  ShareRecorder recorder;
  SimShareSheet sheet(recorder);
  // Show passes the request to the live sheet; the title is recorded as the subject.
  ShareRequest().SetTitle("Hey!!").SetText("two\nlines").Show();
  ASSERT_EQ(recorder.Handed().size(), 1u);
  EXPECT_EQ(recorder.Handed()[0].via, "ios");
  EXPECT_EQ(recorder.Handed()[0].subject, "Hey!!");
  EXPECT_EQ(recorder.Handed()[0].text, "two\nlines");
  EXPECT_EQ(recorder.Handed()[0].chooserTitle, "");
}

}  // namespace
