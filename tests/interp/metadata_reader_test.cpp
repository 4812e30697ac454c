// The metadata reader and the load policy: real assemblies, what they import, and hostile bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/interp/assembly_policy.h"
#include "platform/interp/metadata_reader.h"
#include "tests/interp/interp_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using interp::AssemblyImports;
using interp_testing::Assembly;

// Feeds the reader fixture assemblies whose imports are known, bytes that are no image, and good
// images cut short or altered in chosen or random places. Read passes on the result together with
// its message, while CheckAssembly gives the policy's verdict as a text. Locate finds the places
// to alter without asking the reader, so the two can disagree. Each alteration starts from a fresh
// copy of the good bytes.
bool SameImports(const AssemblyImports& a, const AssemblyImports& b) {
  return a.assembly_name == b.assembly_name && a.assembly_refs == b.assembly_refs &&
         a.module_refs == b.module_refs && a.pinvoke_imports == b.pinvoke_imports &&
         a.pinvoke_methods == b.pinvoke_methods && a.internal_calls == b.internal_calls && a.files == b.files;
}

// The message is copied out on success too, so a text left in the caller's string by an earlier
// read can't pass for this one's.
std::optional<AssemblyImports> Read(const Bytes& bytes, std::string* error = nullptr) {
  std::string e;
  auto r = interp::ReadAssemblyImports(bytes, e);
  if (error) *error = e;
  return r;
}

bool Contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(MetadataReader, ReadsWhatRealAssembliesImport) {
  auto plain = Read(Assembly("plain"));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->assembly_name, "interp_plain");
  EXPECT_TRUE(Contains(plain->assembly_refs, "mscorlib"));
  EXPECT_TRUE(plain->module_refs.empty());
  EXPECT_TRUE(plain->pinvoke_imports.empty());
  EXPECT_TRUE(plain->internal_calls.empty());

  auto native = Read(Assembly("pinvoke"));
  ASSERT_TRUE(native);
  // Equality, not Contains: the fixture must import this one library and nothing else.
  EXPECT_EQ(native->module_refs, std::vector<std::string>{"libc"});
  EXPECT_EQ(native->pinvoke_imports, std::vector<std::string>{"libc!getpid"});
  EXPECT_EQ(native->pinvoke_methods, std::vector<std::string>{"Fixture.Native::getpid"});

  auto icalls = Read(Assembly("icalls"));
  ASSERT_TRUE(icalls);
  EXPECT_TRUE(Contains(icalls->internal_calls, "Fixture.Host::Trace"));
  // A slash joins a nested class to its outer one, and the two colons come before the method.
  EXPECT_TRUE(Contains(icalls->internal_calls, "Fixture.Host/Nested::Inner"));
  // A name from the same class that must stay out, so listing the whole class would fail here.
  EXPECT_FALSE(Contains(icalls->internal_calls, "Fixture.Host::Level1"));

  auto foreign = Read(Assembly("foreign_ref"));
  ASSERT_TRUE(foreign);
  EXPECT_TRUE(Contains(foreign->assembly_refs, "System.Xml"));
}

// An empty verdict means accepted, and any other text is the reason for the refusal. The icalls
// fixture appears twice with only the flag changed, which pins its refusal on that flag.
TEST(AssemblyPolicy, RefusesAssembliesThatReachPastTheRuntime) {
  const std::vector<std::string> core = {"mscorlib", "System", "System.Core"};
  struct Case {
    const char* fixture;
    bool allow_internal_calls;
    const char* refusal;  // empty: accepted
  } cases[] = {
      {"plain", false, ""},
      {"pinvoke", false, "imports native code: libc!getpid"},
      {"foreign_ref", false, "references the assembly System.Xml, which is not allowed"},
      {"icalls", false, "declares an internal call: Fixture.Host::"},
      {"icalls", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + (c.allow_internal_calls ? " (internal calls allowed)" : ""));
    const Bytes bytes = Assembly(c.fixture);
    // ReadFixture gives no bytes for an absent file; stopping here keeps that from looking like a
    // verdict of the policy.
    ASSERT_FALSE(bytes.empty());
    const std::string why = interp::CheckAssembly(bytes, {core, c.allow_internal_calls});
    // Acceptance needs its own comparison: searching for an empty text succeeds in any string, so
    // find alone would let every refusal through.
    if (*c.refusal == '\0')
      EXPECT_EQ(why, "");
    else
      EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
  }
  // The allow-list is exact: without mscorlib nothing compiled by mcs passes.
  EXPECT_NE(interp::CheckAssembly(Assembly("plain"), {{"System"}, false}).find("mscorlib"),
            std::string::npos);
}

