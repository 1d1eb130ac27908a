/*
 * Parses JSON text with simdjson and hands out small views of the result. Parse fills the
 * document's own storage through a parser kept per thread, and JsonAccess::Make turns a simdjson
 * element into a JsonValue holding the element's bytes and its type. The accessors copy those
 * bytes back into an element with From and ask simdjson; the iterators do the same and store their
 * advanced place with Of. Views therefore hold only while the document lives and is not parsed
 * again. ToGeneral is the way out: it builds an independent nlohmann tree.
 */
#include "engine/reflect/Json.h"

#include <algorithm>
#include <climits>
#include <type_traits>

#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace engine {

namespace dom = simdjson::dom;

namespace {

// The views are kept as their bytes: each is a place on the document's tape.
static_assert(std::is_trivially_copyable_v<dom::element> && sizeof(dom::element) == sizeof(detail::JsonPlace));
// For the iterators the equal size matters twice: the header's operator!= compares all the bytes
// of a place, so none may be left unused.
static_assert(std::is_trivially_copyable_v<dom::array::iterator> && sizeof(dom::array::iterator) == sizeof(detail::JsonPlace));
static_assert(std::is_trivially_copyable_v<dom::object::iterator> && sizeof(dom::object::iterator) == sizeof(detail::JsonPlace));

// Copies the bytes into a real T instead of casting the pointer, which keeps to the aliasing
// rules. T must be the type that Of stored. The place of an absent value is all zero bytes, with
// no document behind it.
template <class T>
T From(const detail::JsonPlace& p) {
  T t;
  std::memcpy(static_cast<void*>(&t), p.bytes, sizeof t);
  return t;
}

template <class T>
detail::JsonPlace Of(const T& t) {
  detail::JsonPlace p;
  std::memcpy(p.bytes, static_cast<const void*>(&t), sizeof t);
  return p;
}

// Nested deeper than content may be, so that the loaders name a too deep tree themselves.
constexpr size_t kMaxDepth = 4096;

// Per thread, so that threads can parse at the same time without sharing buffers.
dom::parser& Parser() {
  thread_local dom::parser parser;
  thread_local bool ready = [] {
    // Its buffers grow to the largest text read and are reused; the depth stays.
    return parser.allocate(64 * 1024, kMaxDepth) == simdjson::SUCCESS;
  }();
  (void)ready;
  return parser;
}

// Recurses once per level of nesting, which kMaxDepth bounds for parsed text.
nlohmann::json ToGeneral(dom::element e) {
  switch (e.type()) {
    case dom::element_type::ARRAY: {
      const dom::array in(e);
      nlohmann::json a = nlohmann::json::array();
      auto& out = a.get_ref<nlohmann::json::array_t&>();
      out.reserve(in.size());
      for (dom::element v : in) out.push_back(ToGeneral(v));
      return a;
    }
    case dom::element_type::OBJECT: {
      nlohmann::json o = nlohmann::json::object();
      auto& out = o.get_ref<nlohmann::json::object_t&>();
      // The last of a repeated key stays.
      for (dom::key_value_pair kv : dom::object(e)) out.insert_or_assign(std::string(kv.key), ToGeneral(kv.value));
      return o;
    }
    case dom::element_type::INT64: {
      // As the general parser has it: unsigned unless negative.
      const int64_t i = static_cast<int64_t>(e);
      // So 5 is stored as an unsigned number and -5 as a signed one.
      if (i >= 0) return static_cast<uint64_t>(i);
      return i;
    }
    case dom::element_type::UINT64: return static_cast<uint64_t>(e);
    case dom::element_type::DOUBLE: return static_cast<double>(e);
    case dom::element_type::STRING: return std::string(std::string_view(e));
    case dom::element_type::BOOL: return static_cast<bool>(e);
    case dom::element_type::NULL_VALUE: return nullptr;
  }
  return nullptr;
}

}  // namespace

namespace {
JsonValue::Type TypeOf(dom::element e) {
  using Type = JsonValue::Type;
  switch (e.type()) {
    case dom::element_type::ARRAY: return Type::Array;
    case dom::element_type::OBJECT: return Type::Object;
    case dom::element_type::INT64: return Type::Integer;
    // simdjson uses this type only for whole numbers above the int64 range, such as
    // 9223372036854775808; 5 is an INT64.
    case dom::element_type::UINT64: return Type::Unsigned;
    case dom::element_type::DOUBLE: return Type::Float;
    case dom::element_type::STRING: return Type::String;
    case dom::element_type::BOOL: return Type::Bool;
    case dom::element_type::NULL_VALUE: return Type::Null;
  }
  return Type::Null;
}
}  // namespace

// Makes the views of simdjson's elements.
struct JsonAccess {
  static JsonValue Make(dom::element e) {
    JsonValue v;
    v.place_ = Of(e);
    // Kept in the view so that the Is... tests need not go back to the document.
    v.type_ = static_cast<uint8_t>(TypeOf(e));
    return v;
  }
};

// value_unsafe does not look at the error, so here and in the getters below the caller must have
// tested the type first.
bool JsonValue::GetBool() const { return From<dom::element>(place_).get_bool().value_unsafe(); }

long long JsonValue::GetInt() const {
  dom::element e = From<dom::element>(place_);
  if (type_ == static_cast<uint8_t>(Type::Unsigned)) {
    uint64_t u = e.get_uint64().value_unsafe();
    // Capped instead of cast, since a cast would turn 9223372036854775808 into a negative number
    // that could pass a caller's range check.
    return u > static_cast<uint64_t>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(u);
  }
  return e.get_int64().value_unsafe();
}

