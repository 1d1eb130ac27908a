#pragma once
// The end menu's three score bars of the single-controller salon: one whole
// percentage per stage (shaving, top cut, colouring), set from each stage's
// raw outcome, and a bar with its percentage text that counts up to it.

#include <vector>

#include "engine/behaviour/Behaviour.h"
#include "engine/runtime/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace salon {

class fill_pourcent : public engine::Behaviour {
 public:
  // Seconds between two steps of a count-up (one frame per step below 125 fps).
  static constexpr float kStepSeconds = 0.008f;

  int score1 = 0;  // shaving, percent
  int score2 = 0;  // top cut, percent
  int score3 = 0;  // colouring, percent
  // The percentage texts, element 0 for stage 1; at least three.
  std::vector<engine::Handle<engine::Text>> pourcentage;
  // The bars (filled images), same order; at least three.
  std::vector<engine::Handle<engine::Image>> remplissage;

  static void Declare(engine::Describe<fill_pourcent>& d);

  // Set score1 from the number of side-hair strands left under `hairCote`; one debug line.
  void CountEtape1(engine::Handle<engine::Object> hairCote);
  // Set score2 from the cut choice and the timing result (0 miss, 1 good, 2 perfect); two debug lines.
  void CountEtape2(bool goodChose, int reussite);
  // Set score3 from the colour choice; one debug line.
  void CountEtape3(bool goodChose);

  // Start the count-up of bar 1, 2 or 3 and return at once.
  void StartFill1();
  void StartFill2();
  void StartFill3();
  // Empty every bar and set every text to "0%"; the scores stay.
  void Restart();
  // Every bar's text shows its final percentage: the count-ups are over.
  bool ShowsFinalScores() const;

  // Return the count-up task of bar 1, 2 or 3 (not started).
  engine::Task Fill1();
  engine::Task Fill2();
  engine::Task Fill3();

 private:
  engine::Task Fill(int bar);
  int Score(int bar) const;
};

}  // namespace salon
