// The reward loop played whole: the salon's totals in the settings store and
// the counter over visits in a row, what the levels unlock, and the totals
// across runs on one store file.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "app/Session.h"
#include "customers/Customer.h"
#include "customers/Unlocks.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Log.h"
#include "tests/support/ContentTree.h"
#include "tests/support/SimRun.h"
#include "visit/Manager.h"
#include "visit/RewardCounter.h"

namespace {

using salon::app::Session;
using salon::app::SessionOptions;

// One simulated frame at 60 a second. The in-process tests step the session by hand, so their loop
// bounds count frames: 180 * 60 is 180 simulated seconds for each visit.
constexpr double kDt = 1.0 / 60;

// Opens an undrawn, autoplaying session at a fixed seed, with its store in memory and filled from
// `prefs`. A failed opening returns null, so callers assert the result before stepping it.
std::unique_ptr<Session> Open(int visits, std::map<std::string, int> prefs) {
  SessionOptions o;
  o.seed = 3;
  o.autoplay = true;
  o.visits = visits;
  o.prefsInMemory = true;
  o.drawn = false;
  o.startPrefs = std::move(prefs);
  std::string error;
  auto session = Session::Open(o, error);
  // EXPECT, since ASSERT's bare return does not compile in a function that returns a value.
  EXPECT_TRUE(session) << error;
  return session;
}

// Collects the reward events of a run.
struct Rewards {
  // The listener holds `this`, so the object has to stay where it was built until its destructor
  // removes the listener.
  Rewards() {
    id = engine::Events::AddListener([this](const nlohmann::json& e) {
      if (e.value("kind", "") == "reward") events.push_back(e);
    });
  }
  ~Rewards() { engine::Events::RemoveListener(id); }
  // Each collected event must hold `field` as a number: the lookup is on a const object and cannot
  // add a missing key.
  int Sum(const char* field) const {
    int s = 0;
    for (const auto& e : events) s += e[field].get<int>();
    return s;
  }
  std::vector<nlohmann::json> events;
  int id = 0;
};

// False for a missing object as well as for an inactive one. The top-level test expects true for
// the plant and poster paths, which shows that the names used for the false checks exist.
bool Active(engine::World& w, const std::string& path) {
  auto o = w.ActiveScene().Find(path);
  return o && o->ActiveInHierarchy();
}

TEST(RewardLoop, ThreeVisitsInARowAddUpInTheStoreAndInTheCounter) {
  // Declared before the session, so it listens from the opening on and is still there while the
  // session is destroyed.
  Rewards rewards;
  engine::LogCapture log;
  auto session = Open(3, {});
  ASSERT_TRUE(session);
  for (int f = 0; f < 3 * 180 * 60 && !session->BotDone(); ++f) session->Frame(kDt);
  ASSERT_TRUE(session->BotDone());
  // 120 frames are 2 simulated seconds. Without them coins could still be in flight when the
  // counter is checked below.
  for (int f = 0; f < 120; ++f) session->Frame(kDt);  // the last tip's coins land

  ASSERT_EQ(rewards.events.size(), 3u);
  const int coins = rewards.Sum("tip"), stars = rewards.Sum("stars");
  // The store began empty, so its totals must equal the sums over this run's events alone.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("coins"), coins);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("stars"), stars);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("served"), 3);
  auto table = salon::Unlocks::InScene();
  ASSERT_TRUE(table);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("level"), table->LevelFor(stars));
  EXPECT_EQ(rewards.events.back()["totals"]["coins"], coins);

  auto counter = salon::RewardCounter::InScene();
  ASSERT_TRUE(counter);
  EXPECT_FALSE(counter->Flying());
  EXPECT_EQ(counter->coinsText->text, std::to_string(coins));
  EXPECT_EQ(counter->starsText->text, std::to_string(stars));
  EXPECT_EQ(counter->servedText->text, "3 served");
  EXPECT_EQ(counter->levelText->text, "Lv " + std::to_string(table->LevelFor(stars)));
  EXPECT_EQ(log.ErrorCount(), 0);
}

// The accessories a girl's record can draw in the running salon.
std::set<std::string> AccessoriesDrawn() {
  std::set<std::string> names;
  // The draw is random, so it is repeated until a missing name means it cannot come up: with six
  // equally likely names, one would stay unseen with a chance of about (5/6)^300.
  for (int i = 0; i < 300; ++i) names.insert(salon::Girl().accessory()->Name());
  return names;
}

