#include "base/union_find.h"

#include <vector>

onionfind::onionfind(int n) : parent_(n, -1) {}

int onionfind::find(int x) {
  // Two loops rather than recursion, so that a long chain cannot exhaust the stack.
  int root = x;
  while (parent_[root] != -1) root = parent_[root];
  while (x != root) {
    const int next = parent_[x];
    parent_[x] = root;
    x = next;
  }
  return root;
}

void onionfind::onion(int a, int b) {
  const int root = find(a);
  // a's root hangs from b itself, not from b's root; later finds shorten the extra step.
  if (root != find(b)) parent_[root] = b;
}
