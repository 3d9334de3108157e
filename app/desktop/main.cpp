// skyline-stunts: the playable desktop build.
#include <CLI/CLI.hpp>

#include "app/desktop/DesktopApp.h"

#ifndef SKY_CONTENT_DIR
#define SKY_CONTENT_DIR "content"
#endif
#ifndef SKY_FONT_FILE
#define SKY_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

int main(int argc, char** argv) {
  CLI::App cli{"Skyline Stunts"};
  sky::desktop::DesktopOptions o;
  std::string content = SKY_CONTENT_DIR, font = SKY_FONT_FILE, shot;
  int level = -1, vehicle = -1;
  cli.add_option("--level", level, "start driving level LEVEL (0 = course01)")->check(CLI::Range(0, 98));
  cli.add_option("--vehicle", vehicle, "vehicle to drive (0 = vehicle01)")->check(CLI::Range(0, 98));
  cli.add_option("--scene", o.scene, "start at this scene (0 splash, 1 menu, 2 gameplay)")->check(CLI::Range(0, 2));
  cli.add_option("--content", content, "content folder");
  cli.add_option("--font", font, "TrueType font for labels");
  cli.add_option("--size", o.width, "window width")->check(CLI::Range(320, 7680));
  cli.add_option("--frames", o.frames, "quit after this many frames");
  cli.add_option("--screenshot", shot, "save the last frame as BMP (with --frames)");
  CLI11_PARSE(cli, argc, argv);
  o.height = o.width * 9 / 16;
  o.contentRoot = content;
  o.fontFile = font;
  o.screenshot = shot;
  if (level >= 0 || vehicle >= 0) {
    o.level = level >= 0 ? level : 0;
    o.vehicle = vehicle >= 0 ? vehicle : 0;
  }
  return sky::desktop::RunDesktop(o);
}
