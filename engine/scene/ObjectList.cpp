#include "engine/scene/ObjectList.h"

#include "engine/scene/Object.h"

namespace engine {

ObjectList::~ObjectList() { clear(); }

void ObjectList::push_back(Ptr p) {
  // Reclaim the empty front once it is as long as the rest: each slot moves
  // at most once per slot freed, so a list used as a queue stays linear.
  if (head_ > 0 && items_.size() == items_.capacity() && head_ * 2 >= items_.size()) Reclaim();
  items_.push_back(std::move(p));
}

void ObjectList::clear() {
  for (size_t i = head_; i < items_.size(); ++i) items_[i].reset();
  items_.clear();
  head_ = 0;
}

ObjectList::Ptr ObjectList::Take(size_t i) {
  Ptr out = std::move((*this)[i]);
  if (i < size() / 2) {
    // Shift the front part one slot on and leave an empty slot at the front.
    for (size_t k = head_ + i; k > head_; --k) items_[k] = std::move(items_[k - 1]);
    ++head_;
  } else {
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(head_ + i));
  }
  if (head_ == items_.size()) {
    items_.clear();
    head_ = 0;
  }
  return out;
}

ObjectList::Ptr ObjectList::Take(const Object& o) {
  const size_t i = IndexOf(&o);
  return i < size() ? Take(i) : Ptr();
}

void ObjectList::Reclaim() {
  items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
  head_ = 0;
}

}  // namespace engine
