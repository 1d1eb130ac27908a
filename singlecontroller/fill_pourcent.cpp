#include "singlecontroller/fill_pourcent.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/runtime/Error.h"
#include "engine/runtime/Log.h"

namespace salon {

namespace {

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// Element `i` of a widget array; a short array is an engine error naming the
// field, never a read past the end.
template <class W>
W& At(std::vector<engine::Handle<W>>& widgets, int i, const char* field) {
  if (i < 0 || i >= static_cast<int>(widgets.size()))
    throw engine::Error(std::string("fill_pourcent.") + field + " has no element " + std::to_string(i) + " (it holds " +
                        std::to_string(widgets.size()) + ")");
  return *widgets[static_cast<size_t>(i)];
}

}  // namespace

void fill_pourcent::Declare(engine::Describe<fill_pourcent>& d) {
  d.Name("fill_pourcent")
      .Field("score1", &fill_pourcent::score1)
      .Field("score2", &fill_pourcent::score2)
      .Field("score3", &fill_pourcent::score3)
      .Field("pourcentage", &fill_pourcent::pourcentage)
      .Field("remplissage", &fill_pourcent::remplissage)
      .Method("StartFill1", &fill_pourcent::StartFill1)
      .Method("StartFill2", &fill_pourcent::StartFill2)
      .Method("StartFill3", &fill_pourcent::StartFill3)
      .Method("Restart", &fill_pourcent::Restart);
}

void fill_pourcent::CountEtape1(engine::Handle<engine::Object> hairCote) {
  // Fewer strands left on the head is a cleaner shave.
  const int n = hairCote->ChildCount();
  if (n < 10) score1 = 100;
  else if (n < 50) score1 = 80;
  else if (n < 100) score1 = 70;
  else if (n < 200) score1 = 60;
  else if (n < 300) score1 = 50;
  else score1 = 0;
  engine::Log::Debug("cheveux restant : " + std::to_string(n));
}

void fill_pourcent::CountEtape2(bool goodChose, int reussite) {
  // The timing result is 0, 1 or 2; anything else is held to that range so
  // the percentage stays within 0..100 and its bar ends where its text says.
  const int timing = std::clamp(reussite, 0, 2);
  score2 = (goodChose ? 50 : 0) + 25 * timing;
  engine::Log::Debug(std::string("bonne coupe : ") + TrueFalse(goodChose));
  engine::Log::Debug("réussie : " + std::to_string(reussite));
}

void fill_pourcent::CountEtape3(bool goodChose) {
  score3 = goodChose ? 100 : 0;
  engine::Log::Debug(std::string("good color : ") + TrueFalse(goodChose));
}

void fill_pourcent::StartFill1() { StartTask(Fill1()); }
void fill_pourcent::StartFill2() { StartTask(Fill2()); }
void fill_pourcent::StartFill3() { StartTask(Fill3()); }

engine::Task fill_pourcent::Fill1() { return Fill(1); }
engine::Task fill_pourcent::Fill2() { return Fill(2); }
engine::Task fill_pourcent::Fill3() { return Fill(3); }

void fill_pourcent::Restart() {
  for (size_t i = 0; i < remplissage.size(); ++i) At(remplissage, static_cast<int>(i), "remplissage").SetFillAmount(0);
  for (size_t i = 0; i < pourcentage.size(); ++i) At(pourcentage, static_cast<int>(i), "pourcentage").text = "0%";
}

int fill_pourcent::Score(int bar) const { return bar == 1 ? score1 : bar == 2 ? score2 : score3; }

engine::Task fill_pourcent::Fill(int bar) {
  // The score is read at every step, so a change while counting moves the end.
  for (int j = 0; j <= Score(bar); ++j) {
    engine::Image& image = At(remplissage, bar - 1, "remplissage");
    image.SetFillAmount(static_cast<float>(j) / 100.0f);
    // The text shows what the bar shows: its (clamped) fill read back.
    const long percent = std::lround(image.FillAmount() * 100.0f);
    At(pourcentage, bar - 1, "pourcentage").text = std::to_string(percent) + "%";
    co_await engine::WaitSeconds(kStepSeconds);
  }
}

bool fill_pourcent::ShowsFinalScores() const {
  for (int bar = 1; bar <= 3; ++bar) {
    const size_t i = static_cast<size_t>(bar - 1);
    if (i >= pourcentage.size() || !pourcentage[i] || pourcentage[i]->text != std::to_string(Score(bar)) + "%")
      return false;
  }
  return true;
}

}  // namespace salon
