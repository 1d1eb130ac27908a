#pragma once
// The record of one salon customer: a boy or a girl and their looks, drawn
// at random from the resource folders when the record is made. A plain
// object: it has no presence in the scene and never changes afterwards.

#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Object.h"

namespace engine {
class Material;
class Texture;
}  // namespace engine

namespace salon {

class Customer {
 public:
  enum class Gender : int { boy = 0, girl = 1 };

  // Resource folders and assets the record draws from.
  static constexpr const char* kHairMaterial = "HairMaterial";
  static constexpr const char* kAccessories = "Accessories";
  static constexpr const char* kBrush = "Brush";
  static constexpr const char* kHairBoy = "HairBoy";
  static constexpr const char* kHairGirl = "HairGirl";
  static constexpr const char* kHairGirlFinished = "HairGirlFinished";

  virtual ~Customer() = default;
  Customer(const Customer&) = delete;
  Customer& operator=(const Customer&) = delete;

  // Return the name of the drawn stage choice: 1 gives game1, 2 game2, any other index game3.
  virtual std::string GetGame(int index) const = 0;

  Gender gender() const { return gender_; }
  int goodCut() const { return goodCut_; }
  const engine::Handle<engine::Object>& _hairSide() const { return hairSide_; }
  const engine::Handle<engine::Object>& _hairTop() const { return hairTop_; }
  const engine::Handle<engine::Object>& previewHairTop() const { return previewHairTop_; }
  const engine::Handle<engine::Object>& accessory() const { return accessory_; }
  const engine::Handle<engine::Object>& brushHair() const { return brushHair_; }
  const std::shared_ptr<engine::Texture>& headText() const { return headText_; }
  const std::shared_ptr<engine::Texture>& bodyText() const { return bodyText_; }
  const std::shared_ptr<engine::Material>& hairMat() const { return hairMat_; }
  engine::Color hairColor() const { return hairColor_; }
  engine::Color previewHairColor() const { return previewHairColor_; }

 protected:
  Customer() = default;
  // Draw the looks shared by both kinds; pathBody and pathHead must be set.
  void Init();

  std::string pathBody;
  std::string pathHead;

  Gender gender_ = Gender::boy;
  int goodCut_ = 0;
  engine::Handle<engine::Object> hairSide_;
  engine::Handle<engine::Object> hairTop_;
  engine::Handle<engine::Object> previewHairTop_;
  engine::Handle<engine::Object> accessory_;
  engine::Handle<engine::Object> brushHair_;
  std::shared_ptr<engine::Texture> headText_;
  std::shared_ptr<engine::Texture> bodyText_;
  std::shared_ptr<engine::Material> hairMat_;
  engine::Color hairColor_;
  engine::Color previewHairColor_;
};

class Boy : public Customer {
 public:
  enum class MiniGame1 : int { bowl = 0, shaveTot = 1, shaveTopDown = 2 };
  enum class MiniGame2 : int { choose = 0 };
  enum class MiniGame3 : int { color = 0, symbol = 1 };

  Boy();
  std::string GetGame(int index) const override;

  MiniGame1 game1() const { return game1_; }
  MiniGame2 game2() const { return game2_; }
  MiniGame3 game3() const { return game3_; }

 private:
  MiniGame1 game1_ = MiniGame1::bowl;
  MiniGame2 game2_ = MiniGame2::choose;
  MiniGame3 game3_ = MiniGame3::color;
};

class Girl : public Customer {
 public:
  enum class MiniGame1 : int { clean = 0, brush = 1 };
  enum class MiniGame2 : int { turnSaw = 0, axe = 1, shaveFront = 2 };
  enum class MiniGame3 : int { color = 0, accessory = 1 };

  Girl();
  std::string GetGame(int index) const override;

 private:
  MiniGame1 game1 = MiniGame1::clean;
  MiniGame2 game2 = MiniGame2::turnSaw;
  MiniGame3 game3 = MiniGame3::color;
};

// Return the text of a gender, "boy" or "girl".
const char* GenderName(Customer::Gender g);

}  // namespace salon
