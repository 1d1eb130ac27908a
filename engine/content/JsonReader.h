#pragma once
// A fast reader of well-formed JSON text into the JSON document type content
// is checked on. It reads the text in place (no per-character stream, numbers
// converted straight from the text) and gives exactly the document the
// general parser gives: the same value types (unsigned for a plain whole
// number, signed for a negative one, floating point for the rest), the last
// of repeated keys kept. It accepts only what it is sure of; anything else
// (malformed text, a byte-order mark, a number it cannot hold exactly, very
// deep nesting) is left to the general parser, which gives the error.

#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Read `text` into `out` and return true, or return false (then `out` is unspecified).
bool ReadJsonFast(std::string_view text, nlohmann::json& out);

}  // namespace engine
