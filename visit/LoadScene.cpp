/*
 * Switches scenes, either as soon as a component starts or when a control calls one by name.
 */
#include "visit/LoadScene.h"

#include "engine/world/World.h"

namespace salon {

void LoadScene::Declare(engine::Describe<LoadScene>& d) { d.Name("LoadScene"); }

void LoadScene::Start() { engine::LoadScene(kSalonBuildIndex); }

void Transition::Declare(engine::Describe<Transition>& d) {
  d.Name("Transition").Method("LoadScene", &Transition::LoadScene).Method("LoadSalon", &Transition::LoadSalon);
}

void Transition::LoadScene() { engine::LoadScene(std::string(kDemoScene)); }

// The namespace is needed: inside Transition, a plain LoadScene names the method above.
void Transition::LoadSalon() { engine::LoadScene(salon::LoadScene::kSalonBuildIndex); }

}  // namespace salon
