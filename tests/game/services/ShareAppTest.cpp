// What the phone receives from the real scenes' share: on Android the intent in its chooser,
// call by call, with the subject and the chooser title; on iOS the sheet's title and text.
#include <gtest/gtest.h>

#include "AppRun.h"
#include "engine/core/Reflection.h"

namespace {

// Looks up the component and its method by name, so renaming either breaks this at run time, not
// at compile time. A failed ASSERT leaves only this helper and not the calling test, which is why
// callers check the number of shares before indexing. The 61 frames come to about 1.017 s, giving
// the share just over a second to be handed over.
void Share(skytest::AppRun& run) {
  sky::Component* share = run.app->engine().FindComponentByType("NativeTextShare", true);
  ASSERT_NE(share, nullptr);
  ASSERT_TRUE(sky::Registry::Get().Call(*share, "ShareText"));
  run.Frames(61);
}

// The part both platforms share. The store links that follow differ in order: each platform puts
// its own first.
const char* kBody = "Hey!!\nGet the best cars and let's race.\nCome join me in Skyline Stunts by Quillfen Games\n";

TEST(ShareApp, AndroidBuildsASendIntentAndStartsItsChooser) {
  skytest::AppRun run;
  run.Launch(2);
  run.Frames(1);
  Share(run);
  ASSERT_EQ(run.app->shares().Handed().size(), 1u);
  const auto& h = run.app->shares().Handed()[0];
  EXPECT_EQ(h.via, "android");
  EXPECT_EQ(h.subject, "Heyy!!");
  EXPECT_EQ(h.chooserTitle, "Share download link");
  EXPECT_EQ(h.text, std::string(kBody) +
                        "ANDROID: market://details?id=com.quillfen.skylinestunts\n"
                        "IOS: itms-apps://itunes.apple.com/app/id6400000001");
  // The whole list is compared, so an extra, missing or reordered call fails. A number after #
  // stands for one object: both lookups of the Intent class give #1, and the setters return the
  // same intent, #2, which then goes into the chooser, #5. Line breaks in the shared text appear
  // in the log as a backslash and an n, hence the doubled backslashes.
  const std::vector<std::string> calls = {
      "class android.content.Intent -> #1",
      "class android.content.Intent -> #1",
      "new android.content.Intent() -> #2",
      "android.content.Intent.ACTION_SEND -> \"android.intent.action.SEND\"",
      "#2.setAction(\"android.intent.action.SEND\") -> #2",
      "#2.setType(\"text/plain\") -> #2",
      "android.content.Intent.EXTRA_SUBJECT -> \"android.intent.extra.SUBJECT\"",
      "#2.putExtra(\"android.intent.extra.SUBJECT\", \"Heyy!!\") -> #2",
      "android.content.Intent.EXTRA_TEXT -> \"android.intent.extra.TEXT\"",
      "#2.putExtra(\"android.intent.extra.TEXT\", \"Hey!!\\nGet the best cars and let's race.\\nCome join me in "
      "Skyline Stunts by Quillfen Games\\nANDROID: market://details?id=com.quillfen.skylinestunts\\nIOS: "
      "itms-apps://itunes.apple.com/app/id6400000001\") -> #2",
      "class com.quillfen.engine.PlayerActivity -> #3",
      "com.quillfen.engine.PlayerActivity.currentActivity -> #4",
      "android.content.Intent.createChooser(#2, \"Share download link\") -> #5",
      "#4.startActivity(#5)",
  };
  EXPECT_EQ(run.app->javaBridge().Calls(), calls);
}

TEST(ShareApp, IosShowsTheSheetWithItsOwnTitle) {
  skytest::AppRun run;
  // Set before the launch, so the game starts up already on this platform.
  run.services.appInfo.platform = sky::Platform::IPhonePlayer;
  run.Launch(2);
  run.Frames(1);
  Share(run);
  ASSERT_EQ(run.app->shares().Handed().size(), 1u);
  const auto& h = run.app->shares().Handed()[0];
  EXPECT_EQ(h.via, "ios");
  // The title differs from the Android subject by one letter, "Hey!!" against "Heyy!!", so the two
  // can't be swapped unnoticed.
  EXPECT_EQ(h.subject, "Hey!!");
  EXPECT_EQ(h.text, std::string(kBody) +
                        "IOS: itms-apps://itunes.apple.com/app/id6400000001\n"
                        "ANDROID: market://details?id=com.quillfen.skylinestunts");
  // The iOS route must not touch the Java bridge at all.
  EXPECT_TRUE(run.app->javaBridge().Calls().empty());
}

TEST(ShareApp, TheProductNameIsTheBuildsOwn) {
  skytest::AppRun run;
  run.services.appInfo.productName = "Skyline Stunts HD";
  run.Launch(2);
  run.Frames(1);
  Share(run);
  ASSERT_EQ(run.app->shares().Handed().size(), 1u);
  const std::string want =
      "Hey!!\nGet the best cars and let's race.\nCome join me in Skyline Stunts HD by Quillfen Games\n";
  // Only the opening is compared, so this test doesn't depend on the links. If the text were
  // shorter than expected, substr would return what there is and the comparison would fail without
  // throwing.
  EXPECT_EQ(run.app->shares().Handed()[0].text.substr(0, want.size()), want);
}

}  // namespace
