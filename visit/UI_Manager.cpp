/*
 * Drives the visit's panels: the preview bubble with its answer buttons, the transition panel, the
 * stage gauges and pickers, and the end menu. Start looks the panels up by name and keeps their
 * handles, which the other methods use, so it has to run first. Control goes back to the Manager
 * at two points: AnswerButton passes on the player's answer, and each CloseTransitionPanel sends
 * the message picked by a running count of closes. Update moves the slingshot gauge while its flag
 * is set, and MenuFin leaves the filling of the result bars to a task that runs over many frames.
 */
#include "visit/UI_Manager.h"

#include <cmath>

#include "core/SoundCues.h"
#include "core/TransChange.h"
#include "engine/audio/Audio.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Image.h"
#include "visit/Manager.h"
#include "visit/VisitRewards.h"

namespace salon {

namespace {
// Show or hide a panel; a panel that appears pops.
void ShowPanel(engine::Object& panel, bool show) {
  // The state is read before SetActive changes it, so showing a panel that is already active makes
  // no second sound.
  if (show && !panel.ActiveSelf()) engine::Audio::Play(cue::kPop);
  panel.SetActive(show);
}
// Return the mean of the stage results (0 for none).
float MeanScore(const std::vector<float>& score) {
  float sum = 0;
  for (float s : score) sum += s;
  return score.empty() ? 0 : sum / static_cast<float>(score.size());
}
// Write a percentage with no decimals, rounded to a whole number, and "%".
// The value is worked out in float, as the fill is: 7.35 x 10 is 73.5 in
// float (74%) where double would give 73.4999... (73%).
std::string Percent(float v) {
  long long r = std::llround(v);
  return std::to_string(r == 0 ? 0 : r) + "%";
}
}  // namespace

void UI_Manager::Declare(engine::Describe<UI_Manager>& d) {
  d.Name("UI_Manager")
      .Field("speedJaugeLancePierre", &UI_Manager::speedJaugeLancePierre)
      .Field("minimum", &UI_Manager::minimum)
      .Field("maximum", &UI_Manager::maximum)
      .Method("NewCustomer", &UI_Manager::NewCustomer)
      .Method("AnswerButton", &UI_Manager::AnswerButton)
      .Method("OpenTransitionPanel", &UI_Manager::OpenTransitionPanel)
      .Method("CloseTransitionPanel", &UI_Manager::CloseTransitionPanel)
      .Method("MiniBulle", &UI_Manager::MiniBulle);
}

engine::Handle<engine::Object> UI_Manager::Child(const char* name) const { return GetObject().FindChild(name); }

void UI_Manager::Start() {
  bullePreview = Child(kBulle);
  btnAcceptDecline = Child(kAcceptCustomer);
  transitionPanel = Child(kTransition);
  progressBarShaving = Child(kProgressBar);
  jaugeLancePierreTot = Child(kJaugeLancePierre);
  menuFin = Child(kMenuFin);
  selectHairCut = Child(kSelectHairCut);
  coloring = Child(kSelectHairColor);
  animBulle = bullePreview->GetComponent<engine::Animator>();
  jaugeLancePierre = jaugeLancePierreTot->GetChild(0).GetComponentInChildren<engine::Slider>(true);
  textLancePierre = jaugeLancePierreTot->GetChild(1).GetComponent<engine::Text>();
}

void UI_Manager::NewCustomer() {
  animBulle->Play(kPreviewBulle);
  ShowPanel(*btnAcceptDecline, true);
}

// The answer reaches the Manager first; the bubble and the buttons are then hidden for a yes and a
// no alike.
void UI_Manager::AnswerButton(bool isYes) {
  Manager::Instance()->ReturnButton(isYes);
  bullePreview->SetActive(false);
  btnAcceptDecline->SetActive(false);
}

void UI_Manager::ChangeTitlePanelTransition(const std::vector<std::string>& titles) {
  engine::Object& list = transitionPanel->GetChild(1);
  for (size_t i = 0; i < titles.size(); ++i) {
    // The objects are numbered from 1, so titles[0] goes to the one whose name ends in 1.
    auto text = list.FindChild(kTextObjectif + std::to_string(i + 1))->GetComponent<engine::Text>();
    text->text = titles[i];
  }
}

// `param1` names one more trigger to set on the same animator; an empty string sets kChangeGame
// alone.
void UI_Manager::OpenTransitionPanel(const std::string& param1) {
  ShowPanel(*transitionPanel, true);
  auto anim = transitionPanel->GetComponent<engine::Animator>();
  anim->SetTrigger(kChangeGame);
  if (!param1.empty()) anim->SetTrigger(param1);
}

void UI_Manager::CloseTransitionPanel() {
  transitionPanel->SetActive(false);
  auto anim = transitionPanel->GetComponent<engine::Animator>();
  // The triggers are cleared at each close, so one still pending can't carry over into the next
  // opening.
  anim->ResetTrigger(kChangeGame);
  for (const char* t : kChecked) anim->ResetTrigger(t);
  int n = countCloseTransition;
  // Counted before the message goes out, so a handler that closes the panel again would already
  // get the next stage's message. Closes 1 to 3 pick entries 0 to 2; the fourth and any later one
  // pick entry 3.
  countCloseTransition = n + 1;
  Manager::Instance()->GetObject().SendMessage(kCloseMessages[n < 3 ? n : 3]);
}

// Turns the preview bubble into a small, partly transparent reminder: children 0 and 1 are hidden
// and the frame is halved and moved. The animator is disabled first so that it doesn't write over
// these values, and the bubble is activated last because AnswerButton hid it.
void UI_Manager::MiniBulle() {
  animBulle->SetEnabled(false);
  engine::Object& bubble = *bullePreview;
  engine::Object& frame = bubble.GetChild(2);
  frame.GetComponent<engine::Image>()->color = engine::Color(1, 1, 1, 0.7f);
  frame.SetLocalScale({0.5f, 0.5f, 0.5f});
  bubble.GetChild(0).SetActive(false);
  bubble.GetChild(1).SetActive(false);
  frame.SetLocalPosition({-362.5f, 665, 0});
  engine::Object& inner = frame.GetChild(0);
  inner.SetLocalScale({1.3f, 1.3f, 0});
  inner.SetLocalPosition({267, -50, 0});
  bubble.SetActive(true);
}

engine::Handle<engine::Object> UI_Manager::ShaveTopDown(bool state) {
  progressBarShaving->SetActive(state);
  return progressBarShaving;
}

// `child` counts from 1: 2 hides the entries at index 0 and 2, 0 hides all three, and a negative
// value leaves the entries alone. Entries are only ever hidden here, not shown again.
void UI_Manager::SelectHairCut(bool state, int child, bool /*stateChild: has no effect*/) {
  ShowPanel(*selectHairCut, state);
  if (child < 0) return;
  for (int i = 0; i < 3; ++i)
    if (i + 1 != child) selectHairCut->GetChild(i).SetActive(false);
}

engine::Handle<engine::Object> UI_Manager::Coloring(bool state) {
  ShowPanel(*coloring, state);
  return coloring;
}

}  // namespace salon

