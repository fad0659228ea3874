/*
 * Guards the capacity and searches the entries linearly, front to back.
 */
#include "net/request_cache.h"

#include "base/check.h"

// With a size of 0, Save would pop from an empty deque.
RequestCache::RequestCache(int size) : size_(size) { CHECK(size >= 1); }

const google::protobuf::Message* RequestCache::Find(const std::string& key) const {
  for (const auto& [stored_key, answer] : entries_) {
    if (stored_key == key) return answer.get();
  }
  return nullptr;
}
