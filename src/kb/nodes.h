// The two node kinds of the knowledge store.
//
// A TopicNode stands for one distinct normalised keyword and heads the list
// of replies given for it; a ResponceNode is one reply of such a list or of
// one of the three general pools. Lists keep the order in which replies were
// appended. Nodes live in the store's arena and are never freed or moved, so
// pointers to them stay valid for the whole run; after set-up only the
// UseCount of reply nodes changes.
//
// Memory budget: each node is counted at its sizeof (TopicNode 32 bytes,
// ResponceNode 24 bytes on a 64-bit build), each text at length + 1 bytes.
#pragma once

#include <cstdint>

#include "kb/stored_text.h"

namespace natter::kb {

struct ResponceNode {
  StoredText Text;                // the reply exactly as read from the file
  ResponceNode* Next = nullptr;   // the following reply of the same list
  // How often this reply was picked. 32 bits, so that the in-turn order of
  // PickLeastUsed never wraps during a run.
  std::uint32_t UseCount = 0;
};

struct TopicNode {
  StoredText Keyword;                   // the normalised keyword, the key
  ResponceNode* Responces = nullptr;    // head of this topic's replies
  ResponceNode* LastResponce = nullptr; // tail, so that appends take O(1)
  std::uint32_t KeyHash = 0;            // hash of Keyword, for the index
  std::uint8_t UseCount = 0;            // 0 at creation; nothing reads it
};

// A reply list with its tail: the general pools are kept this way.
struct ResponceList {
  ResponceNode* head = nullptr;
  ResponceNode* last = nullptr;
  bool empty() const { return head == nullptr; }
};

}  // namespace natter::kb
