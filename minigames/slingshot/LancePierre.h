#pragma once
// The slingshot, the last stage of a girl's visit: the slingshot rises with
// the customer's accessory in its pouch while the interface gauge sweeps; one
// tap reads the gauge, picks the anchor point on the head (right, near or
// wrong), shows the verdict and shoots: the accessory flies there, shrinking
// to its normal size and turning into place, and the stage reports 10, 5 or 0.

#include <string>
#include <vector>

#include "engine/behaviour/Behaviour.h"
#include "engine/math/Math.h"

namespace salon {

class LancePierre : public engine::Behaviour {
 public:
  static constexpr const char* kExtend = "extend";
  static constexpr const char* kShoot = "shoot";
  static constexpr const char* kAccessories = "Accessories";
  static constexpr const char* kBrushedHair = "Brush(Clone)";
  static constexpr int kPouchChild = 0;
  static constexpr float kStartScale = 2.5f;
  static constexpr float kTurnPerUnit = 200;
  static constexpr float kLanded = 1e-4f;

  engine::Handle<engine::Object> lancePierre;
  float speedAccessory = 1;
  engine::Handle<engine::Object> target;
  bool isStart = false;
  std::vector<engine::Handle<engine::Object>> posAccessories;
  engine::Handle<engine::Object> _accessory;
  engine::Vec3 initScaleAccessory{1, 1, 1};
  engine::Handle<engine::Object> _headRepository;
  float success = 0;
  bool end = false;

  static void Declare(engine::Describe<LancePierre>& d);
  // Raise the slingshot into view; aiming starts when it is up.
  void OnEnable() override;
  // Shoot on the first tap while aiming; fly the accessory; keep it in the pouch meanwhile.
  void Update() override;

  // Take the anchor points and the accessory, and load it into the pouch (called back by the visit controller).
  void GetPosAccessories(const std::vector<engine::Handle<engine::Object>>& posAccess,
                         engine::Handle<engine::Object> accessory, engine::Handle<engine::Object> headRepository);

 private:
  // Start the gauge and the slingshot's pull.
  void StartGame();
  // Read the gauge, show the verdict and send the accessory to its anchor point.
  void Shoot();
  // The accessory has landed: sink the slingshot and end the stage a second later.
  void EndGame();
  // Report the result and hide the gauge (delayed call).
  void CallTransition();
};

}  // namespace salon
