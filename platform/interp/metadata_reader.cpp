/*
 * Parses a .NET assembly from its raw bytes, without loading it into a runtime, and lists what it
 * refers to: types, members, assemblies, native imports and unsafe code. Reader::Run works in a
 * fixed order. ReadPe finds the metadata through the PE headers, ParseMetadataRoot splits it into
 * heaps and Tables::Parse lays out the rows; ReadNames then builds the owner lists that later name
 * lookups index. ReadReferences and ReadCode come last, resolving references and scanning
 * signatures and IL. Table rows count from 1, and one malformed piece makes the whole read fail
 * instead of giving a partial result.
 */
#include "platform/interp/metadata_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>

#include "platform/interp/detail/byte_view.h"
#include "platform/interp/detail/code_scan.h"
#include "platform/interp/detail/metadata_schema.h"

namespace interp {
namespace {

using detail::ByteView;
using namespace detail::schema;

// ---- the parsed tables ------------------------------------------------------------------------------

class Tables {
 public:
  // Must succeed before Get is used: it fills the row counts, offsets and row sizes that Get
  // computes with.
  bool Parse(ByteView stream, std::uint8_t heap_sizes, std::string& error);
  // Zero for a table the image leaves out, so loops from 1 to rows(t) simply do nothing for it.
  std::uint32_t rows(int table) const { return rows_[table]; }
  // Column `col` of row `row` (1-based) of `table`.
  std::optional<std::uint32_t> Get(int table, std::uint32_t row, int col) const;

 private:
  // Depends on rows_ and heap_sizes_, so it gives final answers only once every row count has been
  // read.
  unsigned Width(Column c) const;

  // Set as the last step of a successful Parse.
  ByteView data_;
  // Bit flags: 0x01 widens string indexes to 4 bytes, 0x02 GUID indexes, 0x04 blob indexes.
  std::uint8_t heap_sizes_ = 0;
  std::array<std::uint32_t, kTableCount> rows_{};
  // Byte offset of each table's first row, counted from the start of the table stream.
  std::array<std::uint64_t, kTableCount> offset_{};
  std::array<std::uint32_t, kTableCount> row_size_{};
};

// Column widths are not stored in the image; they follow from heap sizes and row counts. One wrong
// width shifts every later column and table, so this has to match the format exactly.
unsigned Tables::Width(Column c) const {
  switch (c.kind) {
    case Col::U16:
      return 2;
    case Col::U32:
      return 4;
    case Col::Str:
      return heap_sizes_ & 0x01 ? 4 : 2;
    case Col::Guid:
      return heap_sizes_ & 0x02 ? 4 : 2;
    case Col::Blob:
      return heap_sizes_ & 0x04 ? 4 : 2;
    case Col::Index:
      // A plain index takes 2 bytes while its target table has at most 65535 rows, and 4 bytes
      // from 65536 on.
      return rows_[c.arg] < 0x10000 ? 2 : 4;
    case Col::Coded: {
      // A coded index keeps a table tag in its low bits, which leaves fewer bits for the row. The
      // largest candidate table decides: with a 2-bit tag, 16383 rows still fit in 2 bytes, while
      // 16384 need 4.
      const CodedKind& k = kCodedKinds[c.arg];
      std::uint32_t most = 0;
      for (std::uint8_t i = 0; i < k.count; ++i) most = std::max(most, rows_[k.tables[i]]);
      return most < (1u << (16 - k.tag_bits)) ? 2 : 4;
    }
  }
  return 4;
}

// Reads the header and row counts first, then computes where each table starts. Tables lie back to
// back in table-number order, so each offset is the sum of the sizes of all tables before it.
bool Tables::Parse(ByteView stream, std::uint8_t heap_sizes, std::string& error) {
  heap_sizes_ = heap_sizes;
  auto major = stream.Read(4, 1);
  auto minor = stream.Read(5, 1);
  auto valid = stream.U64(8);
  if (!major || !minor || !valid) return error = "the metadata table header is truncated", false;
  if (*major != 2 || *minor != 0) return error = "the metadata tables have an unknown version", false;
  // A set bit past the schema means a table of unknown row size; nothing after it could be
  // located, so the image is refused.
  if (*valid >> kTableCount) return error = "the image uses metadata tables this reader does not know", false;
  // The fixed header is 24 bytes; the row counts follow, one 32-bit word for each bit set in the
  // mask and none for absent tables.
  std::uint64_t pos = 24;
  for (int t = 0; t < kTableCount; ++t) {
    if (!((*valid >> t) & 1)) continue;
    auto n = stream.U32(pos);
    if (!n) return error = "the metadata row counts are truncated", false;
    // The limit also keeps later sums such as methods + 1 far from 32-bit overflow.
    if (*n > kMaxRows) return error = "a metadata table has more rows than tokens can name", false;
    rows_[t] = *n;
    pos += 4;
  }
  // Needs its own loop: an index column's width can depend on the row count of a table with a
  // higher number, so all counts must be known before the first width is computed.
  for (int t = 0; t < kTableCount; ++t) {
    std::uint32_t size = 0;
    for (std::uint8_t c = 0; c < kSchema[t].count; ++c) size += Width(kSchema[t].columns[c]);
    row_size_[t] = size;
    offset_[t] = pos;
    // Multiplied in 64 bits, so large row counts cannot wrap and slip past the bounds check below.
    pos += std::uint64_t{rows_[t]} * size;
  }
  if (pos > stream.size()) return error = "the metadata tables run past their stream", false;
  data_ = stream;
  return true;
}

// Row 0, a row past the table's end and an unknown column all give nullopt, so callers can pass
// indexes straight from the image. Example: with a table at offset 100 and rows of 14 bytes, row 3
// starts at 100 + 2 * 14 = 128, and the widths of the columns before `col` are added to that.
std::optional<std::uint32_t> Tables::Get(int table, std::uint32_t row, int col) const {
  if (row == 0 || row > rows_[table] || col >= kSchema[table].count) return std::nullopt;
  std::uint64_t at = offset_[table] + std::uint64_t{row - 1} * row_size_[table];
  for (int c = 0; c < col; ++c) at += Width(kSchema[table].columns[c]);
  auto v = data_.Read(at, Width(kSchema[table].columns[col]));
  return v ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*v)) : std::nullopt;
}

