/*
 * Paints the options screen back to front, a shade over the window, the panel, then labels, cells
 * and the prompt, with text sizes multiplied by the layout's scale so that they follow the
 * rectangles.
 */
#include "app/desktop/OptionsDraw.h"

namespace sky::desktop {

void DrawOptionsScreen(Renderer& r, const OptionsScreen& screen, int width, int height) {
  OptionsLayout l = LayOutOptions(width, height);
  const float s = l.map.scale;
  const Color gold{1.f, 0.82f, 0.29f, 1}, white{1, 1, 1, 1}, ink{0.06f, 0.07f, 0.1f, 1};
  r.DrawRect({0, 0, float(width), float(height)}, {0, 0, 0, 0.7f});
  r.DrawRect(l.panel, {0.09f, 0.13f, 0.22f, 1});  // opaque: the menu's texts are hidden behind it
  r.DrawText("CONTROLS AND DISPLAY", 64 * s, l.title, 1, gold);
  std::vector<OptionsScreen::Line> lines = screen.Lines();
  for (int i = 0; i < int(lines.size()); ++i) {
    const OptionsScreen::Line& line = lines[size_t(i)];
    if (!line.label.empty()) r.DrawText(line.label, 30 * s, l.Label(i), 0, white);
    int cells = int(line.cells.size());
    for (int c = 0; c < cells; ++c) {
      Rect box = l.Cell(i, c, cells);
      // A line with one cell is highlighted whatever screen.cell() says; on other lines just the
      // chosen cell is gold.
      bool chosen = screen.line() == i && (cells == 1 || screen.cell() == c);
      // The box comes before its text, which it would otherwise cover.
      r.DrawRect(box, chosen ? gold : Color{0.85f, 0.87f, 0.9f, 1});
      r.DrawText(line.cells[size_t(c)], 28 * s, box, 1, ink);
    }
  }
  std::string prompt = screen.Prompt();
  r.DrawText(prompt.empty() ? "Arrows choose, Return changes, Escape goes back" : prompt, 30 * s, l.prompt, 1,
             prompt.empty() ? Color{0.7f, 0.75f, 0.8f, 1} : gold);
}

}  // namespace sky::desktop
