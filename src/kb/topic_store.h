// TopicStore: the knowledge base held in memory for the whole run.
//
// It holds TopicTree, the topics keyed by their normalised keyword, each with
// its reply list, and the three general pools: DefaultReplies ("?" lines),
// RepeatReplies ("*" lines) and SingleWordReplies ("!" lines). The loader and
// the setup file fill it once; afterwards its shape never changes and only
// the use counts of reply nodes move.
//
// Memory: every node and every stored text is first counted off the
// platform's memory budget (a node at its sizeof, a text at length + 1
// bytes), a node always before its text. When the budget cannot hold one the
// program ends through StringOperationError with "NewTopic: not enough
// memory", "NewResponce: not enough memory" or "StrGetMem: Not enough
// memory" (exit code 1). Nothing is freed during the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>

#include "base/text.h"
#include "kb/arena.h"
#include "kb/nodes.h"
#include "kb/topic_index.h"
#include "platform/platform.h"

namespace natter::kb {

// The three general pools.
enum class Pool { kDefault, kRepeat, kSingleWord };

class TopicStore {
 public:
  // The budget and the failure messages go through `p`, which must outlive
  // the store.
  // The index hashes under the platform's seed (HashSeed).
  explicit TopicStore(platform::Platform& p) : p_(p), topics_(p.HashSeed()) {}
  TopicStore(const TopicStore&) = delete;
  TopicStore& operator=(const TopicStore&) = delete;

  // Insert-or-find: the topic whose keyword equals `keyword` (already
  // normalised by the caller); a new one, with no replies, when none has it.
  // A new topic's node is counted before its keyword text.
  TopicNode* InsertTopic(const Text& keyword) { return InsertTopic(Bytes(keyword)); }
  // The same for a keyword given as its bytes. REQUIRES: at most 255 bytes.
  TopicNode* InsertTopic(std::span<const std::uint8_t> keyword);
  // The same with the keyword's hash (TopicTree().Hash) already made.
  TopicNode* InsertTopic(std::span<const std::uint8_t> keyword, std::uint32_t hash);
  // The same for a keyword in a padded buffer (the loader's).
  TopicNode* InsertTopic(PaddedBytes keyword, std::uint32_t hash) {
    return topics_.FindOrAdd(keyword.bytes, hash, [&] {
      TopicNode* node = NewNode<TopicNode>(keyword, "NewTopic: not enough memory");
      node->KeyHash = hash;
      return node;
    });
  }
  // Prepares for an InsertTopic of a keyword of hash `hash`
  // soon: its place in the index is brought into the cache. Changes nothing
  // else.
  void PrefetchTopic(std::uint32_t hash) const { topics_.Prefetch(hash); }
  // The topic whose keyword equals `keyword` (already normalised), or null.
  TopicNode* FindTopic(const Text& keyword) const;

  // Appends `text`, stored unchanged, at the end of the topic's replies or of
  // a pool; the node is counted before its text. Returns the new node.
  ResponceNode* AppendResponce(const Text& text, TopicNode* topic) {
    return AppendResponce(Bytes(text), topic);
  }
  ResponceNode* AppendResponce(const Text& text, Pool pool) {
    return AppendResponce(Bytes(text), pool);
  }
  // The same for a text given as its bytes. REQUIRES: at most 255 bytes.
  ResponceNode* AppendResponce(std::span<const std::uint8_t> text, TopicNode* topic);
  ResponceNode* AppendResponce(std::span<const std::uint8_t> text, Pool pool);
  // The same for a text read from a file (the loader's lines).
  ResponceNode* AppendResponce(PaddedBytes text, TopicNode* topic) {
    return Link(NewNode<ResponceNode>(text, kNoMemoryForResponce), topic->Responces,
                topic->LastResponce);
  }
  ResponceNode* AppendResponce(PaddedBytes text, Pool pool) {
    ResponceList& list = pools_[Index(pool)];
    return Link(NewNode<ResponceNode>(text, kNoMemoryForResponce), list.head, list.last);
  }

  // First nodes of the pools (null while a pool is empty).
  ResponceNode* DefaultReplies() const { return pools_[Index(Pool::kDefault)].head; }
  ResponceNode* RepeatReplies() const { return pools_[Index(Pool::kRepeat)].head; }
  ResponceNode* SingleWordReplies() const { return pools_[Index(Pool::kSingleWord)].head; }
  ResponceNode* Replies(Pool pool) const { return pools_[Index(pool)].head; }

  const TopicIndex& TopicTree() const { return topics_; }
  std::size_t TopicCount() const { return topics_.size(); }

  // Makes the tree and the pools empty again, as set-up does before it
  // loads; the nodes already taken stay taken (nothing is freed).
  void ClearHeads();

  // Bytes the store really occupies: its arena and its index.
  std::size_t MemoryBytes() const { return arena_.ReservedBytes() + topics_.MemoryBytes(); }

 private:
  static constexpr const char* kNoMemoryForResponce = "NewResponce: not enough memory";
  static constexpr std::size_t Index(Pool pool) { return static_cast<std::size_t>(pool); }
  static std::span<const std::uint8_t> Bytes(const Text& t) { return {t.data(), t.size()}; }
  StoredText StrStore(std::span<const std::uint8_t> text);
  // A node of kind Node with `text` (cut to 255 bytes) stored as its text;
  // the node is counted before the text, `no_memory` is the message when
  // the node does not fit.
  template <typename Node>
  Node* NewNode(std::span<const std::uint8_t> text, const char* no_memory);
  // The same for a padded text: when it is short and both fit, the text is
  // copied in one block of kTextCopyBlock bytes, into room the arena keeps
  // after the new block.
  template <typename Node>
  Node* NewNode(PaddedBytes text, const char* no_memory) {
    const std::size_t size = text.bytes.size();
    const std::size_t total = sizeof(Node) + size + 1;
    if (size < kTextCopyBlock && p_.Memory().Take(total)) [[likely]] {
      auto* block = static_cast<std::uint8_t*>(
          arena_.AllocateWithSlack(total, alignof(Node), kTextCopyBlock));
      Node* node = new (block) Node();
      std::uint8_t* counted = block + sizeof(Node);
      std::memcpy(counted + 1, text.bytes.data(), kTextCopyBlock);
      counted[0] = static_cast<std::uint8_t>(size);
      TextOf(node) = StoredText(counted);
      return node;
    }
    return NewNode<Node>(text.bytes, no_memory);
  }
  // Appends `node` to the list from `head` to `last`.
  static ResponceNode* Link(ResponceNode* node, ResponceNode*& head, ResponceNode*& last) {
    // Linked only once complete; a failed text ends the program anyway.
    if (last == nullptr) {
      head = node;
    } else {
      last->Next = node;
    }
    last = node;
    return node;
  }
  static StoredText& TextOf(TopicNode* n) { return n->Keyword; }
  static StoredText& TextOf(ResponceNode* n) { return n->Text; }
  ResponceNode* NewResponce(std::span<const std::uint8_t> text, ResponceNode*& head,
                            ResponceNode*& last);

  platform::Platform& p_;
  Arena arena_;
  TopicIndex topics_;
  ResponceList pools_[3];
};

// The reply of the list starting at `first` with the smallest UseCount, the
// earliest on a tie; its UseCount goes up by one. With fresh counts this
// gives the replies in turn. Null, and nothing changed, for an empty list.
ResponceNode* PickLeastUsed(ResponceNode* first);

}  // namespace natter::kb
