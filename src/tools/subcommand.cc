/*
 * Registrations append to one shared list; callers get a sorted copy.
 */
#include "tools/subcommand.h"

#include <algorithm>

namespace natter::tools {
namespace {
// Built on first call, so registrations work in any static initialization order.
std::vector<Subcommand>& Registry() {
  static std::vector<Subcommand> registry;
  return registry;
}
}  // namespace

Registration::Registration(Subcommand s) { Registry().push_back(s); }

std::vector<Subcommand> AllSubcommands() {
  std::vector<Subcommand> all = Registry();
  // Duplicate names are kept, in unspecified order.
  std::sort(all.begin(), all.end(),
            [](const Subcommand& a, const Subcommand& b) { return a.name < b.name; });
  return all;
}

}  // namespace natter::tools
