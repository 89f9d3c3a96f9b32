#include "kb/topic_store.h"

#include <cstring>
#include <new>

#include "app/fatal.h"

namespace natter::kb {

TopicNode* TopicStore::InsertTopic(const Text& keyword) {
  const std::uint32_t hash = TopicIndex::Hash(keyword.data(), keyword.size());
  return topics_.FindOrAdd(keyword, hash, [&] {
    if (!p_.Memory().Take(sizeof(TopicNode))) {
      app::StringOperationError(p_, "NewTopic: not enough memory");
    }
    auto* node = new (arena_.Allocate(sizeof(TopicNode), alignof(TopicNode))) TopicNode();
    node->Keyword = StrStore(Bytes(keyword));
    node->KeyHash = hash;
    return node;
  });
}

TopicNode* TopicStore::FindTopic(const Text& keyword) const {
  return topics_.Find(keyword, TopicIndex::Hash(keyword.data(), keyword.size()));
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
  if (!p_.Memory().Take(n)) app::StringOperationError(p_, "StrGetMem: Not enough memory");
  auto* block = static_cast<std::uint8_t*>(arena_.Allocate(n, 1));
  block[0] = static_cast<std::uint8_t>(text.size());
  std::memcpy(block + 1, text.data(), text.size());
  return StoredText(block);
}

ResponceNode* TopicStore::NewResponce(std::span<const std::uint8_t> text, ResponceNode*& head,
                                      ResponceNode*& last) {
  if (!p_.Memory().Take(sizeof(ResponceNode))) {
    app::StringOperationError(p_, "NewResponce: not enough memory");
  }
  auto* node = new (arena_.Allocate(sizeof(ResponceNode), alignof(ResponceNode))) ResponceNode();
  node->Text = StrStore(text);
  // Linked only once complete; a failed text ends the program anyway.
  if (last == nullptr) {
    head = node;
  } else {
    last->Next = node;
  }
  last = node;
  return node;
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
