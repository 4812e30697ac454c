#pragma once
// The references a checked assembly may make: a reviewable list of patterns, one a line.
//
//   # a comment; blank lines are ignored
//   System.String                     the type and all its members
//   System.Collections.Generic.*      '*' stands for any run of characters, here every type below the
//                                     namespace (nested types, written "Outer/Inner", included)
//   System.Type::GetTypeFromHandle    one member; the type itself may then be named too
//   System.Math::*                    every member of the type
//   !System.Linq.Expressions.*        a refusal: it wins over every allowing line, whatever the order
//
// Types are written "Namespace.Name" (generic arity as the metadata spells it: "List`1"), members
// "Type::Name" (constructors ".ctor", properties by their accessors "get_X"/"set_X"). What no line
// allows is refused: the list grows by review, never by default.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace interp {

class AllowList {
 public:
  // Parses the list. Nullopt with `error` naming the first bad line ("line 12: ...").
  static std::optional<AllowList> Parse(std::string_view text, std::string& error);

  // A type named by reference: allowed when a line allows it or one of its members, and no refusing line
  // names the type as a whole.
  bool AllowsType(std::string_view type) const;
  // A member "Type::Member": allowed when a line allows the member (or its whole type) and no refusing
  // line names the member or its type as a whole.
  bool AllowsMember(std::string_view member) const;

  std::size_t size() const { return patterns_.size(); }

 private:
  struct Pattern {
    bool refuse = false;
    std::string type;
    std::optional<std::string> member;  // none: the whole type
  };
  std::vector<Pattern> patterns_;
};

// True when `text` matches `glob`, where '*' matches any run of characters (an empty one included).
bool GlobMatch(std::string_view glob, std::string_view text);

}  // namespace interp
