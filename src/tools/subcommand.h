// The subcommands of natter-tools register themselves here, each from its
// own file, so the command's entry only dispatches by name.
//
// A subcommand gets its own arguments (argv[0] is its name) and returns the
// process exit code: 0 success, 1 problems found, 2 usage or I/O error.
#pragma once

#include <string_view>
#include <vector>

namespace natter::tools {

struct Subcommand {
  std::string_view name;
  std::string_view summary;  // one line for `natter-tools --help`
  int (*run)(int argc, char** argv);
};

// Subcommands sorted by name.
std::vector<Subcommand> AllSubcommands();

// Defined at namespace scope in a subcommand's file:
//   const Registration kRegistration{{"glyph-table", "...", &Run}};
struct Registration {
  explicit Registration(Subcommand s);
};

}  // namespace natter::tools
