/*
 * Hands the visit's component types to the engine in one call; a new component must join this list
 * before content can name it, so register before loading such content.
 */
#include "visit/VisitTypes.h"

#include "visit/CamManager.h"
#include "visit/CameraOrbitPreview.h"
#include "visit/FirstVisitHand.h"
#include "visit/LoadScene.h"
#include "visit/Manager.h"
#include "visit/RewardCounter.h"
#include "visit/StageHint.h"
#include "visit/UI_Manager.h"
#include "visit/UnlockAt.h"
#include "visit/VisitEnd.h"
#include "visit/VisitRewards.h"

namespace salon {

void RegisterVisitTypes() {
  engine::RegisterTypes<Manager, UI_Manager, CamManager, CameraOrbitPreview, LoadScene, Transition, VisitEnd, StageHint,
                       FirstVisitHand, RewardCounter, VisitRewards, UnlockAt>();
}

}  // namespace salon