TEST(RewardLoop, AnUnlockShowsInTheVisitAfterItsLevelIsReachedAndNeverBefore) {
  // Nine stars in the store: the first visit's stars take the salon to level 2 (from 10 stars).
  auto session = Open(2, {{"stars", 9}});
  ASSERT_TRUE(session);
  engine::World& w = session->World();
  // Kept only to tell the two visits apart by address. It is never followed later, as that manager
  // may be gone by the second visit.
  const salon::Manager* first = nullptr;
  bool sawPlantInFirst = false, checkedSecond = false;
  size_t firstPalette = 0;
  for (int f = 0; f < 2 * 180 * 60 && !session->BotDone(); ++f) {
    session->Frame(kDt);
    auto manager = w.ActiveScene().FindObjectOfType<salon::Manager>();
    if (!manager || !manager->customer()) continue;
    if (!first) {
      first = manager.Get();
      // The palette's size at the first sight of a customer is the baseline for the second visit's
      // check.
      firstPalette = manager->haircolor.size();
    }
    if (manager.Get() == first) {
      // Looked at on every frame with this manager, so a plant that appears late in the visit,
      // once the stars have passed 10, is caught too.
      sawPlantInFirst = sawPlantInFirst || Active(w, "UnlockedDecor/UnlockedPlant");
    } else if (!checkedSecond) {
      checkedSecond = true;
      EXPECT_EQ(engine::PlayerPrefs::GetInt("level"), 2);
      EXPECT_TRUE(Active(w, "UnlockedDecor/UnlockedPlant"));
      EXPECT_FALSE(Active(w, "UnlockedDecor/UnlockedPoster"));  // level 3's
      EXPECT_EQ(manager->haircolor.size(), firstPalette + 1);  // the level's hair colour joined the palette
    }
  }
  EXPECT_FALSE(sawPlantInFirst);
  // Without this, a run that never reached a second visit would skip the checks in the loop and
  // still pass.
  EXPECT_TRUE(checkedSecond);
  // Level 2 unlocks no accessory: the draw is the folder's alone.
  for (const std::string& name : AccessoriesDrawn()) EXPECT_TRUE(name == "Bow" || name == "Flower" || name == "Crown") << name;
}

TEST(RewardLoop, AtTheTopLevelEveryUnlockShows) {
  auto session = Open(1, {{"stars", 60}, {"level", 5}});
  ASSERT_TRUE(session);
  engine::World& w = session->World();
  // Waits at most 600 frames, 10 simulated seconds, for a customer.
  for (int f = 0; f < 600; ++f) {
    session->Frame(kDt);
    auto manager = w.ActiveScene().FindObjectOfType<salon::Manager>();
    if (manager && manager->customer()) break;
  }
  for (const char* piece : {"UnlockedDecor/UnlockedPlant", "UnlockedDecor/UnlockedPoster", "UnlockedDecor/UnlockedLamp"})
    EXPECT_TRUE(Active(w, piece)) << piece;
  // The chairs wear the new colour.
  auto seat = w.ActiveScene().Find("ChairStand/MovingChair/ChairModel/Seat");
  ASSERT_TRUE(seat);
  EXPECT_EQ(seat->GetComponent<engine::Renderer>()->GetSharedMaterial()->Name(), "UpholsteryMint");
  const std::set<std::string> drawn = AccessoriesDrawn();
  for (const char* name : {"Bow", "Flower", "Crown", "BlueBow", "CoralFlower", "SilverCrown"})
    EXPECT_TRUE(drawn.count(name)) << name << " never drawn";
}

TEST(RewardLoop, TenVisitsOnAStoreFileAddUpTheirTipsAndTheNextRunGoesOnFromThere) {
  salon::test::TempDir dir;
  // Both runs use the same directory, so the second starts from the prefs.json the first leaves.
  const salon::test::SimRun first = salon::test::RunSim(dir.Root(), "--autoplay --visits 10 --seed 7");
  ASSERT_EQ(first.status, 0);
  const auto rewards = first.Of("reward");
  ASSERT_EQ(rewards.size(), 10u);
  int tips = 0;
  for (const auto& r : rewards) tips += r["tip"].get<int>();
  nlohmann::json store = nlohmann::json::parse(std::ifstream(dir.Root() / "prefs.json"));
  EXPECT_EQ(store["coins"], tips);
  EXPECT_EQ(store["served"], 10);
  EXPECT_EQ(rewards.back()["totals"]["coins"], tips);

  // The end menu's look lists the stars and the tip as texts.
  const auto screens = first.Of("screen");
  ASSERT_FALSE(screens.empty());
  std::set<std::string> texts;
  for (const auto& t : screens.back()["texts"]) texts.insert(t["text"].get<std::string>());
  // The stars of the last visit alone, not the total; one star gives "1 star", three give "3
  // stars".
  const int stars = rewards.back()["stars"];
  EXPECT_TRUE(texts.count(std::to_string(stars) + (stars == 1 ? " star" : " stars")));
  EXPECT_TRUE(texts.count("+" + std::to_string(rewards.back()["tip"].get<int>()) + " coins"));

  const salon::test::SimRun second = salon::test::RunSim(dir.Root(), "--autoplay --visits 2 --seed 8");
  ASSERT_EQ(second.status, 0);
  const auto more = second.Of("reward");
  ASSERT_EQ(more.size(), 2u);
  EXPECT_EQ(more[0]["totals"]["served"], 11);
  EXPECT_EQ(more[0]["totals"]["coins"], tips + more[0]["tip"].get<int>());
  // `store` was parsed before the second run, so it still holds the totals after ten visits.
  EXPECT_EQ(more[0]["totals"]["stars"], store["stars"].get<int>() + more[0]["stars"].get<int>());
}

TEST(RewardLoop, ADeclinedCustomerEarnsNothing) {
  salon::test::TempDir dir;
  const salon::test::SimRun run = salon::test::RunSim(dir.Root(), "--autoplay --decline --seconds 20");
  ASSERT_EQ(run.status, 0);
  EXPECT_TRUE(run.Of("reward").empty());
  nlohmann::json store = nlohmann::json::parse(std::ifstream(dir.Root() / "prefs.json"));
  // The directory was new, so an absent key means the total was never written, not even as zero.
  EXPECT_FALSE(store.contains("coins"));
  EXPECT_FALSE(store.contains("served"));
}

}  // namespace
