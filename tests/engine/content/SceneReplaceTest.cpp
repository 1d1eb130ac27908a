// Content scenes by build index and by name replace the running scene at the
// end of the frame: the old scene's behaviours get their callbacks, its tasks
// and delayed calls are dropped, and the new scene goes live.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/behaviour/Behaviour.h"
#include "engine/runtime/Log.h"
#include "tests/support/ContentTree.h"

using namespace engine;
using salon::test::ContentTree;
using salon::test::MakeContentWorld;

namespace {

std::vector<std::string> gTrace;

// Records its callbacks, runs a task that ticks each frame, and can ask for a scene.
class SceneProbe : public Behaviour {
 public:
  std::string loadOnUpdate;  // a scene name to ask for in its first Update
  static void Declare(Describe<SceneProbe>& d) {
    d.Name("SceneProbe").Field("loadOnUpdate", &SceneProbe::loadOnUpdate).Method("Ring", &SceneProbe::Ring);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override {
    Note("Start");
    StartTask(Tick());
    Invoke("Ring", 0.05f);
  }
  void Update() override {
    if (!loadOnUpdate.empty()) {
      LoadScene(loadOnUpdate);
      loadOnUpdate.clear();
      Note("asked");
    }
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Ring() { Note("Ring"); }

 private:
  void Note(const std::string& what) { gTrace.push_back(GetObject().Name() + "." + what); }
  Task Tick() {
    for (;;) {
      co_await NextFrame();
      Note("tick");
    }
  }
};

class SceneReplace : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTypes<SceneProbe>();
    gTrace.clear();
    dir_.Write("project.json", R"({"scenes": [{"name": "Lobby", "file": "Scenes/Lobby.scene.json"},
                                              {"name": "Salon", "file": "Scenes/Salon.scene.json"}]})");
    dir_.Write("Scenes/Lobby.scene.json", R"({"objects": [{"name": "Door", "components": [{"type": "SceneProbe"}]}]})");
    dir_.Write("Scenes/Salon.scene.json", R"({"objects": [{"name": "Chair", "components": [{"type": "SceneProbe"}]}]})");
    world_ = MakeContentWorld(dir_.Root());
    listener_ = Events::AddListener([this](const nlohmann::json& e) {
      if (e["kind"] == "scene") scenes_.push_back(e["name"].get<std::string>() + "#" + std::to_string(e["index"].get<int>()));
    });
  }
  void TearDown() override { Events::RemoveListener(listener_); }
  int Count(const std::string& entry) const { return static_cast<int>(std::count(gTrace.begin(), gTrace.end(), entry)); }

  ContentTree dir_;
  std::unique_ptr<World> world_;
  int listener_ = 0;
  std::vector<std::string> scenes_;
};

TEST_F(SceneReplace, ByIndexAtTheEndOfTheFrameWithCallbacksAndDroppedTasks) {
  ASSERT_TRUE(world_->LoadSceneNow(0));
  EXPECT_EQ(gTrace, (std::vector<std::string>{"Door.Awake", "Door.OnEnable"}));
  world_->Frame(0.02);  // Start: task and delayed call begin
  world_->Frame(0.02);  // tick
  EXPECT_EQ(Count("Door.tick"), 1);

  gTrace.clear();
  LoadScene(1);
  EXPECT_EQ(world_->ActiveScene().Name(), "Lobby");  // nothing happens before the end of the frame
  world_->Frame(0.02);
  EXPECT_EQ(world_->ActiveScene().Name(), "Salon");
  EXPECT_EQ(world_->ActiveScene().BuildIndex(), 1);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"Door.tick", "Door.OnDisable", "Door.OnDestroy", "Chair.Awake", "Chair.OnEnable"}));

  gTrace.clear();
  for (int i = 0; i < 5; ++i) world_->Frame(0.02);  // well past the Lobby's delayed call
  EXPECT_EQ(Count("Door.tick"), 0);
  EXPECT_EQ(Count("Door.Ring"), 0);
  EXPECT_EQ(Count("Chair.Start"), 1);
  EXPECT_EQ(Count("Chair.Ring"), 1);
  EXPECT_EQ(scenes_, (std::vector<std::string>{"Lobby#0", "Salon#1"}));
}

TEST_F(SceneReplace, ByNameFromGameCodeAndTheSameSceneAgain) {
  dir_.Write("Scenes/Lobby.scene.json",
             R"({"objects": [{"name": "Door", "components": [{"type": "SceneProbe", "fields": {"loadOnUpdate": "Salon"}}]},
                             {"name": "Bell", "components": [{"type": "SceneProbe"}]}]})");
  ASSERT_TRUE(world_->LoadSceneNow("Lobby"));
  gTrace.clear();
  world_->Frame(0.02);
  // The rest of the frame ran before the replacement.
  EXPECT_EQ(Count("Door.asked"), 1);
  EXPECT_EQ(Count("Bell.Start"), 1);
  EXPECT_EQ(world_->ActiveScene().Name(), "Salon");
  EXPECT_EQ(Count("Bell.OnDestroy"), 1);

  // Loading the running scene again makes it anew.
  Handle<Object> before = world_->ActiveScene().Find("Chair");
  LoadScene("Salon");
  world_->Frame(0.02);
  EXPECT_EQ(world_->ActiveScene().Name(), "Salon");
  EXPECT_FALSE(before);  // the old chair is gone
  EXPECT_TRUE(world_->ActiveScene().Find("Chair"));
  EXPECT_EQ(Count("Chair.OnDestroy"), 1);
  EXPECT_EQ(Count("Chair.Awake"), 2);
  EXPECT_EQ(scenes_, (std::vector<std::string>{"Lobby#0", "Salon#1", "Salon#1"}));
}

TEST_F(SceneReplace, ASceneLoadedAgainIsBuiltFromTheTextReadTheFirstTime) {
  // Scene files are cached for the run like every other asset: the salon is
  // loaded again for each visit without being read and parsed again.
  ASSERT_TRUE(world_->LoadSceneNow("Salon"));
  dir_.Write("Scenes/Salon.scene.json", R"({"objects": [{"name": "Sofa"}]})");
  LoadScene("Salon");
  world_->Frame(0.02);
  EXPECT_TRUE(world_->ActiveScene().Find("Chair"));
  EXPECT_FALSE(world_->ActiveScene().Find("Sofa"));
}

TEST_F(SceneReplace, UnknownScenesAreAnErrorLineAndNothingChanges) {
  ASSERT_TRUE(world_->LoadSceneNow(0));
  LogCapture log;
  LoadScene(7);
  LoadScene("Nowhere");
  world_->Frame(0.02);
  EXPECT_EQ(world_->ActiveScene().Name(), "Lobby");
  EXPECT_EQ(log.ErrorCount(), 2);
}

}  // namespace
