#include "kb/marker_rules.h"

#include <array>

namespace natter::kb {
namespace {

// The markers allowed in every state, in the loader's order.
constexpr char kAlwaysAllowed[] = "?/- !*\t";

}  // namespace

Text MarkerRules::AllowedMarkers() const {
  const marker_tables::StateRow& row = marker_tables::kStates[static_cast<std::size_t>(state_)];
  Text t;
  if (row.topic_allowed) t.Append('>');
  if (row.reply_allowed) t.Append(':');
  t += Text(kAlwaysAllowed);
  t.Append(0);
  return t;
}

}  // namespace natter::kb
