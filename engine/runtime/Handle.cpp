/*
 * Creates tokens on demand; the target holds one reference itself, so refs starts at 1.
 */
#include "engine/runtime/Handle.h"

namespace engine {

Tracked::~Tracked() {
  if (token_) {
    token_->target = nullptr;
    detail::Release(token_);
  }
}

Tracked::Token* Tracked::GetToken() const {
  if (!token_) token_ = new Token{const_cast<Tracked*>(this), 1};
  return token_;
}

}  // namespace engine