// ---- the PE container -------------------------------------------------------------------------------

struct Section {
  // These three fields are copied from the section table as they stand; MapRva checks them against
  // each request.
  std::uint32_t virtual_address = 0;
  std::uint32_t raw_size = 0;
  std::uint32_t raw_pointer = 0;
};

// The file range of `length` bytes at `rva`, mapped through the first section that holds the address (as
// the runtime maps it); the whole range must lie in that section's raw data.
std::optional<ByteView> MapRva(const ByteView& file, const std::vector<Section>& sections, std::uint32_t rva,
                               std::uint32_t length, std::uint64_t* file_offset = nullptr) {
  for (const Section& s : sections) {
    // Tests by subtraction, because virtual_address + raw_size could wrap in 32 bits.
    if (rva < s.virtual_address || rva - s.virtual_address >= s.raw_size) continue;
    const std::uint64_t within = rva - s.virtual_address;
    // `within` is below raw_size here, so the subtraction cannot underflow. Example: a section at
    // 0x2000 with 0x600 raw bytes at file offset 0x400 maps RVA 0x2050 to 0x450, and at most 0x5B0
    // bytes may be asked for there. A longer range fails at once, without trying later sections.
    if (length > s.raw_size - within) return std::nullopt;
    const std::uint64_t offset = std::uint64_t{s.raw_pointer} + within;
    if (file_offset) *file_offset = offset;
    return file.Sub(offset, length);
  }
  return std::nullopt;
}

// An absent heap stays nullopt. Only `tables` is required; lookups in the other two fail when they
// are missing.
struct Heaps {
  std::optional<ByteView> strings, blobs, tables;
};

// Walks the stream list, records the heaps it needs and takes the heap-size flags from the table
// stream, since Tables::Parse needs them before it can work out any width. Only five stream names
// are accepted, each at most once.
bool ParseMetadataRoot(ByteView md, Heaps& heaps, std::uint8_t& heap_sizes, std::string& error) {
  // A read past the end gives an empty optional, which also compares unequal, so a metadata block
  // that is too short fails here too.
  if (md.U32(0) != 0x424A5342u) return error = "the metadata root has no signature", false;
  auto version_length = md.U32(12);
  if (!version_length || *version_length > 255)
    return error = "the metadata version text is malformed", false;
  // The runtime rounds the length up to whole words; so does this reader.
  std::uint64_t pos = 16 + ((std::uint64_t{*version_length} + 3) & ~std::uint64_t{3});
  // Two bytes of flags come before the count. With a version text of 12 bytes, pos is 28, the
  // count is at 30 and the first stream header at 32.
  auto stream_count = md.U16(pos + 2);
  if (!stream_count) return error = "the metadata stream list is truncated", false;
  pos += 4;
  bool seen_tables = false, seen_strings = false, seen_us = false, seen_guid = false, seen_blob = false;
  for (std::uint16_t i = 0; i < *stream_count; ++i) {
    auto offset = md.U32(pos);
    auto size = md.U32(pos + 4);
    auto name = md.CString(pos + 8, 31);
    if (!offset || !size || !name) return error = "a metadata stream header is malformed", false;
    // The name is zero-terminated and padded to a multiple of 4: "#~" takes 4 bytes, for a header
    // of 12, and "#Strings" takes 12, for a header of 20.
    pos += 8 + ((name->size() + 1 + 3) & ~std::size_t{3});
    auto body = md.Sub(*offset, *size);
    if (!body) return error = "a metadata stream lies outside the metadata", false;
    bool* seen = nullptr;
    if (*name == "#~") {
      seen = &seen_tables;
      heaps.tables = body;
    } else if (*name == "#Strings") {
      seen = &seen_strings;
      heaps.strings = body;
    } else if (*name == "#US") {
      // "#US" and "#GUID" are only checked for bounds and repetition; nothing here reads their
      // contents.
      seen = &seen_us;
    } else if (*name == "#GUID") {
      seen = &seen_guid;
    } else if (*name == "#Blob") {
      seen = &seen_blob;
      heaps.blobs = body;
    } else {
      // "#-" (uncompressed tables), "#JTD" and the rest change how the runtime reads the tables.
      return error = "the metadata has a stream this reader does not accept: " + std::string(*name), false;
    }
    // Heaps are assigned before this test, but a repeat fails the whole parse, so the overwritten
    // entry is never used.
    if (*seen) return error = "the metadata repeats the stream " + std::string(*name), false;
    *seen = true;
  }
  if (!heaps.tables) return error = "the metadata has no table stream", false;
  auto sizes = heaps.tables->Read(6, 1);
  if (!sizes) return error = "the metadata table header is truncated", false;
  heap_sizes = static_cast<std::uint8_t>(*sizes);
  // Any other flag could change the table layout in ways Width does not model.
  if (heap_sizes & ~0x07) return error = "the metadata table header has unknown heap flags", false;
  return true;
}

