#include "visit/LoadScene.h"

#include "engine/world/World.h"

namespace salon {

void LoadScene::Declare(engine::Describe<LoadScene>& d) { d.Name("LoadScene"); }

void LoadScene::Start() { engine::LoadScene(kSalonBuildIndex); }

void Transition::Declare(engine::Describe<Transition>& d) { d.Name("Transition").Method("LoadScene", &Transition::LoadScene); }

void Transition::LoadScene() { engine::LoadScene(std::string(kDemoScene)); }

}  // namespace salon
