#pragma once
// The ordered objects under one parent, or at the root of a scene.
//
// Taking an object out at either end costs the same at any length: teardown
// takes the last sibling, destruction asked for in scene order (one frame or
// one a frame) the first. The list keeps a run of empty slots at its front
// instead of shifting every sibling down; one in the middle shifts the nearer
// side only.

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace engine {

class Object;

class ObjectList {
 public:
  using Ptr = std::unique_ptr<Object>;
  using iterator = Ptr*;
  using const_iterator = const Ptr*;

  ObjectList() = default;
  ObjectList(const ObjectList&) = delete;
  ObjectList& operator=(const ObjectList&) = delete;
  ~ObjectList();

  size_t size() const { return items_.size() - head_; }
  bool empty() const { return size() == 0; }
  Ptr& operator[](size_t i) { return items_[head_ + i]; }
  const Ptr& operator[](size_t i) const { return items_[head_ + i]; }
  Ptr& front() { return items_[head_]; }
  Ptr& back() { return items_.back(); }
  const Ptr& front() const { return items_[head_]; }
  const Ptr& back() const { return items_.back(); }
  iterator begin() { return items_.data() + head_; }
  iterator end() { return items_.data() + items_.size(); }
  const_iterator begin() const { return items_.data() + head_; }
  const_iterator end() const { return items_.data() + items_.size(); }
  std::reverse_iterator<iterator> rbegin() { return std::reverse_iterator<iterator>(end()); }
  std::reverse_iterator<iterator> rend() { return std::reverse_iterator<iterator>(begin()); }

  // Append an object.
  void push_back(Ptr p);
  // Destroy every object, first to last.
  void clear();
  // Return the index of `o`, looked for from both ends at once, or size() when absent.
  size_t IndexOf(const Object* o) const {
    const size_t n = size();
    for (size_t front = 0, back = n; front < back; ++front) {
      if ((*this)[--back].get() == o) return back;
      if ((*this)[front].get() == o) return front;
    }
    return n;
  }
  // Take the object at `i` out of the list (the caller owns it from then on).
  Ptr Take(size_t i);
  // Take `o` out of the list, or return nothing when it is not in it.
  Ptr Take(const Object& o);

 private:
  // Drop the empty slots at the front.
  void Reclaim();

  std::vector<Ptr> items_;  // [0, head_) are empty slots left by taking the first
  size_t head_ = 0;
};

}  // namespace engine