// Holds everything parsed from one image. It is meant for a single Run: ReadPe appends to
// sections_ and nothing clears it.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> image) : file_(image) {}
  std::optional<AssemblyImports> Run(std::string& error);

 private:
  // Stores the message and returns false, so a bool method can report and leave in one statement.
  bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
  }
  // Nullopt when there is no string heap or the index has no readable string, which is different
  // from an empty string: an empty namespace is normal.
  std::optional<std::string> String(std::uint32_t index) const {
    if (!heaps_.strings) return std::nullopt;
    auto s = heaps_.strings->CString(index, heaps_.strings->size());
    return s ? std::optional<std::string>(*s) : std::nullopt;
  }
  std::optional<std::string> StringColumn(int table, std::uint32_t row, int col) const {
    auto index = tables_.Get(table, row, col);
    return index ? String(*index) : std::nullopt;
  }
  bool ReadPe(std::string& error);
  bool ReadNames(std::string& error);
  std::optional<std::string> TypeName(std::uint32_t type_row, int depth = 0) const;
  std::optional<std::string> MethodName(std::uint32_t method_row) const;
  std::optional<std::string> TypeRefName(std::uint32_t row, int depth = 0) const;
  std::optional<ByteView> Blob(std::uint32_t index) const;
  // The name a member reference resolves to (see AssemblyImports::member_refs); empty for a member of the
  // assembly's own types; nullopt when the reference does not decode.
  std::optional<std::string> MemberOwner(std::uint32_t parent, const std::string& member) const;
  std::optional<std::string> OwnMember(std::uint32_t type_row, const std::string& member, int depth) const;
  // The type a TypeDefOrRef-coded value names, by kind and row, through a generic instance's definition.
  std::optional<std::string> BaseMember(std::uint32_t coded, const std::string& member, int depth) const;
  // Matches on the name alone, whatever the signature, and covers both methods and fields.
  bool Defines(std::uint32_t type_row, const std::string& member) const;
  bool ReadReferences(AssemblyImports& out, std::string& error);
  bool ReadCode(AssemblyImports& out, std::string& error);

  ByteView file_;
  std::vector<Section> sections_;
  Heaps heaps_;
  Tables tables_;
  // Slot 0 is unused. A value of 0 marks a method that comes before the first type's list, which
  // MethodName prints under "<module>".
  std::vector<std::uint32_t> method_owner_;    // per MethodDef row: its TypeDef row
  std::vector<std::uint32_t> enclosing_type_;  // per TypeDef row: its enclosing TypeDef row, 0 for none
  // The extra last entry lets [t, t + 1) give the field range of every type, the last one
  // included.
  std::vector<std::uint32_t> field_start_;     // per TypeDef row (and one past the last): its first Field row
};