TEST(MetadataReader, RefusesBytesThatAreNoImage) {
  // The fixed seed yields the same 4096 bytes on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  Bytes random(4096);
  for (auto& b : random) b = static_cast<std::uint8_t>(rng());
  Bytes mz_only(64, 0);
  mz_only[0] = 'M', mz_only[1] = 'Z';
  Bytes pe_far = mz_only;
  // Little-endian bytes F0 FF FF 7F make the PE offset 0x7FFFFFF0, far beyond these 64 bytes. In
  // mz_only the same field is zero and points back at the MZ header.
  pe_far[0x3C] = 0xF0, pe_far[0x3D] = 0xFF, pe_far[0x3E] = 0xFF, pe_far[0x3F] = 0x7F;
  const Bytes cases[] = {{}, {'M'}, Bytes(100, 'x'), mz_only, pe_far, random};
  for (const Bytes& junk : cases) {
    std::string error;
    EXPECT_FALSE(Read(junk, &error)) << junk.size();
    EXPECT_FALSE(error.empty());
    EXPECT_NE(interp::CheckAssembly(junk, {}).find("malformed assembly"), std::string::npos);
  }
}

// Where the structures of a well-formed image lie, found the simple way (this is a known-good file).
struct Layout {
  std::size_t coff = 0, root = 0;
  std::size_t end = 0;  // one past the last byte of any metadata stream
  // Both positions are offsets in the file: header is the stream's directory entry, data its
  // contents. A test can thus damage either one.
  struct Stream {
    std::size_t header = 0, data = 0;
    std::string name;
  };
  std::vector<Stream> streams;
  // Throws for a missing name, so a test fails instead of altering bytes at offset zero.
  const Stream& Named(const std::string& n) const {
    for (const auto& s : streams)
      if (s.name == n) return s;
    throw std::runtime_error("no stream " + n);
  }
};

// Copies the bytes because `at` need not be aligned. There is no bounds check, so the caller must
// keep at + 4 within the image.
std::uint32_t U32(const Bytes& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  std::memcpy(b.data() + at, &v, 4);
}

Layout Locate(const Bytes& b) {
  Layout l;
  // The field at 0x3C holds the position of the PE signature; the COFF header follows its four
  // bytes.
  l.coff = U32(b, 0x3C) + 4;
  const char sig[] = "BSJB";
  l.root = static_cast<std::size_t>(std::search(b.begin(), b.end(), sig, sig + 4) - b.begin());
  // The version text starts 16 bytes after the root and its length is rounded up to a multiple of
  // four: 10 would become 12.
  std::size_t pos = l.root + 16 + ((U32(b, l.root + 12) + 3) & ~3u);
  const std::uint16_t count = static_cast<std::uint16_t>(b[pos + 2] | b[pos + 3] << 8);
  pos += 4;
  for (std::uint16_t i = 0; i < count; ++i) {
    Layout::Stream s;
    s.header = pos;
    s.data = l.root + U32(b, pos);
    s.name = reinterpret_cast<const char*>(b.data() + pos + 8);
    // An entry is two 32-bit numbers and a zero-ended name padded to four bytes: "#~" takes 8 + 4
    // = 12 bytes, "#Strings" 8 + 12 = 20.
    pos += 8 + ((s.name.size() + 1 + 3) & ~std::size_t{3});
    // The maximum is kept because directory order need not be the order of the data.
    l.end = std::max<std::size_t>(l.end, s.data + U32(b, s.header + 4));
    l.streams.push_back(s);
  }
  return l;
}

