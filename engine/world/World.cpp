#include "engine/world/World.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"

namespace engine {

namespace {
// A scene load that failed: one error line, and an event a runner can count.
void LoadFailed(const std::string& text) {
  Log::Error(text);
  Events::Emit("sceneFailed", {{"error", text}});
}
}  // namespace

// ---- world ------------------------------------------------------------------

World::World(ProjectSettings settings, uint64_t seed)
    : Services(std::move(settings), seed), scene_(std::make_unique<Scene>("", -1)) {
  activeScene_ = scene_.get();
  scene_->GoLive();
}

World::~World() {
  if (scene_) scene_->DestroyAll();
  activeScene_ = nullptr;
  scene_.reset();
  ClearSystems();
}

// The world is the one kind of Services, so the running engine is the current world.
World& World::Current() { return static_cast<World&>(Services::Current()); }

bool World::Exists() { return Services::Exists(); }

void World::Frame(double dt) {
  // 1. Time. Kept in double so long runs stay exact at a fixed delta.
  double scaled = std::max(0.0, dt) * timeScale_;
  deltaTime_ = static_cast<float>(scaled);
  time_ += scaled;
  ++frameCount_;
  scene_->Tasks().SetClock(frameCount_, time_);

  // Services are called by index: game code they call (a button's bound call,
  // a trigger callback) may make a new service on first use, which appends.

  // 2. Input.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->SampleInput(*this);

  // 3. Physics: as many fixed steps as the accumulated time asks, capped.
  fixedAccumulator_ += scaled;
  const double h = settings_.fixedStep > 0 ? settings_.fixedStep : 0.02;
  int steps = 0;
  while (fixedAccumulator_ + 1e-9 >= h && steps < settings_.maxFixedStepsPerFrame) {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(*this, static_cast<float>(h));
    fixedAccumulator_ -= h;
    ++steps;
  }
  if (steps == settings_.maxFixedStepsPerFrame) fixedAccumulator_ = std::fmod(fixedAccumulator_, h);

  // 4. Interface events.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->InterfaceEvents(*this);

  // 5-7. Start, Update, delayed calls and tasks.
  scene_->RunStarts();
  scene_->RunUpdates();
  scene_->Tasks().RunFrame();

  // 8. Animation.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Animate(*this, deltaTime_);

  // 9. Destructions, then a pending scene load.
  scene_->ProcessDestroys();
  if (pending_ && (!pending_->prepare || pending_->prepare())) {
    Pending p = std::move(*pending_);
    pending_.reset();
    Replace(p.name, p.index);
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndFrame(*this);
}

void World::RegisterScene(const std::string& name, SceneBuilder builder) {
  for (auto& [n, b] : builders_)
    if (n == name) {
      b = std::move(builder);
      return;
    }
  builders_.emplace_back(name, std::move(builder));
}

void World::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(settings_.buildList.size())) {
    LoadFailed("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: it is not in the build list");
    return;
  }
  pending_ = MakePending(settings_.buildList[static_cast<size_t>(buildIndex)].name, buildIndex);
}

void World::LoadScene(const std::string& name) {
  int idx = settings_.SceneIndex(name);
  if (idx < 0 && !Registered(name)) {
    LoadFailed("Scene '" + name + "' couldn't be loaded: it is not in the build list");
    return;
  }
  pending_ = MakePending(name, idx);
}

bool World::Registered(const std::string& name) const {
  return std::any_of(builders_.begin(), builders_.end(), [&](const auto& b) { return b.first == name; });
}

World::Pending World::MakePending(std::string name, int index) {
  Pending p{std::move(name), index, {}};
  // A scene built in code (registered) has nothing to prepare.
  if (!Registered(p.name) && index >= 0 && preparer_) p.prepare = preparer_(settings_.buildList[static_cast<size_t>(index)]);
  return p;
}

bool World::LoadSceneNow(const std::string& name) {
  int idx = settings_.SceneIndex(name);
  return Replace(name, idx);
}

bool World::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(settings_.buildList.size())) {
    LoadFailed("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: it is not in the build list");
    return false;
  }
  return Replace(settings_.buildList[static_cast<size_t>(buildIndex)].name, buildIndex);
}

bool World::Replace(const std::string& name, int index) {
  SceneBuilder builder;
  for (auto& [n, b] : builders_)
    if (n == name) builder = b;
  if (!builder && index >= 0 && source_) builder = source_(settings_.buildList[static_cast<size_t>(index)]);
  if (!builder) {
    LoadFailed("Scene '" + name + "' couldn't be loaded: nothing builds it");
    return false;
  }
  return LoadSceneNow(name, index, builder);
}

bool World::LoadSceneNow(const std::string& name, int index, const SceneBuilder& builder) {
  // Build the new scene aside first: a scene that fails to build leaves the game as it was.
  auto next = std::make_unique<Scene>(name, index);
  try {
    builder(*next);
  } catch (const std::exception& e) {
    LoadFailed("Scene '" + name + "' couldn't be loaded: " + e.what());
    return false;
  }
  scene_->DestroyAll();
  scene_ = std::move(next);
  activeScene_ = scene_.get();
  scene_->Tasks().SetClock(frameCount_, time_);
  Events::Emit("scene", {{"name", name}, {"index", index}});
  scene_->GoLive();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->SceneReplaced(*this);
  return true;
}

// ---- free functions ----------------------------------------------------------

Object& CreateObject(std::string name, Object* parent) {
  return World::Current().ActiveScene().CreateObject(std::move(name), parent);
}

Object& Instantiate(const Object& original) { return World::Current().ActiveScene().Instantiate(original, nullptr); }

Object& Instantiate(const Object& original, Object& parent) {
  return World::Current().ActiveScene().Instantiate(original, &parent);
}

void Destroy(Object* o) {
  if (!o) return;
  if (Scene* s = o->GetScene()) s->Destroy(*o);
}

void Destroy(Component* c) {
  if (!c) return;
  if (Scene* s = c->GetObject().GetScene()) s->Destroy(*c);
}

Handle<Object> FindObject(std::string_view path) { return World::Current().ActiveScene().Find(path); }
Handle<Object> FindWithTag(std::string_view tag) { return World::Current().ActiveScene().FindWithTag(tag); }
void LoadScene(int buildIndex) { World::Current().LoadScene(buildIndex); }
void LoadScene(const std::string& name) { World::Current().LoadScene(name); }

}  // namespace engine
