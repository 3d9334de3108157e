/*
 * Parses JSON text by recursive descent, straight into nlohmann values. One cursor runs forward
 * over the text: Value looks at the next byte and hands over to the method for that type, and
 * Object and Array call Value again for what they hold. The first false from any step ends the
 * whole parse. The result is built in a document of its own and reaches the caller only on
 * success.
 */
#include "engine/json/FastJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace sky {

namespace {

using Json = nlohmann::json;

// Deeper documents go to nlohmann (which the loaders then refuse past their own limit).
constexpr int kMaxDepth = 256;

// Keeps pointers into the text without copying it, so the text must outlive the reader. After a
// false, the cursor and the half-built value are of no further use.
class Reader {
 public:
  explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  // Text left after the one top-level value, as in "{} {}", is refused.
  bool Document(Json& out) {
    if (!Skip() || !Value(out, 0) || !Skip()) return false;
    return p_ == end_;
  }

 private:
  // Whitespace and comments, as nlohmann skips them with comments allowed.
  bool Skip() {
    // Loops because whitespace and comments may alternate. True means the cursor is at the end or
    // on a byte that starts something else.
    for (;;) {
      while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
      if (p_ == end_ || *p_ != '/') return true;
      // A lone slash as the last byte; the check also makes reading p_[1] valid.
      if (end_ - p_ < 2) return false;
      // nlohmann ends a comment at a NUL byte; such a text is left to it.
      if (p_[1] == '/') {
        p_ += 2;
        // The line end itself stays for the whitespace loop above. The end of the text also ends
        // the comment.
        while (p_ < end_ && *p_ != '\n' && *p_ != '\r') {
          if (*p_ == '\0') return false;
          ++p_;
        }
      } else if (p_[1] == '*') {
        p_ += 2;
        for (;;) {
          if (end_ - p_ < 2 || *p_ == '\0') return false;
          if (p_[0] == '*' && p_[1] == '/') break;
          ++p_;
        }
        p_ += 2;
      } else {
        return false;
      }
    }
  }

  // What follows the word is not checked here: in "truex" the caller meets the x where it needs a
  // comma, a bracket or the end, and fails.
  bool Word(const char* word, std::size_t n) {
    if (std::size_t(end_ - p_) < n || std::string_view(p_, n) != std::string_view(word, n)) return false;
    p_ += n;
    return true;
  }

  bool Value(Json& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      // Only objects and arrays add depth, so the outermost one is at depth 1.
      case '{': return Object(out, depth + 1);
      case '[': return Array(out, depth + 1);
      case '"': {
        std::string s;
        if (!String(s)) return false;
        out = std::move(s);
        return true;
      }
      // The value is set before the word is checked, which does no harm as a failed document is
      // dropped.
      case 't': out = true; return Word("true", 4);
      case 'f': out = false; return Word("false", 5);
      case 'n': out = nullptr; return Word("null", 4);
      default: return Number(out);
    }
  }

  bool Object(Json& out, int depth) {
    // Each level is a nested call, so this also bounds the stack used.
    if (depth > kMaxDepth) return false;
    ++p_;
    out = Json::object();
    // Members go directly into the object's own map, and each value is parsed in its final place.
    Json::object_t& object = *out.get_ptr<Json::object_t*>();
    if (!Skip()) return false;
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    for (;;) {
      std::string key;
      // The order matters: each test relies on the cursor position left by the one before. A
      // trailing comma fails here, since '}' is not a quote.
      if (p_ == end_ || *p_ != '"' || !String(key) || !Skip() || p_ == end_ || *p_ != ':') return false;
      ++p_;
      if (!Skip()) return false;
      // Keys mostly come in order: then the new one goes straight on the end. A repeated key keeps
      // its last value, as nlohmann's does.
      Json& slot = !object.empty() && std::prev(object.end())->first < key
                       ? object.emplace_hint(object.end(), std::move(key), Json())->second
                       : object[std::move(key)];
      if (!Value(slot, depth) || !Skip() || p_ == end_) return false;
      if (*p_ == '}') {
        ++p_;
        return true;
      }
      if (*p_ != ',') return false;
      ++p_;
      if (!Skip()) return false;
    }
  }

