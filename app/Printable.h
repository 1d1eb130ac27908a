#pragma once
// Names from the command line or from content, made safe to echo in an error
// message: control characters escaped, and cut at a readable length.

#include <cstdio>
#include <string>

namespace salon::app {

// Return `s` with control characters written as \n, \t or \xHH, cut after `max` characters with "...".
inline std::string Printable(const std::string& s, size_t max = 120) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (out.size() >= max) {
      out += "...";
      break;
    }
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace salon::app