// Follows the chain from the DOS header to the PE header, the section table, the CLI header and
// the metadata root, checking each step before using its values. On success tables_ and heaps_ are
// ready for ReadNames.
bool Reader::ReadPe(std::string& error) {
  if (file_.size() < 0x40 || file_.U16(0) != 0x5A4Du) return Fail(error, "not a PE image (no MZ header)");
  auto pe = file_.U32(0x3C);
  if (!pe || file_.U32(*pe) != 0x00004550u) return Fail(error, "not a PE image (no PE signature)");
  // Widened to 64 bits, since the header offset comes from the file and adding to it could wrap.
  const std::uint64_t coff = std::uint64_t{*pe} + 4;
  auto section_count = file_.U16(coff + 2);
  auto optional_size = file_.U16(coff + 16);
  if (!section_count || !optional_size) return Fail(error, "the PE file header is truncated");
  const std::uint64_t opt = coff + 20;
  auto magic = file_.U16(opt);
  if (!magic) return Fail(error, "the PE optional header is truncated");
  std::uint64_t dir_count_at = 0, dirs_at = 0;
  // The two optional header kinds (32-bit and 64-bit images) place the data directories at
  // different offsets, so both positions are chosen here and the code after this is shared.
  if (*magic == 0x10B) {
    dir_count_at = 92, dirs_at = 96;
  } else if (*magic == 0x20B) {
    dir_count_at = 108, dirs_at = 112;
  } else {
    return Fail(error, "the PE optional header has an unknown kind");
  }
  auto dir_count = file_.U32(opt + dir_count_at);
  // The CLI header is directory 14, so at least 15 entries of 8 bytes must exist and also fit in
  // the declared header size: 96 + 120 = 216 bytes for the first kind, 112 + 120 = 232 for the
  // second.
  if (!dir_count || *dir_count < 15 || dirs_at + 15 * 8 > *optional_size)
    return Fail(error, "the PE image has no CLI header directory");
  auto cli_rva = file_.U32(opt + dirs_at + 14 * 8);
  auto cli_size = file_.U32(opt + dirs_at + 14 * 8 + 4);
  if (!cli_rva || !cli_size) return Fail(error, "the PE directories are truncated");

  // The section table follows the optional header at its declared size, not at the size its kind
  // would suggest.
  const std::uint64_t table = opt + *optional_size;
  if (*section_count > 96) return Fail(error, "the PE image has too many sections");
  for (std::uint16_t i = 0; i < *section_count; ++i) {
    const std::uint64_t at = table + std::uint64_t{i} * 40;
    auto va = file_.U32(at + 12);
    auto raw_size = file_.U32(at + 16);
    auto raw_pointer = file_.U32(at + 20);
    if (!va || !raw_size || !raw_pointer) return Fail(error, "the PE section table is truncated");
    sections_.push_back({*va, *raw_size, *raw_pointer});
  }

  if (*cli_size < 72) return Fail(error, "the CLI header is too small");
  // Sections must be read before this point, because every RVA from here on is mapped through
  // them.
  auto cli = MapRva(file_, sections_, *cli_rva, 72);
  if (!cli) return Fail(error, "the CLI header lies outside the image");
  auto md_rva = cli->U32(8);
  auto md_size = cli->U32(12);
  std::uint64_t md_offset = 0;
  // A failed read of either field and a failed mapping both end as nullopt, so the one test below
  // covers all three cases.
  auto md = md_rva && md_size ? MapRva(file_, sections_, *md_rva, *md_size, &md_offset) : std::nullopt;
  if (!md) return Fail(error, "the metadata lies outside the image");
  // The runtime aligns stream headers by address; on a word-aligned root that equals aligning by offset.
  if (md_offset % 4 != 0) return Fail(error, "the metadata root is not word-aligned");
  std::uint8_t heap_sizes = 0;
  if (!ParseMetadataRoot(*md, heaps_, heap_sizes, error)) return false;
  return tables_.Parse(*heaps_.tables, heap_sizes, error);
}

// Turns the start-of-list columns of the type table into direct lookups and records nesting. It
// has to run before TypeName, MethodName, Defines or OwnMember, which index these vectors.
bool Reader::ReadNames(std::string& error) {
  // Indirection and edit-and-continue tables change how rows map to owners; compilers of town code never
  // write them.
  for (int t : {kFieldPtr, kMethodPtr, kParamPtr, kEventPtr, kPropertyPtr, kEncLog, kEncMap})
    if (tables_.rows(t) != 0) return Fail(error, "the metadata uses indirection or edit-and-continue tables");

  const std::uint32_t types = tables_.rows(kTypeDef);
  const std::uint32_t methods = tables_.rows(kMethodDef);
  method_owner_.assign(std::size_t{methods} + 1, 0);
  std::uint32_t previous = 1;
  // A type's methods run from its own first row up to the next type's first row. With 5 methods
  // and first rows 1, 1 and 4, type 1 owns none, type 2 owns rows 1 to 3 and type 3 owns 4 and 5.
  for (std::uint32_t t = 1; t <= types; ++t) {
    auto first = tables_.Get(kTypeDef, t, 5);
    auto next = t < types ? tables_.Get(kTypeDef, t + 1, 5) : std::optional<std::uint32_t>(methods + 1);
    // Starting `previous` at 1 rejects a first row of 0, and the upper bound keeps the writes to
    // method_owner_ inside the vector.
    if (!first || !next || *first < previous || *next < *first || *next > methods + 1)
      return Fail(error, "the type table's method lists are out of order");
    for (std::uint32_t m = *first; m < *next; ++m) method_owner_[m] = t;
    previous = *first;
  }
  const std::uint32_t fields = tables_.rows(kField);
  // Filled with fields + 1, so the entry past the last type already marks the end of the final
  // field range.
  field_start_.assign(std::size_t{types} + 2, fields + 1);
  std::uint32_t previous_field = 1;
  for (std::uint32_t t = 1; t <= types; ++t) {
    auto first = tables_.Get(kTypeDef, t, 4);
    // Ascending starts matter: ReadCode and Defines loop from one start to the next and rely on
    // every range staying inside the field table.
    if (!first || *first < previous_field || *first > fields + 1)
      return Fail(error, "the type table's field lists are out of order");
    field_start_[t] = previous_field = *first;
  }
  enclosing_type_.assign(std::size_t{types} + 1, 0);
  for (std::uint32_t r = 1; r <= tables_.rows(kNestedClass); ++r) {
    auto nested = tables_.Get(kNestedClass, r, 0);
    auto outer = tables_.Get(kNestedClass, r, 1);
    if (!nested || !outer || *nested == 0 || *nested > types || *outer == 0 || *outer > types)
      return Fail(error, "the nested-class table names a type that does not exist");
    // If a type is listed twice, the later row wins. Cycles are not looked for here; the depth
    // limit in TypeName stops them.
    enclosing_type_[*nested] = *outer;
  }
  return true;
}

