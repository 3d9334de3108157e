// Labels rendered by SDL_ttf into GL textures, kept while they are drawn (cache by text, size,
// wrap width and alignment); ones not drawn for a while are freed.
#pragma once
#include <epoxy/gl.h>
#include <map>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace sky::desktop {

struct TextTexture {
  GLuint texture = 0;
  int width = 0, height = 0;
  // Where the glyphs' pixels are, from the texture's top-left: a wrapped line's texture is as
  // wide as its wrap width, its ink often far narrower.
  int inkX = 0, inkY = 0, inkWidth = 0, inkHeight = 0;
};

class TextCache {
 public:
  // False (and a message in `error`) when SDL_ttf or the font cannot be loaded.
  bool Open(const std::string& fontFile, std::string& error);
  ~TextCache();

  // White text (tinted when drawn); `align` 0 left, 1 centre, 2 right for wrapped lines.
  // Null for empty text or a failed render.
  const TextTexture* Get(const std::string& text, int pixelSize, int wrapWidth, int align);
  // Frees what was not used in the last `frames` frames.
  void EndFrame(int frames = 120);

 private:
  TTF_Font* Font(int pixelSize);
  using Key = std::tuple<std::string, int, int, int>;
  struct Entry {
    TextTexture tex;
    unsigned long lastUsed = 0;
  };
  std::string fontFile_;
  std::map<int, TTF_Font*> fonts_;
  std::map<Key, Entry> entries_;
  unsigned long frame_ = 0;
  bool ttfReady_ = false;
};

}  // namespace sky::desktop
