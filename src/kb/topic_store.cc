#include "kb/topic_store.h"

#include <cstring>
#include <new>

#include "platform/fatal.h"

namespace natter::kb {
namespace {

// memcpy for the short texts of a knowledge base: a few overlapping moves of
// 16, 8, 4 or 1 bytes instead of a string instruction that takes longer to
// start than the copy itself.
void CopyText(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
  if (n >= 16) {
    std::size_t i = 0;
    for (; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

}  // namespace

TopicNode* TopicStore::InsertTopic(std::span<const std::uint8_t> keyword) {
  return InsertTopic(keyword, topics_.Hash(keyword.data(), keyword.size()));
}

TopicNode* TopicStore::InsertTopic(std::span<const std::uint8_t> keyword, std::uint32_t hash) {
  return topics_.FindOrAdd(keyword, hash, [&] {
    TopicNode* node = NewNode<TopicNode>(keyword, "NewTopic: not enough memory");
    node->KeyHash = hash;
    return node;
  });
}

TopicNode* TopicStore::FindTopic(const Text& keyword) const {
  return topics_.Find(Bytes(keyword), topics_.Hash(keyword.data(), keyword.size()));
}

ResponceNode* TopicStore::AppendResponce(std::span<const std::uint8_t> text, TopicNode* topic) {
  return NewResponce(text, topic->Responces, topic->LastResponce);
}

ResponceNode* TopicStore::AppendResponce(std::span<const std::uint8_t> text, Pool pool) {
  ResponceList& list = pools_[Index(pool)];
  return NewResponce(text, list.head, list.last);
}

void TopicStore::ClearHeads() {
  topics_.Clear();
  for (ResponceList& list : pools_) list = ResponceList{};
}

StoredText TopicStore::StrStore(std::span<const std::uint8_t> text) {
  if (text.size() > Text::kMax) text = text.first(Text::kMax);
  const std::size_t n = text.size() + 1;
  if (!p_.Memory().Take(n)) platform::StringOperationError(p_, "StrGetMem: Not enough memory");
  auto* block = static_cast<std::uint8_t*>(arena_.Allocate(n, 1));
  block[0] = static_cast<std::uint8_t>(text.size());
  CopyText(block + 1, text.data(), text.size());
  return StoredText(block);
}

template <typename Node>
Node* TopicStore::NewNode(std::span<const std::uint8_t> text, const char* no_memory) {
  if (text.size() > Text::kMax) text = text.first(Text::kMax);
  const std::size_t n = text.size() + 1;
  if (p_.Memory().Take(sizeof(Node) + n)) {
    // Both fit: the same count as the node's and then the text's, in one
    // check and one block, the text right after its node.
    auto* block = static_cast<std::uint8_t*>(arena_.Allocate(sizeof(Node) + n, alignof(Node)));
    Node* node = new (block) Node();
    block += sizeof(Node);
    block[0] = static_cast<std::uint8_t>(text.size());
    CopyText(block + 1, text.data(), text.size());
    TextOf(node) = StoredText(block);
    return node;
  }
  // One of them does not fit: count them one by one, so that the message
  // names the first that failed.
  if (!p_.Memory().Take(sizeof(Node))) platform::StringOperationError(p_, no_memory);
  Node* node = new (arena_.Allocate(sizeof(Node), alignof(Node))) Node();
  TextOf(node) = StrStore(text);
  return node;
}

template TopicNode* TopicStore::NewNode<TopicNode>(std::span<const std::uint8_t>, const char*);
template ResponceNode* TopicStore::NewNode<ResponceNode>(std::span<const std::uint8_t>,
                                                         const char*);

ResponceNode* TopicStore::NewResponce(std::span<const std::uint8_t> text, ResponceNode*& head,
                                      ResponceNode*& last) {
  return Link(NewNode<ResponceNode>(text, kNoMemoryForResponce), head, last);
}

ResponceNode* PickLeastUsed(ResponceNode* first) {
  if (first == nullptr) return nullptr;
  ResponceNode* best = first;
  for (ResponceNode* n = first->Next; n != nullptr; n = n->Next) {
    if (n->UseCount < best->UseCount) best = n;
  }
  ++best->UseCount;
  return best;
}

}  // namespace natter::kb