// Builds "Namespace.Outer/Inner" by recursing through the enclosing types. The limit of 64 makes a
// type nested in itself give nullopt instead of endless recursion.
std::optional<std::string> Reader::TypeName(std::uint32_t type_row, int depth) const {
  if (type_row == 0 || depth > 64) return std::nullopt;
  auto name = StringColumn(kTypeDef, type_row, 1);
  auto space = StringColumn(kTypeDef, type_row, 2);
  if (!name || !space) return std::nullopt;
  std::string own = space->empty() ? *name : *space + "." + *name;
  // The index is in range: the column reads above have already failed for any row past the table.
  if (const std::uint32_t outer = enclosing_type_[type_row]) {
    auto outer_name = TypeName(outer, depth + 1);
    if (!outer_name) return std::nullopt;
    return *outer_name + "/" + own;
  }
  return own;
}

// The name is read first, so a row outside the table returns before method_owner_ is indexed.
std::optional<std::string> Reader::MethodName(std::uint32_t method_row) const {
  auto name = StringColumn(kMethodDef, method_row, 3);
  if (!name) return std::nullopt;
  const std::uint32_t owner = method_owner_[method_row];
  if (owner == 0) return "<module>::" + *name;
  auto type = TypeName(owner);
  return type ? std::optional<std::string>(*type + "::" + *name) : std::nullopt;
}

std::optional<std::string> Reader::TypeRefName(std::uint32_t row, int depth) const {
  if (depth > 64) return std::nullopt;
  auto name = StringColumn(kTypeRef, row, 1);
  auto space = StringColumn(kTypeRef, row, 2);
  auto scope = tables_.Get(kTypeRef, row, 0);
  if (!name || !space || !scope) return std::nullopt;
  std::string own = space->empty() ? *name : *space + "." + *name;
  // A scope that is itself a type reference means a nested type, so the outer name is put in
  // front. Other scopes add nothing: the result does not say which assembly the type comes from.
  auto where = Decode(kResolutionScope, *scope);
  if (where && where->table == kTypeRef && where->row != 0) {
    auto outer = TypeRefName(where->row, depth + 1);
    if (!outer) return std::nullopt;
    return *outer + "/" + own;
  }
  return own;
}

std::optional<ByteView> Reader::Blob(std::uint32_t index) const {
  if (!heaps_.blobs) return std::nullopt;
  std::uint64_t pos = index;
  // Moves pos past the length prefix, which takes 1, 2 or 4 bytes. A prefix of 0x05 at index 10
  // therefore gives the five bytes from 11 to 15.
  auto length = detail::ReadCompressed(*heaps_.blobs, pos);
  if (!length) return std::nullopt;
  return heaps_.blobs->Sub(pos, *length);
}

// Searches every method row, since method_owner_ maps only from method to type, but just the
// type's own range of fields. An unreadable name compares unequal and counts as no match.
bool Reader::Defines(std::uint32_t type_row, const std::string& member) const {
  // The vector has types + 2 entries, so this admits exactly rows 1 to types and keeps type_row +
  // 1 valid as an index.
  if (type_row == 0 || type_row >= field_start_.size() - 1) return false;
  const std::uint32_t methods = tables_.rows(kMethodDef);
  for (std::uint32_t m = 1; m <= methods; ++m)
    if (method_owner_[m] == type_row && StringColumn(kMethodDef, m, 3) == member) return true;
  for (std::uint32_t f = field_start_[type_row]; f < field_start_[type_row + 1]; ++f)
    if (StringColumn(kField, f, 1) == member) return true;
  return false;
}

// Continues a member search in a base type. A type outside the assembly ends it with a name; one
// of the assembly's own types goes back to OwnMember; a generic instance is unwrapped to its
// definition and tried again.
std::optional<std::string> Reader::BaseMember(std::uint32_t coded, const std::string& member,
                                              int depth) const {
  auto base = Decode(kTypeDefOrRef, coded);
  if (!base) return std::nullopt;
  if (base->table == kTypeRef) {
    auto name = TypeRefName(base->row);
    return name ? std::optional<std::string>(*name + "::" + member) : std::nullopt;
  }
  // The depth grows with each step up the hierarchy, so an inheritance cycle ends in nullopt at
  // the limit in OwnMember.
  if (base->table == kTypeDef) return OwnMember(base->row, member, depth + 1);
  // A generic instance: the member belongs to (or is inherited by) its definition.
  auto spec = tables_.Get(kTypeSpec, base->row, 0);
  auto blob = spec ? Blob(*spec) : std::nullopt;
  if (!blob) return std::nullopt;
  // Byte 0 is the element type (0x15 for a generic instance) and byte 1 tells class from value
  // type, so the definition's token starts at 2.
  std::uint64_t pos = 2;
  auto kind = blob->Read(0, 1);
  auto inner = blob->Read(1, 1);
  if (!kind || *kind != 0x15 || !inner) return "<TypeSpec>::" + member;
  auto token = detail::ReadCompressed(*blob, pos);
  if (!token) return std::nullopt;
  // Compressed TypeDefOrRef tokens carry the same two-bit tag as the coded index.
  if (depth > 64) return std::nullopt;
  return BaseMember(*token, member, depth + 1);
}