  bool Array(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    ++p_;
    out = Json::array();
    Json::array_t& array = *out.get_ptr<Json::array_t*>();
    if (!Skip()) return false;
    if (p_ < end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      // The element is added as null, then filled in place. The array can't grow until that call
      // returns, so the reference stays valid. After a trailing comma Value meets ']' and Number
      // refuses it.
      if (!Value(array.emplace_back(), depth) || !Skip() || p_ == end_) return false;
      if (*p_ == ']') {
        ++p_;
        return true;
      }
      if (*p_ != ',') return false;
      ++p_;
      if (!Skip()) return false;
    }
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Expects the cursor on the opening quote and leaves it past the closing one.
  bool String(std::string& out) {
    ++p_;
    // Start of the plain bytes not yet copied. They are appended in one go at an escape or at the
    // end, not one by one.
    const char* run = p_;
    for (;;) {
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') break;
      if (c < 0x20 || c >= 0x80) return false;  // nlohmann's checks of these are its own
      if (c != '\\') {
        ++p_;
        continue;
      }
      out.append(run, p_);
      // A backslash as the last byte has no escape letter to read.
      if (end_ - p_ < 2) return false;
      const char e = p_[1];
      p_ += 2;
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          if (end_ - p_ < 4) return false;
          int code = 0;
          for (int k = 0; k < 4; ++k) {
            const int h = Hex(p_[k]);
            if (h < 0) return false;
            code = code * 16 + h;
          }
          p_ += 4;
          if (code >= 0xD800 && code <= 0xDFFF) return false;  // surrogate pairs: nlohmann's
          if (code < 0x80) {
            out += char(code);
          } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
          } else {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
          }
          break;
        }
        default: return false;
      }
      // The next run starts after the escape, so its raw characters are not copied.
      run = p_;
    }
    out.append(run, p_);
    ++p_;
    return true;
  }

  // nlohmann's grammar and types: an integer without a sign is unsigned, with one signed, and a
  // fraction or exponent makes a double; one too big for its type is left to nlohmann.
  bool Number(Json& out) {
    // The scan below only checks the grammar and finds the end; from_chars then converts from
    // here, sign included.
    const char* start = p_;
    bool negative = false;
    if (p_ < end_ && *p_ == '-') {
      negative = true;
      ++p_;
    }
    // Any byte that can't start a value also ends up here, since Value sends everything it doesn't
    // know to Number.
    if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
    if (*p_ == '0') {
      ++p_;
      // A leading zero must stand alone: "0.5" passes, "01" does not.
      if (p_ < end_ && *p_ >= '0' && *p_ <= '9') return false;
    } else {
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    bool real = false;
    if (p_ < end_ && *p_ == '.') {
      real = true;
      ++p_;
      if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      real = true;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (real) {
      double v = 0;
      const auto r = std::from_chars(start, p_, v);
      // The conversion must use exactly the scanned characters; "1e999" is out of range and fails.
      if (r.ec != std::errc() || r.ptr != p_ || !std::isfinite(v)) return false;
      out = v;
    } else if (negative) {
      // "-0" lands here too and becomes the signed integer 0.
      std::int64_t v = 0;
      const auto r = std::from_chars(start, p_, v);
      if (r.ec != std::errc() || r.ptr != p_) return false;
      out = v;
    } else {
      std::uint64_t v = 0;
      const auto r = std::from_chars(start, p_, v);
      if (r.ec != std::errc() || r.ptr != p_) return false;
      out = v;
    }
    return true;
  }

  // Next byte to read; it runs up to end_, where nothing may be read.
  const char* p_;
  const char* end_;
};

}  // namespace

// On false `out` is left untouched, so the caller can parse the same text again into it.
bool ParseJsonQuickly(std::string_view text, nlohmann::json& out) {
  Json doc;
  if (!Reader(text).Document(doc)) return false;
  out = std::move(doc);
  return true;
}

}  // namespace sky
