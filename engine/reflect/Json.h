#pragma once
// The parsed JSON that content is read from: a document parsed once by
// simdjson, and read-only views of its values that field loaders walk.
//
// A JsonValue is a small view (no copy of the value); it stays valid while
// its JsonDocument lives. Objects are read in two orders: Members() as the
// text has them, SortedMembers() by key, byte-wise, with only the last of a
// repeated key; content applies values and names problems in key order, so
// that a file means the same whatever order its writer put the keys in.
//
// simdjson itself stays inside Json.cpp: its header is large, and this one
// is included wherever a field type is declared.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace simdjson::dom {
class document;
}

namespace engine {

namespace detail {
// The bytes of one simdjson view (an element or an iterator: a place on the document's tape).
struct JsonPlace {
  alignas(void*) unsigned char bytes[sizeof(void*) + sizeof(size_t)] = {};
};
}  // namespace detail

class JsonValue {
 public:
  enum class Type : uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

  // No value: what Find returns for a missing key.
  JsonValue() = default;
  // Return whether this is a value (Find found the key).
  explicit operator bool() const { return type_ != kNone; }

  // The type (Null for no value).
  Type GetType() const { return type_ == kNone ? Type::Null : static_cast<Type>(type_); }
  bool IsNull() const { return GetType() == Type::Null; }
  bool IsBool() const { return GetType() == Type::Bool; }
  // A whole number written without a fraction or exponent (signed or not).
  bool IsInteger() const {
    Type t = GetType();
    return t == Type::Integer || t == Type::Unsigned;
  }
  bool IsNumber() const {
    Type t = GetType();
    return t == Type::Integer || t == Type::Unsigned || t == Type::Float;
  }
  bool IsString() const { return GetType() == Type::String; }
  bool IsArray() const { return GetType() == Type::Array; }
  bool IsObject() const { return GetType() == Type::Object; }

  // The value as that kind (only when it is one).
  bool GetBool() const;
  // An integer; a whole number above the largest long long gives that largest one.
  long long GetInt() const;
  // Any number.
  double GetDouble() const;
  std::string_view GetStringView() const;
  std::string GetString() const { return std::string(GetStringView()); }

  // The number of elements of an array or members of an object (0 for other values).
  size_t Size() const;
  // The number of different keys of an object (a repeated key counts once).
  size_t KeyCount() const;
  // The element at `i` of an array (the elements before it are stepped over).
  JsonValue operator[](size_t i) const;
  // Read an array of at most `max` numbers into `out`; return how many, or
  // -1 when this is not such an array (then `out` is unspecified).
  int ReadNumbers(double* out, int max) const;
  // The member `key` of an object (the last one, if the key is repeated), or no value.
  JsonValue Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return static_cast<bool>(Find(key)); }

  // The elements of an array, in order.
  class ElementIter {
   public:
    JsonValue operator*() const;
    ElementIter& operator++();
    bool operator!=(const ElementIter& o) const {
      return std::memcmp(place_.bytes, o.place_.bytes, sizeof place_.bytes) != 0;
    }

   private:
    friend class JsonValue;
    detail::JsonPlace place_;
  };
  struct Elements {
    ElementIter b, e;
    ElementIter begin() const { return b; }
    ElementIter end() const { return e; }
  };
  // Only for an array.
  Elements Items() const;

  // The members of an object, in the text's order (repeated keys as they come).
  struct Member;
  class MemberIter {
   public:
    Member operator*() const;
    MemberIter& operator++();
    bool operator!=(const MemberIter& o) const {
      return std::memcmp(place_.bytes, o.place_.bytes, sizeof place_.bytes) != 0;
    }

   private:
    friend class JsonValue;
    detail::JsonPlace place_;
  };
  struct MemberRange {
    MemberIter b, e;
    MemberIter begin() const { return b; }
    MemberIter end() const { return e; }
  };
  // Only for an object.
  MemberRange Members() const;
  // The members of an object by key (byte-wise), the last of a repeated key only; `out` is replaced.
  void SortedMembers(std::vector<Member>& out) const;
  std::vector<Member> SortedMembers() const;

  // The value as the general JSON type (for values handed to code that edits or writes JSON).
  nlohmann::json ToNlohmann() const;

 private:
  friend class JsonDocument;
  friend struct JsonAccess;
  static constexpr uint8_t kNone = 0xff;
  detail::JsonPlace place_;
  uint8_t type_ = kNone;  // a Type, read from the document once
};

struct JsonValue::Member {
  std::string_view key;
  JsonValue value;
};

inline std::vector<JsonValue::Member> JsonValue::SortedMembers() const {
  std::vector<Member> out;
  SortedMembers(out);
  return out;
}

// Find the byte-wise first key of the object `obj` for which `known(key)` is
// false (the key a reader in key order meets first); return whether there is one.
template <class Known>
bool FirstUnknownKey(JsonValue obj, Known&& known, std::string_view& key) {
  bool found = false;
  for (JsonValue::Member m : obj.Members())
    if (!known(m.key) && (!found || m.key < key)) {
      key = m.key;
      found = true;
    }
  return found;
}

// One parsed JSON text; its values are views into it.
class JsonDocument {
 public:
  JsonDocument();
  ~JsonDocument();
  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;

  // Parse `text`; on malformed text return false with the parser's reason in `error`.
  bool Parse(std::string_view text, std::string* error = nullptr);
  // The document of the general JSON type's value (its text parsed again).
  static JsonDocument From(const nlohmann::json& j);
  // The top value (no value before a successful Parse).
  JsonValue Root() const { return root_; }

 private:
  std::unique_ptr<simdjson::dom::document> doc_;
  JsonValue root_;
};

}  // namespace engine