// Finds where a member named on one of the assembly's own types really comes from. If Foo extends
// Bar, Bar extends System.Object and neither defines ToString, a reference to Foo's ToString
// passes through both and comes back as "System.Object::ToString". Without this walk, an inherited
// outside member would look like the assembly's own.
std::optional<std::string> Reader::OwnMember(std::uint32_t type_row, const std::string& member,
                                             int depth) const {
  if (depth > 64) return std::nullopt;
  // An empty string, unlike nullopt, means found inside the assembly; ReadReferences leaves such
  // members out of its list.
  if (Defines(type_row, member)) return std::string();
  auto extends = tables_.Get(kTypeDef, type_row, 3);
  if (!extends) return std::nullopt;
  if (*extends == 0 || Decode(kTypeDefOrRef, *extends).value_or(CodedRef{}).row == 0) {
    // No base (an interface, or the module's own root): the runtime finds nothing; name it as it stands.
    auto own = TypeName(type_row);
    return own ? std::optional<std::string>(*own + "::" + member) : std::nullopt;
  }
  return BaseMember(*extends, member, depth);
}

// Decides by the kind of parent: references to outside types are named directly, own types are
// searched through their bases, and type specifications are judged by the first byte of their
// signature.
std::optional<std::string> Reader::MemberOwner(std::uint32_t parent, const std::string& member) const {
  auto p = Decode(kMemberRefParent, parent);
  if (!p) return std::nullopt;
  switch (p->table) {
    case kTypeRef: {
      auto name = TypeRefName(p->row);
      return name ? std::optional<std::string>(*name + "::" + member) : std::nullopt;
    }
    case kTypeDef:
      return OwnMember(p->row, member, 0);
    case kMethodDef:  // a varargs call site of one of the assembly's own methods
      return std::string();
    case kModuleRef:
      return "<module>::" + member;
    default: {  // a TypeSpec
      auto spec = tables_.Get(kTypeSpec, p->row, 0);
      auto blob = spec ? Blob(*spec) : std::nullopt;
      if (!blob) return std::nullopt;
      auto kind = blob->Read(0, 1);
      if (!kind) return std::nullopt;
      // The runtime's own methods of array types (Get, Set, Address, constructors of ranked arrays).
      if (*kind == 0x14 || *kind == 0x1D) return "System.Array::" + member;
      if (*kind != 0x15) return "<TypeSpec>::" + member;
      std::uint64_t pos = 2;
      auto token = detail::ReadCompressed(*blob, pos);
      if (!token) return std::nullopt;
      return BaseMember(*token, member, 0);
    }
  }
}

namespace {

// Keeps the order of first appearance. The search is linear, so the cost grows with the number of
// distinct entries.
void AddOnce(std::vector<std::string>& list, std::string value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(std::move(value));
}

}  // namespace

// Fills type_refs and member_refs and looks for the module's unverifiable-code mark. Every row has
// to decode, even one that adds nothing to the output, so an unreadable reference is reported and
// not skipped.
bool Reader::ReadReferences(AssemblyImports& out, std::string& error) {
  for (std::uint32_t r = 1; r <= tables_.rows(kTypeRef); ++r) {
    auto name = TypeRefName(r);
    if (!name) return Fail(error, "the metadata has an unreadable type reference");
    // References that differ only in the assembly they point to share one name and become a single
    // entry.
    AddOnce(out.type_refs, *name);
  }
  for (std::uint32_t r = 1; r <= tables_.rows(kMemberRef); ++r) {
    auto parent = tables_.Get(kMemberRef, r, 0);
    auto name = StringColumn(kMemberRef, r, 1);
    auto owner = parent && name ? MemberOwner(*parent, *name) : std::nullopt;
    if (!owner) return Fail(error, "the metadata has an unreadable member reference");
    if (!owner->empty()) AddOnce(out.member_refs, *owner);
  }
  for (std::uint32_t r = 1; r <= tables_.rows(kMethodSpec); ++r)
    if (!tables_.Get(kMethodSpec, r, 0) || !Decode(kMethodDefOrRef, *tables_.Get(kMethodSpec, r, 0)))
      return Fail(error, "the metadata has an unreadable method instantiation");
  // The compiler marks a module built from unsafe code with an attribute on the module itself.
  for (std::uint32_t r = 1; r <= tables_.rows(kCustomAttribute); ++r) {
    auto parent = tables_.Get(kCustomAttribute, r, 0);
    auto type = tables_.Get(kCustomAttribute, r, 1);
    auto target = parent ? Decode(kHasCustomAttribute, *parent) : std::nullopt;
    auto ctor = type ? Decode(kCustomAttributeType, *type) : std::nullopt;
    if (!target || !ctor) return Fail(error, "the metadata has an unreadable custom attribute");
    // Only attributes on the module whose constructor is a member reference matter; a constructor
    // defined in this assembly cannot belong to the system attribute.
    if (target->table != kModule || ctor->table != kMemberRef) continue;
    auto owner = tables_.Get(kMemberRef, ctor->row, 0);
    auto p = owner ? Decode(kMemberRefParent, *owner) : std::nullopt;
    if (p && p->table == kTypeRef && TypeRefName(p->row) == "System.Security.UnverifiableCodeAttribute")
      AddOnce(out.unsafe_code, "the module is marked as unverifiable code");
  }
  return true;
}