// get_double converts integers as well, so 3 gives 3.0.
double JsonValue::GetDouble() const { return From<dom::element>(place_).get_double().value_unsafe(); }

std::string_view JsonValue::GetStringView() const { return From<dom::element>(place_).get_string().value_unsafe(); }

size_t JsonValue::Size() const {
  dom::element e = From<dom::element>(place_);
  if (IsArray()) return dom::array(e).size();
  if (IsObject()) return dom::object(e).size();
  return 0;
}

size_t JsonValue::KeyCount() const {
  const size_t n = Size();
  // Size counts repeated keys, so {"a":1,"a":2} has size 2 but one key. With fewer than two
  // members nothing can repeat, and the sorted list is not built.
  return IsObject() && n > 1 ? SortedMembers().size() : n;
}

JsonValue JsonValue::operator[](size_t i) const {
  if (!IsArray()) return {};
  // at() walks from the start, so a loop over indexes costs quadratic time; use Items() for that.
  // An index past the end gives no value.
  if (auto r = From<dom::element>(place_).at(i); !r.error()) return JsonAccess::Make(r.value_unsafe());
  return {};
}

int JsonValue::ReadNumbers(double* out, int max) const {
  if (!IsArray()) return -1;
  int n = 0;
  for (dom::element x : dom::array(From<dom::element>(place_))) {
    double d;
    // The count is tested before storing, so `out` never gets more than `max` numbers: with max 3,
    // a fourth element gives -1. An empty array gives 0.
    if (n == max || x.get_double().get(d)) return -1;
    out[n++] = d;
  }
  return n;
}

JsonValue JsonValue::Find(std::string_view key) const {
  JsonValue v;
  if (!IsObject()) return v;
  // No early exit: a later repeat must replace an earlier match, as in SortedMembers and
  // ToGeneral.
  for (dom::key_value_pair kv : dom::object(From<dom::element>(place_)))
    if (kv.key == key) v = JsonAccess::Make(kv.value);
  return v;
}

JsonValue JsonValue::ElementIter::operator*() const {
  return JsonAccess::Make(*From<dom::array::iterator>(place_));
}

JsonValue::ElementIter& JsonValue::ElementIter::operator++() {
  auto it = From<dom::array::iterator>(place_);
  ++it;
  place_ = Of(it);
  return *this;
}

JsonValue::Elements JsonValue::Items() const {
  // Both ends of the empty result have equal bytes, so a loop over it runs zero times. Members()
  // does the same for a value that is not an object.
  if (!IsArray()) return {};
  dom::array a(From<dom::element>(place_));
  Elements r;
  r.b.place_ = Of(a.begin());
  r.e.place_ = Of(a.end());
  return r;
}

JsonValue::Member JsonValue::MemberIter::operator*() const {
  auto it = From<dom::object::iterator>(place_);
  Member m;
  m.key = it.key();
  m.value = JsonAccess::Make(it.value());
  return m;
}

JsonValue::MemberIter& JsonValue::MemberIter::operator++() {
  auto it = From<dom::object::iterator>(place_);
  ++it;
  place_ = Of(it);
  return *this;
}

JsonValue::MemberRange JsonValue::Members() const {
  if (!IsObject()) return {};
  dom::object o(From<dom::element>(place_));
  MemberRange r;
  r.b.place_ = Of(o.begin());
  r.e.place_ = Of(o.end());
  return r;
}

void JsonValue::SortedMembers(std::vector<Member>& out) const {
  out.clear();
  if (!IsObject()) return;
  for (dom::key_value_pair kv : dom::object(From<dom::element>(place_))) {
    const Member m{kv.key, JsonAccess::Make(kv.value)};
    // Insertion sort (objects have a few members), stable: of a repeated
    // key, the last stays last, and only it is kept below.
    out.push_back(m);
    // The strict comparison stops a key behind its equals. Keys b=1, a=2, b=3 become a=2, b=1,
    // b=3, and the pass below drops b=1.
    for (size_t i = out.size() - 1; i > 0 && m.key < out[i - 1].key; --i) std::swap(out[i], out[i - 1]);
  }
  size_t n = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    if (i + 1 < out.size() && out[i + 1].key == out[i].key) continue;
    // n never passes i, so this overwrites no entry that is still to be read.
    out[n++] = out[i];
  }
  out.resize(n);
}

nlohmann::json JsonValue::ToNlohmann() const { return ToGeneral(From<dom::element>(place_)); }

// These are defined here because the header only declares dom::document, and unique_ptr needs the
// full type to delete it. A move hands over the same heap document, so views into it stay valid
// with the new owner; the moved-from object has no document to parse into.
JsonDocument::JsonDocument() : doc_(std::make_unique<dom::document>()) {}
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

bool JsonDocument::Parse(std::string_view text, std::string* error) {
  // Reset first, so that a failed parse leaves no value rather than a view into overwritten
  // storage.
  root_ = JsonValue();
  dom::element root;
  if (auto err = Parser().parse_into_document(*doc_, text.data(), text.size()).get(root)) {
    if (error)
      *error = err == simdjson::DEPTH_ERROR
                   ? "at most " + std::to_string(kMaxDepth) + " levels of nested arrays and objects"
                   : std::string(simdjson::error_message(err));
    return false;
  }
  root_ = JsonAccess::Make(root);
  return true;
}

JsonDocument JsonDocument::From(const nlohmann::json& j) {
  JsonDocument d;
  // Parse's result is not passed on: a tree it refuses, such as one nested beyond kMaxDepth, shows
  // as a Root() with no value.
  d.Parse(j.dump());
  return d;
}

}  // namespace engine
