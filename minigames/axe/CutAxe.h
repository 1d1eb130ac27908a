#pragma once
// The axe cut on the plank, the second stage of a girl's visit. Four long
// strands of six segments lie across a plank, a marker on each showing where
// the wanted cut ends. The axe sweeps over the current strand; a tap stops it,
// it lifts and falls on the segment below, the plank bounces and the part of
// the strand beyond the hit segment is carried away with the axe. A strand
// cut at its marker earns 2.5; after the fourth the stage reports the sum.

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/behaviour/Behaviour.h"
#include "engine/math/Math.h"

namespace salon {

class Axe;

class CutAxe : public engine::Behaviour {
 public:
  static constexpr int kStrands = 4;
  static constexpr int kSegments = 6;
  // Marker children are named this followed by the strand number.
  static constexpr const char* kLinePrefix = "Line";
  // How far a marker moves along its parent's z per line value.
  static constexpr float kLineStep = 0.0843f;
  static constexpr float kPerStrand = 2.5f;
  // The axe's effect child, shown from the first landing on.
  static constexpr int kEffectChild = 2;
  // The sweep: start, bounds of the axe's local x, speed.
  static constexpr float kStartX = -6;
  static constexpr float kStartY = 12.7f;
  static constexpr float kStartZ = -22.74f;
  static constexpr float kSweepMinX = -9.7f;
  static constexpr float kSweepMaxX = -5;
  static constexpr float kSweepSpeed = 2;
  // Each new strand's start lies this much further along z.
  static constexpr float kNextStrandZ = 1.3f;
  // The plank's cut mark of each strand, named this followed by the strand number: shown at the
  // cut point when the axe strikes, its child kHitChild (cut at the marker) or kMissChild active.
  static constexpr const char* kVerdictPrefix = "Verdict";
  static constexpr int kHitChild = 0;
  static constexpr int kMissChild = 1;

  engine::Handle<engine::Object> axe;
  engine::Handle<engine::Object> longHairTemplate;
  engine::Handle<engine::Object> plancheTemplate;
  engine::Handle<engine::Object> piedTemplate;
  std::vector<std::vector<engine::Handle<engine::Object>>> hairArray =
      std::vector<std::vector<engine::Handle<engine::Object>>>(kStrands);
  engine::Handle<Axe> axeRef;
  bool canMove = false;
  bool toRight = false;
  int index = 0;
  engine::Handle<engine::Object> instLongHair;
  engine::Handle<engine::Object> instPlanche;
  engine::Handle<engine::Object> instPied;
  std::vector<int> tabLines = std::vector<int>(kStrands, 0);
  float success = 0;

  static void Declare(engine::Describe<CutAxe>& d);
  // Pop the backdrop in and take hold of the axe.
  void OnEnable() override;
  // Sweep the axe; a tap stops it and arms the cut.
  void Update() override;

  // Lay the long hair, plank and stand under the head node, coloured, with the markers of the wanted cut.
  void SetHair(engine::Handle<engine::Object> repository, engine::Color color, std::shared_ptr<engine::Material> mat,
               engine::Handle<engine::Object> previewCut);
  // Bring the axe to its start and let it sweep.
  void EnableMove();
  // Lift the axe and drop it on `hair` (called by the axe's trigger volume).
  void CutWithAxe(engine::Vec3 size, engine::Vec3 pos, engine::Handle<engine::Object> hair);

 private:
  // Show the long hair (delayed call).
  void ShowHair();
  // Chop at once: the sound, and the strand's cut mark at `at`, a hit or a miss.
  void ShowVerdict(engine::Handle<engine::Object> hair, engine::Vec3 at);
  // Return the position (0 to 5) of `hair` in the current strand, or -1.
  int SegmentOf(const engine::Handle<engine::Object>& hair) const;
  // The axe has landed on `hair`: bounce the plank, then cut.
  void Landed(engine::Handle<engine::Object> hair);
  // Score the strand and carry the cut part away with the axe.
  void MoveHair(engine::Handle<engine::Object> hair);
  // Bring the axe back for the next strand, or end the stage.
  void ReturnAxe(engine::Handle<engine::Object> toDestroy);
  void EndMiniGame();
};

}  // namespace salon
