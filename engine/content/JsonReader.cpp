#include "engine/content/JsonReader.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <iterator>
#include <utility>
#include <vector>

namespace engine {

namespace {

using nlohmann::json;

// Deeper nesting than this goes to the general parser, which needs no stack for it.
constexpr int kMaxDepth = 256;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the well-formed UTF-8 sequence that starts at p (a byte of 0x80 or
// more), or 0 when it is not one; the ranges of the Unicode standard's table
// of well-formed byte sequences, which the general parser checks too.
size_t Utf8Length(const unsigned char* p, const unsigned char* end) {
  auto in = [&](size_t i, unsigned char lo, unsigned char hi) { return p + i < end && p[i] >= lo && p[i] <= hi; };
  const unsigned char c = p[0];
  if (c >= 0xC2 && c <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
  if (c == 0xE0) return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
  if (c == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
  if (c == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
  if (c == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
  return 0;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool Document(json& out) {
    SkipSpace();
    if (!Value(out, 0)) return false;
    SkipSpace();
    return p_ == end_;
  }

 private:
  void SkipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool Value(json& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return Object(out, depth);
      case '[': return Array(out, depth);
      case '"': {
        std::string s;
        if (!String(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't': return Literal("true", 4) && (out = true, true);
      case 'f': return Literal("false", 5) && (out = false, true);
      case 'n': return Literal("null", 4) && (out = nullptr, true);
      default: return Number(out);
    }
  }

  bool Literal(const char* word, size_t n) {
    if (static_cast<size_t>(end_ - p_) < n || std::string_view(p_, n) != std::string_view(word, n)) return false;
    p_ += n;
    return true;
  }

  bool Object(json& out, int depth) {
    if (depth >= kMaxDepth) return false;
    ++p_;
    out = json::object();
    auto& members = *out.get_ptr<json::object_t*>();
    SkipSpace();
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    for (;;) {
      if (p_ == end_ || *p_ != '"') return false;
      std::string key;
      if (!String(key)) return false;
      SkipSpace();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      SkipSpace();
      // Content writes keys in order, so the end is the usual place; a
      // repeated key lands on the first one's entry and its value replaces it.
      auto it = members.emplace_hint(members.end(), std::move(key), nullptr);
      if (!Value(it->second, depth + 1)) return false;
      bool more = false;
      if (!Next('}', more)) return false;
      if (!more) return true;
    }
  }

  // After an item of an object or an array: a comma (`more`) or `close`.
  bool Next(char close, bool& more) {
    SkipSpace();
    if (p_ == end_ || (*p_ != ',' && *p_ != close)) return false;
    more = *p_++ == ',';
    if (more) SkipSpace();
    return true;
  }

  // The items collect on the reader's own stack and then move into an array
  // of their exact size: one allocation, not one for each time it grows.
  bool Array(json& out, int depth) {
    if (depth >= kMaxDepth) return false;
    ++p_;
    const size_t base = items_.size();
    SkipSpace();
    if (p_ < end_ && *p_ == ']') {
      ++p_;
      out = json::array();
      return true;
    }
    for (;;) {
      json item;  // not read in place: an inner array grows the stack under it
      if (!Value(item, depth + 1)) return false;
      items_.push_back(std::move(item));
      bool more = false;
      if (!Next(']', more)) return false;
      if (more) continue;
      out = json::array_t(std::make_move_iterator(items_.begin() + static_cast<std::ptrdiff_t>(base)),
                          std::make_move_iterator(items_.end()));
      items_.resize(base);
      return true;
    }
  }

  // A string at p_ (its opening quote) appended to `s`. Escapes of a code
  // point (\u) are left to the general parser.
  bool String(std::string& s) {
    ++p_;
    for (;;) {
      const char* run = p_;
      while (p_ < end_) {
        const unsigned char c = static_cast<unsigned char>(*p_);
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
        ++p_;
      }
      s.append(run, p_);
      if (p_ == end_) return false;
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        const size_t n = Utf8Length(reinterpret_cast<const unsigned char*>(p_), reinterpret_cast<const unsigned char*>(end_));
        if (n == 0) return false;
        s.append(p_, n);
        p_ += n;
        continue;
      }
      // A backslash.
      if (++p_ == end_) return false;
      switch (*p_) {
        case '"': s.push_back('"'); break;
        case '\\': s.push_back('\\'); break;
        case '/': s.push_back('/'); break;
        case 'b': s.push_back('\b'); break;
        case 'f': s.push_back('\f'); break;
        case 'n': s.push_back('\n'); break;
        case 'r': s.push_back('\r'); break;
        case 't': s.push_back('\t'); break;
        default: return false;
      }
      ++p_;
    }
  }

  // A number in JSON's grammar: a whole number without a sign is unsigned,
  // one with a minus sign signed; one with a fraction or an exponent, or a
  // whole number too large for its type, is floating point.
  bool Number(json& out) {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_) return false;
    if (*p_ == '0') {
      ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
      while (p_ < end_ && IsDigit(*p_)) ++p_;
    } else {
      return false;
    }
    bool whole = true, exponent = false;
    if (p_ < end_ && *p_ == '.') {
      whole = false;
      ++p_;
      if (p_ == end_ || !IsDigit(*p_)) return false;
      while (p_ < end_ && IsDigit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      whole = false;
      exponent = true;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !IsDigit(*p_)) return false;
      while (p_ < end_ && IsDigit(*p_)) ++p_;
    }
    if (whole && !negative) {
      std::uint64_t u = 0;
      if (auto r = std::from_chars(start, p_, u); r.ec == std::errc() && r.ptr == p_) {
        out = u;
        return true;
      }
    } else if (whole) {
      std::int64_t i = 0;
      if (auto r = std::from_chars(start, p_, i); r.ec == std::errc() && r.ptr == p_) {
        out = i;
        return true;
      }
    }
    if (!whole && !exponent && ShortDecimal(start + (negative ? 1 : 0), negative, out)) return true;
    // Out of range (overflow, or an underflow the general parser may keep) goes to the general parser.
    double d = 0;
    auto r = std::from_chars(start, p_, d);
    if (r.ec != std::errc() || r.ptr != p_) return false;
    out = d;
    return true;
  }

  // A decimal of at most 15 digits and 22 after the point, from `digits` to
  // p_ ("12.375"): its digits as a whole number and a power of ten are both
  // exact doubles, so their quotient is the correctly rounded value, the one
  // from_chars gives. False for longer ones.
  bool ShortDecimal(const char* digits, bool negative, json& out) const {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::uint64_t m = 0;
    int count = 0, after = -1;
    for (const char* c = digits; c < p_; ++c) {
      if (*c == '.') {
        after = 0;
        continue;
      }
      if (++count > 15) return false;
      m = m * 10 + static_cast<std::uint64_t>(*c - '0');
      if (after >= 0) ++after;
    }
    if (after < 0 || after > 22) return false;
    const double d = static_cast<double>(m) / kPow10[after];
    out = negative ? -d : d;
    return true;
  }

  const char* p_;
  const char* end_;
  std::vector<json> items_;  // the items of the arrays being read, innermost last
};

}  // namespace

bool ReadJsonFast(std::string_view text, nlohmann::json& out) { return Reader(text).Document(out); }

}  // namespace engine
