#pragma once
// Names from the command line or from content, made safe to echo in an error
// message: control characters escaped, and cut at a readable length.

#include <cctype>
#include <cstdio>
#include <cstring>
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

// Return `s` as one shell word: as it is when it is plainly safe, else in single quotes.
inline std::string ShellQuote(const std::string& s) {
  bool plain = !s.empty();
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-_./=:,+@%", c))) plain = false;
  if (plain) return s;
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Return a command line as one printable line of shell words.
inline std::string CommandLine(int argc, char** argv) {
  std::string out;
  for (int i = 0; i < argc; ++i) out += (i ? " " : "") + ShellQuote(argv[i]);
  return Printable(out, 1000);
}

}  // namespace salon::app
