/*
 * Probe writes its lifecycle callbacks as "label:Callback" to one list shared by the whole
 * process, so a test can compare their order across several objects. Its bound methods leave that
 * list alone: they change counters on the instance or throw. The list outlives worlds and tests,
 * so a test comparing it whole must clear it first.
 */
#pragma once
// Small probe behaviours for engine tests: they record their callbacks.

#include <string>
#include <vector>

#include "engine/behaviour/Behaviour.h"
#include "engine/world/World.h"

namespace salon::test {

// Shared journal of callbacks, "name:Callback" entries in call order.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

class Probe : public engine::Behaviour {
 public:
  std::string label = "probe";
  int updates = 0;
  int starts = 0;
  int pings = 0;
  int lastValue = 0;
  engine::Handle<engine::Object> target;
  engine::Handle<Probe> peer;

  static void Declare(engine::Describe<Probe>& d) {
    d.Name("TestProbe")
        .Field("label", &Probe::label)
        .Field("target", &Probe::target)
        .Field("peer", &Probe::peer)
        .Method("Ping", &Probe::Ping)
        .Method("Set", &Probe::Set)
        .Method("Fail", &Probe::Fail);
  }

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override {
    ++starts;
    Note("Start");
  }
  void Update() override {
    // Three frames give updates 3 but one "Update" entry, which keeps long runs from flooding the
    // journal.
    if (updates++ == 0) Note("Update");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  void Ping() { ++pings; }
  void Set(int v) { lastValue = v; }
  void Fail() { throw engine::Error("probe failure"); }

  // The label is read at the moment of the call, so entries made before a test sets it begin with
  // "probe:".
  void Note(const std::string& what) { Journal().push_back(label + ":" + what); }
};

// A behaviour without Update, for the per-frame list.
class Quiet : public engine::Behaviour {
 public:
  int pings = 0;
  static void Declare(engine::Describe<Quiet>& d) { d.Name("TestQuiet").Method("Ping", &Quiet::Ping); }
  void Ping() { ++pings; }
};

}  // namespace salon::test
