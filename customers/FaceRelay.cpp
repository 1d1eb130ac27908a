#include "customers/FaceRelay.h"

#include "customers/PeopleAnim.h"

namespace salon {

void FaceRelay::Declare(engine::Describe<FaceRelay>& d) {
  d.Name("FaceRelay").Method("Eyes", &FaceRelay::Eyes).Method("Bave", &FaceRelay::Bave);
}

void FaceRelay::Pass(const char* operation) {
  if (auto face = GetObject().GetComponentInChildren<PeopleAnim>()) face->GetObject().SendMessage(operation);
}

}  // namespace salon