TEST(MetadataReader, ATruncatedImageIsRefusedOrReadsAsTheWhole) {
  const Bytes whole = Assembly("pinvoke");
  auto full = Read(whole);
  ASSERT_TRUE(full);
  const std::size_t metadata_end = Locate(whole).end;
  for (std::size_t n = 0; n < whole.size(); ++n) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    auto r = Read(cut);
    // Every byte up to the end of the metadata is needed; past it, what is cut is never read.
    if (n < metadata_end) {
      EXPECT_FALSE(r) << "cut at " << n;
    } else if (r) {
      // A cut beyond the metadata may still be refused, but a read that succeeds must match the
      // whole.
      EXPECT_TRUE(SameImports(*r, *full)) << "cut at " << n;
    }
  }
}

TEST(MetadataReader, RefusesCorruptedHeaders) {
  const Bytes good = Assembly("plain");
  const Layout at = Locate(good);
  ASSERT_TRUE(Read(good));
  const std::size_t tables = at.Named("#~").data;
  // The offsets follow the file layout. Byte 9 of a stream entry is the second letter of its name,
  // turning "#~" into "#-". "#US" and "#~" fill the same four padded bytes, so the rename moves no
  // later entry. Bit 0 in byte 6 of the table mask stands for table 48. The first row count lies
  // at 24: 0x01000000 is one more than a token's 24 bits can number, while 0x00FFFFFF fits them
  // but not the stream.
  struct Case {
    const char* what;
    std::function<void(Bytes&)> corrupt;
    const char* error;
  } cases[] = {
      {"DOS signature", [](Bytes& b) { b[0] = 'X'; }, "no MZ header"},
      {"PE offset", [](Bytes& b) { Put32(b, 0x3C, 0xFFFFFF00u); }, "no PE signature"},
      {"section count", [&](Bytes& b) { b[at.coff + 2] = 200; }, "too many sections"},
      {"metadata signature", [&](Bytes& b) { b[at.root] = 'X'; }, "no signature"},
      {"version length", [&](Bytes& b) { Put32(b, at.root + 12, 0xFFFF); }, "version text is malformed"},
      {"uncompressed tables", [&](Bytes& b) { b[at.Named("#~").header + 9] = '-'; }, "does not accept: #-"},
      {"repeated stream", [&](Bytes& b) { std::memcpy(b.data() + at.Named("#US").header + 8, "#~\0\0", 4); },
       "repeats the stream #~"},
      {"stream outside", [&](Bytes& b) { Put32(b, at.Named("#~").header, 0xFFFFFFF0u); },
       "outside the metadata"},
      {"table version", [&](Bytes& b) { b[tables + 4] = 1; }, "unknown version"},
      {"heap flags", [&](Bytes& b) { b[tables + 6] |= 0x40; }, "unknown heap flags"},
      {"unknown table", [&](Bytes& b) { b[tables + 8 + 6] |= 0x01; }, "tables this reader does not know"},
      {"row count beyond tokens", [&](Bytes& b) { Put32(b, tables + 24, 0x01000000u); },
       "more rows than tokens"},
      {"rows beyond the stream", [&](Bytes& b) { Put32(b, tables + 24, 0x00FFFFFFu); },
       "run past their stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bad = good;
    c.corrupt(bad);
    std::string error;
    EXPECT_FALSE(Read(bad, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(MetadataReader, RandomCorruptionNeverReadsOutsideTheImage) {
  // Under the sanitizers this is the real check: any read past the buffer fails the run.
  const Bytes good = Assembly("icalls");
  const Layout at = Locate(good);
  // Limits the changes to the headers and the first 4096 bytes from the metadata root, where the
  // reader works, or to the file's end if that comes first.
  const std::size_t span = std::min(good.size(), at.root + 4096);
  std::mt19937 rng(20240611);
  for (int i = 0; i < 3000; ++i) {
    Bytes bad = good;
    // Changes one to four bytes: i = 0 gives one, i = 3 gives four. A position may repeat or
    // receive its old value.
    for (int k = 0; k < 1 + i % 4; ++k) bad[rng() % span] = static_cast<std::uint8_t>(rng());
    std::string error;
    auto r = interp::ReadAssemblyImports(bad, error);
    // Some altered images remain readable, so either outcome passes, but a refusal must carry a
    // message.
    EXPECT_TRUE(r || !error.empty());
  }
}

}  // namespace
