/*
 * Turns text into GL textures once and hands the same texture back while it stays in use. Get
 * looks up the key and, on a miss, renders, uploads and measures the ink; EndFrame advances the
 * frame count that entries are stamped with and drops the stale ones. Open must come first, as it
 * starts SDL_ttf and sets the font path. Get, EndFrame and the destructor call GL, so they need
 * the context current. A pointer from Get is good until EndFrame evicts its entry.
 */
#include "app/desktop/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace sky::desktop {

bool TextCache::Open(const std::string& fontFile, std::string& error) {
  if (!ttfReady_) {
    if (TTF_Init() != 0) {
      error = std::string("SDL_ttf: ") + TTF_GetError();
      return false;
    }
    ttfReady_ = true;
  }
  fontFile_ = fontFile;
  // Opening one size now reports a bad font file here, not at the first label.
  if (!Font(32)) {
    error = "font '" + fontFile + "': " + TTF_GetError();
    return false;
  }
  return true;
}

// Fonts must be closed before TTF_Quit shuts the library down.
TextCache::~TextCache() {
  for (auto& [k, e] : entries_) glDeleteTextures(1, &e.tex.texture);
  for (auto& [s, f] : fonts_) TTF_CloseFont(f);
  if (ttfReady_) TTF_Quit();
}

// A failed open is not stored, so the next call for that size tries again.
TTF_Font* TextCache::Font(int pixelSize) {
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontFile_.c_str(), pixelSize);
  if (f) fonts_[pixelSize] = f;
  return f;
}

const TextTexture* TextCache::Get(const std::string& text, int pixelSize, int wrapWidth, int align) {
  if (text.empty() || pixelSize <= 0) return nullptr;
  Key key{text, pixelSize, wrapWidth, align};
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.lastUsed = frame_;
    // Texture 0 marks a render that failed earlier; it is not retried while the label keeps being
    // asked for.
    return it->second.tex.texture ? &it->second.tex : nullptr;
  }
  Entry& e = entries_[key];
  e.lastUsed = frame_;
  TTF_Font* font = Font(pixelSize);
  if (!font) return nullptr;
  TTF_SetFontWrappedAlign(font, align == 1   ? TTF_WRAPPED_ALIGN_CENTER
                                : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                             : TTF_WRAPPED_ALIGN_LEFT);
  // Wrap between words only: a word wider than the box overflows it rather than breaking.
  if (wrapWidth > 0) {
    // Widens the wrap to the longest word: with a wrap of 100 and a word 140 wide it becomes 141.
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find_first_of(" \n", start);
      if (end == std::string::npos) end = text.size();
      int w = 0, h = 0;
      if (end > start && TTF_SizeUTF8(font, text.substr(start, end - start).c_str(), &w, &h) == 0)
        wrapWidth = std::max(wrapWidth, w + 1);
      start = end + 1;
    }
  }
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, Uint32(wrapWidth > 0 ? wrapWidth : 0));
  if (!s) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  if (!rgba) return nullptr;
  glGenTextures(1, &e.tex.texture);
  glBindTexture(GL_TEXTURE_2D, e.tex.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Pitch is in bytes and may include padding; GL wants the row length in pixels, 4 bytes each.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  // This setting belongs to the context, so it is put back for later uploads.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  e.tex.width = rgba->w;
  e.tex.height = rgba->h;
  // The box starts inside out, so x1 stays -1 when no pixel has alpha above 32, and the ink fields
  // stay zero.
  int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x)
      if (row[4 * x + 3] > 32) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  }
  if (x1 >= 0) {
    e.tex.inkX = x0;
    e.tex.inkY = y0;
    e.tex.inkWidth = x1 - x0 + 1;
    e.tex.inkHeight = y1 - y0 + 1;
  }
  SDL_FreeSurface(rgba);
  return &e.tex;
}

void TextCache::EndFrame(int frames) {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // With 120 frames, a label last used in frame 0 goes when the count reaches 121.
    if (frame_ - it->second.lastUsed > static_cast<unsigned long>(frames)) {
      glDeleteTextures(1, &it->second.tex.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace sky::desktop