// Scans every signature and IL body. Unsafe constructs are added to the output and the scan goes
// on, whereas malformed data stops it. Methods go first because they supply the names under which
// local variable signatures are reported.
bool Reader::ReadCode(AssemblyImports& out, std::string& error) {
  // Returns false only for unreadable or malformed signatures; finding unsafe code still returns
  // true.
  auto scan = [&](std::optional<std::uint32_t> blob_index, bool type_spec, const std::string& where) {
    auto blob = blob_index ? Blob(*blob_index) : std::nullopt;
    if (!blob) return Fail(error, "the metadata has an unreadable signature of " + where);
    detail::ScanResult r = type_spec ? detail::ScanTypeSpec(*blob) : detail::ScanSignature(*blob);
    if (!r.error.empty()) return Fail(error, r.error + " (" + where + ")");
    if (!r.unsafe.empty()) AddOnce(out.unsafe_code, r.unsafe + " in the signature of " + where);
    return true;
  };
  // Local variable signatures are named after the method whose body uses them.
  std::vector<std::string> locals_of(std::size_t{tables_.rows(kStandAloneSig)} + 1);
  for (std::uint32_t m = 1; m <= tables_.rows(kMethodDef); ++m) {
    auto name = MethodName(m);
    auto rva = tables_.Get(kMethodDef, m, 0);
    auto impl = tables_.Get(kMethodDef, m, 1);
    if (!name || !rva || !impl) return Fail(error, "the metadata has an unreadable method");
    if (!scan(tables_.Get(kMethodDef, m, 4), false, *name)) return false;
    // No body, as for abstract or extern methods. The signature above has been scanned all the
    // same.
    if (*rva == 0) continue;
    // The body is not IL, so it is recorded as native and not given to the IL scanner, which could
    // not make sense of it.
    if ((*impl & kImplCodeTypeMask) != 0) {
      AddOnce(out.unsafe_code, "a native method body in " + *name);
      continue;
    }
    auto head = MapRva(file_, sections_, *rva, 1);
    if (!head) return Fail(error, "the body of " + *name + " lies outside the image");
    // Reading without a check is fine: the mapping above has just guaranteed this one byte.
    const std::uint8_t first = static_cast<std::uint8_t>(*head->Read(0, 1));
    std::optional<ByteView> code;
    // Tiny header: one byte with the format in the low two bits and the code size in the upper
    // six. 0x2A, for example, has low bits 10 and means 10 bytes of code.
    if ((first & 0x03) == 0x02) {
      auto body = MapRva(file_, sections_, *rva, 1u + (first >> 2));
      code = body ? body->Sub(1, first >> 2) : std::nullopt;
    } else if ((first & 0x03) == 0x03) {
      auto fat = MapRva(file_, sections_, *rva, 12);
      auto flags = fat ? fat->U16(0) : std::nullopt;
      auto size = fat ? fat->U32(4) : std::nullopt;
      auto locals = fat ? fat->U32(8) : std::nullopt;
      // The top four flag bits give the header size in 4-byte words, which must be 3, for 12
      // bytes. The size limit guards the 32-bit sum 12 + size: at RVA 0x2050 a size of 0xFFFFFFFC
      // is refused here, where the sum would have wrapped to 8.
      if (!flags || !size || !locals || (*flags >> 12) != 3 || *size > 0xFFFFFFF0u - *rva)
        return Fail(error, "the body header of " + *name + " is malformed");
      auto body = MapRva(file_, sections_, *rva, 12 + *size);
      code = body ? body->Sub(12, *size) : std::nullopt;
      // The token holds the table number in its top byte and the row in the lower three. A token
      // of 0 means the method has no locals; otherwise the row is checked before it indexes
      // locals_of.
      const std::uint32_t sig_row = *locals & 0x00FFFFFF;
      if (*locals != 0) {
        if ((*locals >> 24) != kStandAloneSig || sig_row == 0 || sig_row > tables_.rows(kStandAloneSig))
          return Fail(error, "the body of " + *name + " names no local variable signature");
        // Methods can share one signature row; the first one to use it gives the name.
        if (locals_of[sig_row].empty()) locals_of[sig_row] = *name;
      }
    } else {
      return Fail(error, "the body header of " + *name + " is malformed");
    }
    if (!code) return Fail(error, "the body of " + *name + " lies outside the image");
    detail::ScanResult r = detail::ScanIl(*code);
    if (!r.error.empty()) return Fail(error, r.error + " (" + *name + ")");
    if (!r.unsafe.empty()) AddOnce(out.unsafe_code, r.unsafe + " in " + *name);
  }
  // Goes through all rows, so signatures that no method body names are scanned too.
  for (std::uint32_t r = 1; r <= tables_.rows(kStandAloneSig); ++r) {
    const std::string where =
        locals_of[r].empty() ? "a stand-alone signature" : "the locals of " + locals_of[r];
    if (!scan(tables_.Get(kStandAloneSig, r, 0), false, where)) return false;
  }
  for (std::uint32_t t = 1; t <= tables_.rows(kTypeDef); ++t) {
    auto type = TypeName(t);
    if (!type) return Fail(error, "the metadata has an unreadable type");
    for (std::uint32_t f = field_start_[t]; f < field_start_[t + 1]; ++f) {
      auto name = StringColumn(kField, f, 1);
      if (!name || !scan(tables_.Get(kField, f, 2), false, *type + "::" + *name)) return false;
    }
  }
  for (std::uint32_t r = 1; r <= tables_.rows(kMemberRef); ++r) {
    auto name = StringColumn(kMemberRef, r, 1);
    if (!name || !scan(tables_.Get(kMemberRef, r, 2), false, "the reference to " + *name)) return false;
  }
  for (std::uint32_t r = 1; r <= tables_.rows(kProperty); ++r) {
    auto name = StringColumn(kProperty, r, 1);
    if (!name || !scan(tables_.Get(kProperty, r, 2), false, "the property " + *name)) return false;
  }
  // Type specifications have their own grammar, a bare type with no leading calling-convention
  // byte, hence the different scanner.
  for (std::uint32_t r = 1; r <= tables_.rows(kTypeSpec); ++r)
    if (!scan(tables_.Get(kTypeSpec, r, 0), true, "a TypeSpec")) return false;
  for (std::uint32_t r = 1; r <= tables_.rows(kMethodSpec); ++r)
    if (!scan(tables_.Get(kMethodSpec, r, 1), false, "a method instantiation")) return false;
  return true;
}

