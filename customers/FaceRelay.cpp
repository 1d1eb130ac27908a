#include "customers/FaceRelay.h"

#include "customers/PeopleAnim.h"

namespace salon {

void FaceRelay::Declare(engine::Describe<FaceRelay>& d) {
  d.Name("FaceRelay").Method("Eyes", &FaceRelay::Eyes).Method("Bave", &FaceRelay::Bave);
}

void FaceRelay::Pass(const char* operation) {
  auto face = GetObject().GetComponentInChildren<PeopleAnim>();
  // A face on this very object has had the event already (and sending it here again would loop).
  if (face && &face->GetObject() != &GetObject()) face->GetObject().SendMessage(operation);
}

}  // namespace salon
