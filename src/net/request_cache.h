// The answers to the last few requests that a helper computed, keyed by the requests' exact
// bytes, so that a request sent again is answered without replaying the emulator.
//
// Entries leave in the order they were saved (first in, first out); a hit does not renew one.
// Saving the same request twice holds two entries, and the newer is found first.
#ifndef NET_REQUEST_CACHE_H_
#define NET_REQUEST_CACHE_H_

#include <google/protobuf/message.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>

class RequestCache {
 public:
  // An empty cache that holds at most `size` answers; `size` must be at least 1.
  explicit RequestCache(int size);

  // Stores a copy of `response` under the bytes of `request`, first evicting the oldest entries
  // so that at most `size` remain.
  template <typename Request, typename Response>
  void Save(const Request& request, const Response& response) {
    while (num_ >= size_) {
      entries_.pop_back();
      num_--;
    }
    auto copy = std::make_unique<Response>(response);
    entries_.emplace_front(request.SerializeAsString(), std::move(copy));
    num_++;
  }

  // The answer stored for exactly the bytes of `request`, newest first, or null. The cache keeps
  // the answer; it stays valid until a later Save evicts it.
  template <typename Request>
  const google::protobuf::Message* Lookup(const Request& request) const {
    return Find(request.SerializeAsString());
  }

 private:
  const google::protobuf::Message* Find(const std::string& key) const;

  const int size_;
  int num_ = 0;
  // Newest at the front.
  std::deque<std::pair<std::string, std::unique_ptr<google::protobuf::Message>>> entries_;
};

#endif  // NET_REQUEST_CACHE_H_
