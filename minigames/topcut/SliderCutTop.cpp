/*
 * Moves an arrow to and fro along a bar and grades where it stands when it is stopped. Awake
 * measures the bar and its zones and draws the random positions, Update moves the arrow between
 * min and target, and StopArrow freezes it, shows the word and passes the grade on. Grading
 * compares anchored x positions, so arrow and good zone must share one origin and scale.
 */
#include "minigames/topcut/SliderCutTop.h"

#include <utility>

#include "core/SoundCues.h"
#include "engine/audio/Audio.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "minigames/topcut/ChooseGoodTopCut.h"

namespace salon {

namespace {
engine::RectTransform& RectOf(const engine::Component& c) { return *c.GetObject().GetComponent<engine::RectTransform>(); }
}  // namespace

void SliderCutTop::Declare(engine::Describe<SliderCutTop>& d) {
  d.Name("SliderCutTop")
      .Field("velocity", &SliderCutTop::velocity)
      .Field("goodPart", &SliderCutTop::goodPart)
      .Field("isPlaying", &SliderCutTop::isPlaying)
      .Field("colors", &SliderCutTop::colors)
      .Field("stopReceiver", &SliderCutTop::stopReceiver)
      .Method("StopArrow", &SliderCutTop::StopArrow);
}

void SliderCutTop::Awake() {
  background = engine::Handle<engine::Object>(GetObject().GetChild(0));
  arrow = background->FindChild(kArrow)->GetComponent<engine::Image>();
  width = background->GetComponent<engine::RectTransform>()->rect().width;

  engine::RectTransform& arrowRect = RectOf(*arrow);
  const float startX = engine::Random::Range(0.0f, width);
  arrowRect.SetAnchoredPosition({startX, arrowRect.AnchoredPosition().y});

  widthGood = RectOf(*goodPart).rect().width;
  widthPerfect = goodPart->GetObject().GetChild(0).GetComponent<engine::RectTransform>()->rect().width;
  // The left edge is drawn so that the whole zone fits on the bar.
  RectOf(*goodPart).SetAnchoredPosition({engine::Random::Range(0.0f, width - widthGood), 0});

  // The first sweep goes on from the random start towards the right end.
  target = width;
  // This makes the first Update put the arrow where it already stands: start 100 on a bar of 400
  // gives 0.25, and 0.25 of 400 is 100.
  time = arrowRect.AnchoredPosition().x / width;
}

void SliderCutTop::Update() {
  if (!isPlaying) return;
  engine::RectTransform& arrowRect = RectOf(*arrow);
  arrowRect.SetAnchoredPosition({min + (target - min) * engine::math::Clamp01(time), arrowRect.AnchoredPosition().y});
  // Velocity counts sweeps per second: at 2, one sweep takes half a second.
  time += velocity * engine::Time::DeltaTime();
  if (time > 1) {
    // Swapping the ends turns the arrow round; progress then restarts from the end just reached.
    std::swap(min, target);
    time = 0;
  }
}

int SliderCutTop::Grade(float a, float g) const {
  // The perfect range is measured from the good zone's left edge: with a zone
  // three perfect-widths wide, its middle third.
  if (g + widthPerfect < a && a < g + 2 * widthPerfect) return 2;
  if (g < a && a < g + widthGood) return 1;
  return 0;
}

void SliderCutTop::StopArrow() {
  isPlaying = false;
  const int grade = Grade(RectOf(*arrow).AnchoredPosition().x, RectOf(*goodPart).AnchoredPosition().x);
  // At the tap: inside the good zone is a hit, outside it a miss.
  engine::Audio::Play(grade > 0 ? cue::kHit : cue::kMiss);
  static constexpr const char* kWords[3] = {kMiss, kGood, kPerfect};
  auto word = GetObject().GetChild(1).GetComponent<engine::Text>();
  word->text = kWords[grade];
  // Colours run opposite to the words: perfect takes entry 0, a miss entry 2.
  word->color = colors[static_cast<size_t>(2 - grade)];
  // When both receivers are set, the stage gets the grade.
  if (topCutRef || !stopReceiver) topCutRef->ChangeHair(grade, true);
  else stopReceiver->SendMessage(kSliderStopped, grade);
}

}  // namespace salon