// Runs the phases and copies the simple name tables itself. The order matters: ReadNames needs the
// tables from ReadPe, and everything after it needs the owner lists.
std::optional<AssemblyImports> Reader::Run(std::string& error) {
  if (!ReadPe(error) || !ReadNames(error)) return std::nullopt;
  AssemblyImports out;
  auto bad = [&](const char* what) {
    error = std::string("the metadata has an unreadable ") + what;
    return std::nullopt;
  };
  // An assembly has at most one identity row. A file with none is accepted and leaves
  // assembly_name as it was constructed.
  if (tables_.rows(kAssembly) > 1) return bad("assembly table");
  if (tables_.rows(kAssembly) == 1) {
    auto name = StringColumn(kAssembly, 1, 7);
    if (!name) return bad("assembly name");
    out.assembly_name = *name;
  }
  for (std::uint32_t r = 1; r <= tables_.rows(kAssemblyRef); ++r) {
    auto name = StringColumn(kAssemblyRef, r, 6);
    if (!name) return bad("assembly reference");
    out.assembly_refs.push_back(*name);
  }
  for (std::uint32_t r = 1; r <= tables_.rows(kModuleRef); ++r) {
    auto name = StringColumn(kModuleRef, r, 0);
    if (!name) return bad("module reference");
    // Added without removing duplicates, so that entry r - 1 stays the module of row r; the native
    // import loop below depends on that.
    out.module_refs.push_back(*name);
  }
  for (std::uint32_t r = 1; r <= tables_.rows(kFile); ++r) {
    auto name = StringColumn(kFile, r, 1);
    if (!name) return bad("file entry");
    out.files.push_back(*name);
  }
  for (std::uint32_t r = 1; r <= tables_.rows(kImplMap); ++r) {
    auto entry = StringColumn(kImplMap, r, 2);
    auto scope = tables_.Get(kImplMap, r, 3);
    if (!entry || !scope) return bad("native import");
    std::string library = "?";
    // The scope is a 1-based module row, so scope 2 picks module_refs[1]. A scope outside the
    // table keeps "?" and the import is still listed.
    if (*scope >= 1 && *scope <= tables_.rows(kModuleRef)) library = out.module_refs[*scope - 1];
    out.pinvoke_imports.push_back(library + "!" + *entry);
  }
  for (std::uint32_t m = 1; m <= tables_.rows(kMethodDef); ++m) {
    auto impl = tables_.Get(kMethodDef, m, 1);
    auto flags = tables_.Get(kMethodDef, m, 2);
    if (!impl || !flags) return bad("method");
    // The cheap flag test comes first, so names are built only for methods that will be listed.
    if (!(*flags & kMethodPinvokeImpl) && !(*impl & kImplInternalCall)) continue;
    auto name = MethodName(m);
    if (!name) return bad("method name");
    // The two tests are independent: a method carrying both flags goes into both lists.
    if (*flags & kMethodPinvokeImpl) out.pinvoke_methods.push_back(*name);
    if (*impl & kImplInternalCall) out.internal_calls.push_back(*name);
  }
  if (!ReadReferences(out, error) || !ReadCode(out, error)) return std::nullopt;
  return out;
}

}  // namespace

// `image` has to stay valid for the duration of the call; the result holds its own strings. On
// failure it returns nullopt with the reason in `error`, which a successful read leaves untouched.
std::optional<AssemblyImports> ReadAssemblyImports(std::span<const std::uint8_t> image, std::string& error) {
  Reader reader(image);
  return reader.Run(error);
}

}  // namespace interp
