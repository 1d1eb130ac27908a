#include "visit/UI_Manager.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "visit/Manager.h"

namespace salon {

namespace {
// Place an interface element by its local position. Our layout reads the
// anchored position, so the element's anchors must sit at its parent's pivot
// (centre-anchored in the content) for the two to agree.
void SetUiLocalPosition(engine::Object& o, engine::Vec3 p) {
  o.SetLocalPosition(p);
  if (auto rt = o.GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition3D(p);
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
  btnAcceptDecline->SetActive(true);
}

void UI_Manager::AnswerButton(bool isYes) {
  Manager::Instance()->ReturnButton(isYes);
  bullePreview->SetActive(false);
  btnAcceptDecline->SetActive(false);
}

void UI_Manager::ChangeTitlePanelTransition(const std::vector<std::string>& titles) {
  engine::Object& list = transitionPanel->GetChild(1);
  for (size_t i = 0; i < titles.size(); ++i) {
    auto text = list.FindChild(kTextObjectif + std::to_string(i + 1))->GetComponent<engine::Text>();
    text->text = titles[i];
  }
}

void UI_Manager::OpenTransitionPanel(const std::string& param1) {
  transitionPanel->SetActive(true);
  auto anim = transitionPanel->GetComponent<engine::Animator>();
  anim->SetTrigger(kChangeGame);
  if (!param1.empty()) anim->SetTrigger(param1);
}

void UI_Manager::CloseTransitionPanel() {
  transitionPanel->SetActive(false);
  auto anim = transitionPanel->GetComponent<engine::Animator>();
  anim->ResetTrigger(kChangeGame);
  for (const char* t : kChecked) anim->ResetTrigger(t);
  int n = countCloseTransition;
  countCloseTransition = n + 1;
  Manager::Instance()->GetObject().SendMessage(kCloseMessages[n < 3 ? n : 3]);
}

void UI_Manager::MiniBulle() {
  animBulle->SetEnabled(false);
  engine::Object& bubble = *bullePreview;
  engine::Object& frame = bubble.GetChild(2);
  frame.GetComponent<engine::Image>()->color = engine::Color(1, 1, 1, 0.7f);
  frame.SetLocalScale({0.5f, 0.5f, 0.5f});
  bubble.GetChild(0).SetActive(false);
  bubble.GetChild(1).SetActive(false);
  SetUiLocalPosition(frame, {-362.5f, 665, 0});
  engine::Object& inner = frame.GetChild(0);
  inner.SetLocalScale({1.3f, 1.3f, 0});
  SetUiLocalPosition(inner, {267, -50, 0});
  bubble.SetActive(true);
}

engine::Handle<engine::Object> UI_Manager::ShaveTopDown(bool state) {
  progressBarShaving->SetActive(state);
  return progressBarShaving;
}

void UI_Manager::SelectHairCut(bool state, int child, bool /*stateChild: has no effect*/) {
  selectHairCut->SetActive(state);
  if (child < 0) return;
  for (int i = 0; i < 3; ++i)
    if (i + 1 != child) selectHairCut->GetChild(i).SetActive(false);
}

engine::Handle<engine::Object> UI_Manager::Coloring(bool state) {
  coloring->SetActive(state);
  return coloring;
}

}  // namespace salon
