/*
 * Registers the stage and its slider together, so one call covers both types.
 */
#include "minigames/topcut/TopCutTypes.h"

#include "minigames/topcut/ChooseGoodTopCut.h"
#include "minigames/topcut/SliderCutTop.h"

namespace salon {

void RegisterTopCutTypes() { engine::RegisterTypes<ChooseGoodTopCut, SliderCutTop>(); }

}  // namespace salon
