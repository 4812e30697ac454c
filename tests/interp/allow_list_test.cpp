// The allow-list of referenced types and members, and the scans of signatures and method bodies that
// find unverifiable code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/interp/allow_list.h"
#include "platform/interp/detail/code_scan.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// For lists a test expects to be valid. A parse failure is reported with its message, and the test
// goes on with an empty list, which allows nothing, instead of dereferencing an empty result.
interp::AllowList List(const char* text) {
  std::string error;
  auto list = interp::AllowList::Parse(text, error);
  EXPECT_TRUE(list) << error;
  return list ? *list : interp::AllowList();
}

// A star may stand for no characters, as "*" against the empty text shows, but the literal parts
// around it must be there: "System.Collections.*" needs the final dot and so does not cover
// "System.Collections" itself.
TEST(AllowList, GlobsMatchAnyRunWithoutBacktrackingBlowUp) {
  struct Case {
    const char* glob;
    const char* text;
    bool match;
  } cases[] = {
      {"System.String", "System.String", true},
      {"System.String", "System.StringBuilder", false},
      {"System.Collections.*", "System.Collections.Generic.List`1/Enumerator", true},
      {"System.Collections.*", "System.Collections", false},
      {"*", "", true},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbY", false},
      {"Get*", "GetType", true},
      {"*Attribute", "System.FlagsAttribute", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(interp::GlobMatch(c.glob, c.text), c.match) << c.glob << " ~ " << c.text;
  // A hostile pattern against a long text stays linear.
  const std::string many(4000, 'a');
  // The text has no b, so the match must fail. A matcher that retried every star at every position
  // would try a vast number of combinations over 4000 letters before it gave up.
  EXPECT_FALSE(interp::GlobMatch("*a*a*a*a*a*a*a*a*b", many));
}

TEST(AllowList, RefusalsWinWhateverTheOrderAndMemberLinesNameTheirType) {
  // The refusal of the narrower namespace stands before the wider line that allows it, so a rule
  // where the last match wins would let it through. The line with spaces and a carriage return
  // checks that both are trimmed.
  const interp::AllowList list = List(
      "# comment\n"
      "\n"
      "!System.Linq.Expressions.*\n"
      "System.Linq.*\n"
      "  System.Type::GetTypeFromHandle  \r\n"
      "System.Delegate\n"
      "!System.Delegate::DynamicInvoke\n"
      "System.Math::*\n");
  // Eight lines, less the comment and the blank one, leave six patterns; refusals count as well.
  EXPECT_EQ(list.size(), 6u);
  struct Case {
    const char* name;
    bool member;
    bool allowed;
  } cases[] = {
      {"System.Linq.Enumerable", false, true},
      {"System.Linq.Enumerable::Select", true, true},
      {"System.Linq.Expressions.Expression", false, false},
      {"System.Linq.Expressions.Expression::Call", true, false},
      {"System.Type", false, true},  // named by its one allowed member
      {"System.Type::GetTypeFromHandle", true, true},
      {"System.Type::GetMethod", true, false},
      {"System.Delegate", false, true},  // a member refusal leaves the type
      {"System.Delegate::Combine", true, true},
      {"System.Delegate::DynamicInvoke", true, false},
      {"System.Math", false, true},
      {"System.Math::Sqrt", true, true},
      {"System.IO.File", false, false},
      {"System.IO.File::WriteAllText", true, false},
      {"no separator", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Types and members are asked through separate calls. A member needs its "::" separator, so
    // the last case is refused for having none.
    EXPECT_EQ(c.member ? list.AllowsMember(c.name) : list.AllowsType(c.name), c.allowed);
  }
  EXPECT_FALSE(interp::AllowList().AllowsType("System.Object"));  // an empty list allows nothing
}

TEST(AllowList, BadLinesAreRefusedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"System.Object\nSystem .IO\n", "line 2: not a type pattern"},
      {"!\n", "line 1: not a type pattern"},
      {"::Exit\n", "line 1: not a type pattern"},
      {"System.Environment::\n", "line 1: not a member pattern"},
      {"System.A::b::c\n", "line 1: not a member pattern"},
      {"System.(IO|Net).*\n", "line 1: not a type pattern"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(interp::AllowList::Parse(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// The scan keeps two outcomes apart: a signature that decodes but uses something unverifiable
// fills unsafe, and one that cannot be decoded fills error. The pointer inside List<int*> shows
// that generic arguments are searched too, not just the outermost type.
TEST(CodeScan, SignaturesWithPointersArePointedOutAndBrokenOnesRefused) {
  using interp::detail::ByteView;
  struct Case {
    const char* what;
    Bytes blob;
    bool type_spec;
    const char* unsafe;  // empty: safe
    const char* error;   // empty: decodes
  } cases[] = {
      {"int field", {0x06, 0x08}, false, "", ""},
      {"int* field", {0x06, 0x0F, 0x08}, false, "a pointer type", ""},
      {"void f(string, int[])", {0x00, 0x02, 0x01, 0x0E, 0x1D, 0x08}, false, "", ""},
      {"void f(ref int*)", {0x00, 0x01, 0x01, 0x10, 0x0F, 0x08}, false, "a pointer type", ""},
      {"function pointer field", {0x06, 0x1B, 0x00, 0x00, 0x01}, false, "a function pointer type", ""},
      {"cdecl call site", {0x01, 0x00, 0x01}, false, "an unmanaged calling convention", ""},
      {"pinned local", {0x07, 0x01, 0x45, 0x10, 0x08}, false, "a pinned local", ""},
      {"List<int> spec", {0x15, 0x12, 0x05, 0x01, 0x08}, true, "", ""},
      {"List<int*> spec", {0x15, 0x12, 0x05, 0x01, 0x0F, 0x08}, true, "a pointer type", ""},
      {"ranked array", {0x14, 0x08, 0x02, 0x00, 0x00}, true, "", ""},
      {"truncated", {0x06}, false, "", "truncated"},
      {"count beyond the blob", {0x00, 0x7F, 0x01}, false, "", "counts more items"},
      {"trailing bytes", {0x06, 0x08, 0x08}, false, "", "after its end"},
      {"unknown element", {0x06, 0x50}, false, "", "unknown element type"},
      {"bad token table", {0x06, 0x12, 0x07}, false, "", "names no type table"},
      {"generic without arguments", {0x15, 0x12, 0x05, 0x00}, true, "", "no arguments"},
      {"malformed number", {0x06, 0x13, 0xFF}, false, "", "malformed number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ByteView view(c.blob);
    // A type spec and an ordinary signature have separate entry points, so each case has to say
    // which one reads its bytes.
    const interp::detail::ScanResult r =
        c.type_spec ? interp::detail::ScanTypeSpec(view) : interp::detail::ScanSignature(view);
    EXPECT_EQ(r.unsafe, c.unsafe);
    // The empty text needs its own branch: searching for it would succeed in every message, and an
    // unexpected error would pass unnoticed.
    if (*c.error == '\0')
      EXPECT_EQ(r.error, "");
    else
      EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
  // Nesting is bounded: a thousand array levels are refused, not followed down the stack.
  Bytes deep = {0x06};
  // The innermost element is added after the thousand levels, so the signature is complete and
  // only its depth can be the reason to refuse it.
  deep.insert(deep.end(), 1000, 0x1D);
  deep.push_back(0x08);
  EXPECT_NE(interp::detail::ScanSignature(ByteView(deep)).error.find("nests too deeply"), std::string::npos);
}

// The walk has to step over each operand by its proper length. A switch is the hard case, since
// its length depends on its own target count; a wrong step would land inside an operand and take
// data for an instruction.
TEST(CodeScan, MethodBodiesAreWalkedByInstructionNotByByte) {
  using interp::detail::ByteView;
  struct Case {
    const char* what;
    Bytes code;
    const char* unsafe;
    const char* error;
  } cases[] = {
      {"nop; ret", {0x00, 0x2A}, "", ""},
      // The operands below hold the bytes of calli (0x29) and localloc (0xFE 0x0F): never taken for them.
      {"ldstr with a calli byte", {0x72, 0x29, 0x00, 0x00, 0x70, 0x2A}, "", ""},
      {"ldc.i4 with a localloc pair", {0x20, 0xFE, 0x0F, 0x00, 0x00, 0x26, 0x2A}, "", ""},
      {"switch over two targets", {0x45, 0x02, 0, 0, 0, 0x29, 0, 0, 0, 0xFE, 0x0F, 0, 0, 0x2A}, "", ""},
      {"calli", {0x00, 0x29, 0x01, 0x00, 0x00, 0x11, 0x2A}, "the calli instruction", ""},
      {"localloc", {0x16, 0xFE, 0x0F, 0x2A}, "the localloc instruction", ""},
      {"initblk", {0xFE, 0x18}, "a raw memory block instruction (cpblk, initblk)", ""},
      {"jmp", {0x27, 0x01, 0x00, 0x00, 0x06}, "the jmp instruction", ""},
      {"truncated operand", {0x28, 0x01, 0x00}, "", "ends inside an instruction"},
      {"truncated wide opcode", {0xFE}, "", "ends inside an instruction"},
      {"switch counting past the end",
       {0x45, 0xFF, 0xFF, 0xFF, 0x3F, 0x00},
       "",
       "ends inside an instruction"},
      {"undefined opcode", {0x24}, "", "unknown instruction"},
      {"undefined wide opcode", {0xFE, 0x08}, "", "unknown instruction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const interp::detail::ScanResult r = interp::detail::ScanIl(ByteView(c.code));
    // Compared in full, so a clean body must give an empty text and an unsafe one must name the
    // right instruction. Broken bodies expect it empty too, with only the error set.
    EXPECT_EQ(r.unsafe, c.unsafe);
    if (*c.error == '\0')
      EXPECT_EQ(r.error, "");
    else
      EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

}  // namespace
