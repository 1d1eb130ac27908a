/*
 * Walks mesh text once from front to back with a cursor and appends numbers to the output vectors
 * as they are met. ReadMeshFast drives the object level and picks a reader by key; the nested
 * arrays come from Scan::Array, which calls back for each element. The first mismatch returns
 * false up through every level without undoing what was appended, so a caller falling back to
 * another reader must drop the partial output.
 */
#include "engine/content/MeshReader.h"

#include <charconv>

namespace engine {
namespace {

class Scan {
 public:
  explicit Scan(std::string_view t) : p_(t.data()), end_(t.data() + t.size()) {}

  void Space() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  // Skips whitespace before testing, and leaves the cursor on the unmatched character when it
  // fails, so callers can try one delimiter and then another.
  bool Eat(char c) {
    Space();
    if (p_ < end_ && *p_ == c) {
      ++p_;
      return true;
    }
    return false;
  }
  bool AtEnd() {
    Space();
    return p_ == end_;
  }
  // A string without escapes.
  bool String(std::string_view& s) {
    if (!Eat('"')) return false;
    const char* start = p_;
    while (p_ < end_ && *p_ != '"') {
      if (*p_ == '\\' || static_cast<unsigned char>(*p_) < 0x20) return false;
      ++p_;
    }
    if (p_ == end_) return false;
    // The view points into the scanned text, so it is valid only while that text lives.
    s = std::string_view(start, static_cast<size_t>(p_ - start));
    ++p_;
    return true;
  }
  bool Number(float& v) {
    double d;
    // Token also moves p_ past whitespace, which from_chars would not skip, so it has to run
    // before the conversion.
    const char* next = Token();
    if (!next) return false;
    auto [stop, ec] = std::from_chars(p_, next, d);  // as the general reader: to double, then to float
    if (ec != std::errc() || stop != next) return false;
    v = static_cast<float>(d);
    p_ = next;
    return true;
  }
  bool Integer(int& v) {
    const char* next = Token();
    if (!next) return false;
    auto [stop, ec] = std::from_chars(p_, next, v);
    if (ec != std::errc() || stop != next) return false;  // "1.5" or "1e3": the general reader decides
    p_ = next;
    return true;
  }
  // An array of items read by `item`, which reads one element.
  template <class F>
  bool Array(F&& item) {
    if (!Eat('[')) return false;
    // Only here may the closing bracket replace an item: after a comma the loop demands another
    // one, so "[1,]" fails.
    if (Eat(']')) return true;
    do {
      if (!item()) return false;
    } while (Eat(','));
    return Eat(']');
  }

 private:
  // Return the end of the JSON number at the read position, or null: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  const char* Token() {
    Space();
    const char* q = p_;
    auto digits = [&] {
      const char* start = q;
      while (q < end_ && *q >= '0' && *q <= '9') ++q;
      return q > start;
    };
    if (q < end_ && *q == '-') ++q;
    // A leading zero ends the integer part, so for "01" the scan stops at the 1, which is no
    // delimiter, and the token is refused.
    if (q < end_ && *q == '0') ++q;
    else if (!digits()) return nullptr;
    if (q < end_ && *q == '.' && (++q, !digits())) return nullptr;
    if (q < end_ && (*q == 'e' || *q == 'E')) {
      ++q;
      if (q < end_ && (*q == '+' || *q == '-')) ++q;
      if (!digits()) return nullptr;
    }
    return Delimited(q) ? q : nullptr;
  }
  bool Delimited(const char* next) const {
    return next == end_ || *next == ',' || *next == ']' || *next == '}' || *next == ' ' || *next == '\n' ||
           *next == '\r' || *next == '\t';
  }
  const char* p_;
  const char* end_;
};

template <class V, int N>
bool Vectors(Scan& s, std::vector<V>& out) {
  return s.Array([&] {
    V v;
    int i = 0;
    // Exactly N numbers pass: with N = 3, "[1,2]" ends with i at 2 and fails the count, while a
    // fourth number fails i < N before v is indexed.
    if (!s.Array([&] { return i < N && s.Number(v[i++]); }) || i != N) return false;
    out.push_back(v);
    return true;
  });
}

}  // namespace

bool ReadMeshFast(std::string_view text, MeshText& out) {
  Scan s(text);
  if (!s.Eat('{')) return false;
  bool seen[5] = {};
  if (!s.Eat('}')) {
    do {
      std::string_view key;
      if (!s.String(key) || !s.Eat(':')) return false;
      int k = key == "name" ? 0 : key == "vertices" ? 1 : key == "normals" ? 2 : key == "uvs" ? 3 : key == "triangles" ? 4 : -1;
      if (k < 0 || seen[k]) return false;  // other keys, or a repeated one: the general reader
      seen[k] = true;
      bool ok = false;
      switch (k) {
        case 0: {
          std::string_view name;
          ok = s.String(name);
          out.name = std::string(name);
          out.hasName = true;
          break;
        }
        case 1: ok = Vectors<Vec3, 3>(s, out.data.positions); break;
        case 2: ok = Vectors<Vec3, 3>(s, out.data.normals); break;
        case 3: ok = Vectors<Vec2, 2>(s, out.data.uvs); break;
        case 4: ok = s.Array([&] {
            int v;
            if (!s.Integer(v)) return false;
            out.triangles.push_back(v);
            return true;
          });
          break;
      }
      if (!ok) return false;
    } while (s.Eat(','));
    if (!s.Eat('}')) return false;
  }
  // These record that the key was present, not that its array has items; "{}" succeeds with both
  // false.
  out.hasVertices = seen[1];
  out.hasTriangles = seen[4];
  return s.AtEnd();
}

}  // namespace engine
