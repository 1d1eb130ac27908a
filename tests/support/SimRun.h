#pragma once
// A headless run of the salon executable for end-to-end tests: the command
// line, the exit status and the event log it wrote.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace salon::test {

struct SimRun {
  int status = -1;
  std::vector<nlohmann::json> events;

  // Return the events of one kind, in order.
  std::vector<nlohmann::json> Of(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events)
      if (e["kind"] == kind) out.push_back(e);
    return out;
  }
  // Return the texts of the debug lines starting with `prefix`, without it.
  std::vector<std::string> Debug(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& e : Of("log"))
      if (e["level"] == "debug" && e["text"].get<std::string>().rfind(prefix, 0) == 0)
        out.push_back(e["text"].get<std::string>().substr(prefix.size()));
    return out;
  }
  // Return whether the run logged an error line.
  bool HasErrorLine() const {
    for (const auto& e : events)
      if (e["kind"] == "log" && e["level"] == "error") return true;
    return false;
  }
};

// Run `salon sim ARGS` with its settings store (prefs.json) and event log in `dir`.
inline SimRun RunSim(const std::filesystem::path& dir, const std::string& args) {
  const std::filesystem::path events = dir / "events.jsonl";
  const std::string cmd = std::string("'") + SALON_BINARY + "' sim --prefs '" + (dir / "prefs.json").string() +
                          "' --events '" + events.string() + "' " + args + " 2>/dev/null";
  SimRun r;
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(events);
  for (std::string line; std::getline(in, line);) r.events.push_back(nlohmann::json::parse(line));
  return r;
}

}  // namespace salon::test
