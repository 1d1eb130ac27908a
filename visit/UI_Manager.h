#pragma once
// The interface controller: shows and hides the salon's panels (preview
// bubble and answer buttons, transition panel, progress bar, cut and colour
// choices, slingshot gauge, end menu), passes the player's answer on and,
// each time the transition panel closes, sends the visit controller the
// message that starts the next step of the visit.

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "visit/MonoSingleton.h"

namespace salon {

class UI_Manager : public MonoSingleton<UI_Manager> {
 public:
  // Names shared with the interface content.
  static constexpr const char* kBulle = "Bulle";
  static constexpr const char* kAcceptCustomer = "AcceptCustomer";
  static constexpr const char* kTransition = "Transition";
  static constexpr const char* kProgressBar = "Progress bar";
  static constexpr const char* kJaugeLancePierre = "Jauge LancePierre";
  static constexpr const char* kMenuFin = "Menu Fin";
  static constexpr const char* kSelectHairCut = "SelectHairCut";
  static constexpr const char* kSelectHairColor = "SelectHairColor";
  static constexpr const char* kPreviewBulle = "PreviewBulle";
  static constexpr const char* kChangeGame = "ChangeGame";
  static constexpr const char* kChecked[3] = {"Checked1", "Checked2", "Checked3"};
  static constexpr const char* kTextObjectif = "Text_objectif";
  static constexpr const char* kOpenMenu = "OpenMenu";
  // The end menu's rows: stage i at child i + 2 of its child 0.
  static constexpr int kFirstMenuRow = 2;
  static constexpr double kFillSeconds = 0.45;
  // The messages sent to the visit controller, by how often the panel was closed before.
  static constexpr const char* kCloseMessages[4] = {"Transition1Closed", "Transition2Closed", "Transition3Closed",
                                                    "Ending"};

  float speedJaugeLancePierre = 0.5f;
  float speedEffectiveJauge = 0;
  float minimum = 0;
  float maximum = 1;
  engine::Handle<engine::Object> bullePreview;
  engine::Handle<engine::Animator> animBulle;
  engine::Handle<engine::Object> btnAcceptDecline;
  engine::Handle<engine::Object> transitionPanel;
  engine::Handle<engine::Object> progressBarShaving;
  int countCloseTransition = 0;
  bool activateLancePierre = false;
  engine::Handle<engine::Object> jaugeLancePierreTot;
  engine::Handle<engine::Slider> jaugeLancePierre;
  engine::Handle<engine::Text> textLancePierre;
  engine::Handle<engine::Object> menuFin;
  engine::Handle<engine::Object> selectHairCut;
  engine::Handle<engine::Object> coloring;

  static void Declare(engine::Describe<UI_Manager>& d);
  void Start() override;
  // Sweep the slingshot gauge while it is active.
  void Update() override;

  // Play the bubble's preview and show the answer buttons.
  void NewCustomer();
  // Hand the answer to the visit controller, then hide the bubble and the buttons.
  void AnswerButton(bool isYes);
  // Write the stage titles into the transition panel.
  void ChangeTitlePanelTransition(const std::vector<std::string>& titles);
  // Show the transition panel; an empty param1 sets no second trigger.
  void OpenTransitionPanel(const std::string& param1 = "");
  // Hide the transition panel and send the next message of the visit.
  void CloseTransitionPanel();
  // Show the bubble again in its small form.
  void MiniBulle();
  // Show or hide the shaving progress bar; return it.
  engine::Handle<engine::Object> ShaveTopDown(bool state);
  // Show or hide the top-cut choice panel, keeping only choice `child` (from 1) when child >= 0.
  void SelectHairCut(bool state, int child, bool stateChild);
  // Show or hide the colour choice panel; return it.
  engine::Handle<engine::Object> Coloring(bool state);
  // Start (activate), hide (finish) or, with both off, bounce the slingshot gauge; return its value.
  float LancePierre(bool activate, bool finish);
  // Stop the gauge and show its verdict text in `color`.
  void ShowTextLancePierre(engine::Color color, const std::string& text);
  // Open the end menu with the stage titles and fill one bar per stage result (0 to 10).
  void MenuFin(const std::vector<float>& score, const std::vector<std::string>& titles);

 private:
  engine::Handle<engine::Object> Child(const char* name) const;
  // The end menu's row of stage i (looked up again each time, as the fill wants).
  engine::Object& MenuRow(size_t i) const;
  // Fill the end menu's bars one after the other.
  engine::Task FillEndMenu(std::vector<float> score);
};

}  // namespace salon