namespace salon {

// Sweeps the gauge back and forth. From 0 to 10, a position of 0.25 shows 2.5; past 1 the ends are
// swapped and the next sweep runs from 10 to 0. A speed of 2 makes a sweep last half a second.
// After an odd number of sweeps `minimum` therefore holds the end value, so don't rely on it being
// the smaller one.
void UI_Manager::Update() {
  if (!activateLancePierre) return;
  // The value shown is the one before this frame's advance; the swap restarts
  // the next sweep exactly at the end value.
  jaugeLancePierre->SetValue(minimum + (maximum - minimum) * engine::math::Clamp01(speedEffectiveJauge));
  speedEffectiveJauge += speedJaugeLancePierre * engine::Time::DeltaTime();
  if (speedEffectiveJauge > 1) {
    speedEffectiveJauge = 0;
    std::swap(minimum, maximum);
  }
}

// One call with three uses: `activate` starts the sweep and shows the gauge, whatever `finish`
// says; `finish` alone hides it; neither makes the slider bounce once. Each returns the slider's
// current value. Hiding leaves the sweep flag as it is; ShowTextLancePierre clears it.
float UI_Manager::LancePierre(bool activate, bool finish) {
  if (activate) {
    activateLancePierre = true;
    ShowPanel(*jaugeLancePierreTot, true);
  } else if (finish) {
    jaugeLancePierreTot->SetActive(false);
  } else {
    StartTask(TransChange::Rebond(engine::Handle<engine::Object>(jaugeLancePierre->GetObject()), {1.2f, 1.2f, 1.2f}, 1,
                                  0.2f, {}));
  }
  return jaugeLancePierre->Value();
}

void UI_Manager::ShowTextLancePierre(engine::Color color, const std::string& text) {
  // With the flag cleared Update returns early, so the gauge stays at the value it last showed
  // while the text is up.
  activateLancePierre = false;
  textLancePierre->text = text;
  textLancePierre->color = color;
  textLancePierre->GetObject().SetActive(true);
}

// Result rows follow the first kFirstMenuRow children of the menu's child 0. Within a row, child 0
// is the bar image, child 1 holds the percentage text and child 2 is the title.
engine::Object& UI_Manager::MenuRow(size_t i) const {
  return menuFin->GetChild(0).GetChild(static_cast<int>(i) + kFirstMenuRow);
}

void UI_Manager::MenuFin(const std::vector<float>& score, const std::vector<std::string>& titles) {
  menuFin->SetActive(true);
  engine::Audio::Play(MeanScore(score) >= cue::kSuccessFrom ? cue::kSuccess : cue::kFail);
  menuFin->GetComponent<engine::Animator>()->Play(kOpenMenu);
  for (size_t i = 0; i < titles.size(); ++i) MenuRow(i).GetChild(2).GetComponent<engine::Text>()->text = titles[i];
  // The visit counts in the salon's totals now; its stars and tip show once the bars are filled.
  if (auto rewards = menuFin->GetComponentInChildren<VisitRewards>(true)) rewards->Award(score);
  StartTask(FillEndMenu(score));
}

// Fills the rows one after another, after a first wait of the same length as one fill. Halfway
// through its time, a score of 8 shows a bar of 0.4 and 40%. The scores are taken by value because
// the task outlives the MenuFin call that starts it, and with it the caller's vector.
engine::Task UI_Manager::FillEndMenu(std::vector<float> score) {
  co_await engine::WaitSeconds(static_cast<float>(kFillSeconds));
  for (size_t i = 0; i < score.size(); ++i) {
    // Elapsed time adds up in float; the comparison with 0.45 is made in double.
    float timeAdd = 0;
    const float seconds = static_cast<float>(kFillSeconds);
    while (static_cast<double>(timeAdd) < kFillSeconds) {
      // The elapsed time is added before it is used: the last growing frame may
      // pass the final value a little; the next frame sets it exactly.
      timeAdd += engine::Time::DeltaTime();
      engine::Object& row = MenuRow(i);
      row.GetChild(0).GetComponent<engine::Image>()->SetFillAmount(score[i] / 10.0f * timeAdd / seconds);
      row.GetChild(1).GetChild(0).GetComponent<engine::Text>()->text = Percent(score[i] * 10.0f * timeAdd / seconds);
      co_await engine::NextFrame();
    }
    // Sets the final value whatever the frame rate was: with frames of 0.1 s, a score of 9 reaches
    // 100% at 0.5 s and is put back to 90% here.
    engine::Object& row = MenuRow(i);
    row.GetChild(0).GetComponent<engine::Image>()->SetFillAmount(score[i] / 10.0f);
    row.GetChild(1).GetChild(0).GetComponent<engine::Text>()->text = Percent(score[i] * 10.0f);
    co_await engine::NextFrame();
  }
  if (auto rewards = menuFin->GetComponentInChildren<VisitRewards>(true)) rewards->Present();
}

}  // namespace salon
