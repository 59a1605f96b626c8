/*
 * Gives each object, copies included, a fresh id and life token, and clears the token on
 * destruction.
 */
#include "platform/Object.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<std::uint64_t> g_nextId{1};
}

Object::Object() : token_(std::make_shared<detail::LifeToken>()), id_(g_nextId++) {}
Object::Object(const Object&) : Object() {}
Object::~Object() { token_->alive = false; }

}  // namespace platform
