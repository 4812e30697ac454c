#pragma once
// The layout of the standard ECMA-335 metadata tables (0x00 to 0x2C): their columns and the coded
// indexes between them, from which row sizes follow. Internal to the metadata reader.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>

namespace interp::detail::schema {

enum class Col : std::uint8_t { U16, U32, Str, Guid, Blob, Index, Coded };

struct Column {
  Col kind = Col::U16;
  std::uint8_t arg = 0;  // table of an Index; coded-index kind of a Coded
};

enum Coded : std::uint8_t {
  kTypeDefOrRef,
  kHasConstant,
  kHasCustomAttribute,
  kHasFieldMarshal,
  kHasDeclSecurity,
  kMemberRefParent,
  kHasSemantics,
  kMethodDefOrRef,
  kMemberForwarded,
  kImplementation,
  kCustomAttributeType,
  kResolutionScope,
  kTypeOrMethodDef,
  kCodedCount,
};

struct CodedKind {
  unsigned tag_bits = 0;
  std::array<std::uint8_t, 22> tables{};
  std::uint8_t count = 0;
};

constexpr CodedKind MakeCoded(unsigned bits, std::initializer_list<std::uint8_t> tables) {
  CodedKind k;
  k.tag_bits = bits;
  for (std::uint8_t t : tables) k.tables[k.count++] = t;
  return k;
}

// Only the tables that exist count towards a coded index's size (the unused tags of
// CustomAttributeType name none).
inline constexpr std::array<CodedKind, kCodedCount> kCodedKinds = {
    MakeCoded(2, {0x02, 0x01, 0x1B}),
    MakeCoded(2, {0x04, 0x08, 0x17}),
    MakeCoded(5, {0x06, 0x04, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x00, 0x0E, 0x17, 0x14,
                  0x11, 0x1A, 0x1B, 0x20, 0x23, 0x26, 0x27, 0x28, 0x2A, 0x2C, 0x2B}),
    MakeCoded(1, {0x04, 0x08}),
    MakeCoded(2, {0x02, 0x06, 0x20}),
    MakeCoded(3, {0x02, 0x01, 0x1A, 0x06, 0x1B}),
    MakeCoded(1, {0x14, 0x17}),
    MakeCoded(1, {0x06, 0x0A}),
    MakeCoded(1, {0x04, 0x06}),
    MakeCoded(2, {0x26, 0x23, 0x27}),
    MakeCoded(3, {0x06, 0x0A}),
    MakeCoded(2, {0x00, 0x1A, 0x23, 0x01}),
    MakeCoded(1, {0x02, 0x06}),
};

inline constexpr int kTableCount = 0x2D;

enum Table : std::uint8_t {
  kModule = 0x00,
  kTypeRef = 0x01,
  kTypeDef = 0x02,
  kFieldPtr = 0x03,
  kField = 0x04,
  kMethodPtr = 0x05,
  kMethodDef = 0x06,
  kParamPtr = 0x07,
  kMemberRef = 0x0A,
  kCustomAttribute = 0x0C,
  kStandAloneSig = 0x11,
  kEventPtr = 0x13,
  kPropertyPtr = 0x16,
  kProperty = 0x17,
  kModuleRef = 0x1A,
  kTypeSpec = 0x1B,
  kImplMap = 0x1C,
  kEncLog = 0x1E,
  kEncMap = 0x1F,
  kAssembly = 0x20,
  kAssemblyRef = 0x23,
  kFile = 0x26,
  kNestedClass = 0x29,
  kMethodSpec = 0x2B,
};

// Splits a coded index into its table and row; nullopt for a tag that names no table. The tags of
// CustomAttributeType start at 2 (the lower ones are unused).
struct CodedRef {
  std::uint8_t table = 0;
  std::uint32_t row = 0;
};
constexpr std::optional<CodedRef> Decode(Coded kind, std::uint32_t value) {
  const CodedKind& k = kCodedKinds[kind];
  std::uint32_t tag = value & ((1u << k.tag_bits) - 1);
  if (kind == kCustomAttributeType) {
    if (tag < 2) return std::nullopt;
    tag -= 2;
  }
  if (tag >= k.count) return std::nullopt;
  return CodedRef{k.tables[tag], value >> k.tag_bits};
}

constexpr Column U16() {
  return {Col::U16, 0};
}
inline constexpr Column U32() {
  return {Col::U32, 0};
}
constexpr Column Str() {
  return {Col::Str, 0};
}
constexpr Column Guid() {
  return {Col::Guid, 0};
}
constexpr Column Blob() {
  return {Col::Blob, 0};
}
constexpr Column Idx(std::uint8_t table) {
  return {Col::Index, table};
}
constexpr Column Cod(Coded kind) {
  return {Col::Coded, kind};
}

struct TableSchema {
  std::array<Column, 9> columns{};
  std::uint8_t count = 0;
};

constexpr TableSchema MakeTable(std::initializer_list<Column> cols) {
  TableSchema t;
  for (Column c : cols) t.columns[t.count++] = c;
  return t;
}

// The Constant table's type is one byte followed by a padding byte: a 2-byte column.
inline constexpr std::array<TableSchema, kTableCount> kSchema = {
    MakeTable({U16(), Str(), Guid(), Guid(), Guid()}),                             // 00 Module
    MakeTable({Cod(kResolutionScope), Str(), Str()}),                              // 01 TypeRef
    MakeTable({U32(), Str(), Str(), Cod(kTypeDefOrRef), Idx(0x04), Idx(0x06)}),    // 02 TypeDef
    MakeTable({Idx(0x04)}),                                                        // 03 FieldPtr
    MakeTable({U16(), Str(), Blob()}),                                             // 04 Field
    MakeTable({Idx(0x06)}),                                                        // 05 MethodPtr
    MakeTable({U32(), U16(), U16(), Str(), Blob(), Idx(0x08)}),                    // 06 MethodDef
    MakeTable({Idx(0x08)}),                                                        // 07 ParamPtr
    MakeTable({U16(), U16(), Str()}),                                              // 08 Param
    MakeTable({Idx(0x02), Cod(kTypeDefOrRef)}),                                    // 09 InterfaceImpl
    MakeTable({Cod(kMemberRefParent), Str(), Blob()}),                             // 0A MemberRef
    MakeTable({U16(), Cod(kHasConstant), Blob()}),                                 // 0B Constant
    MakeTable({Cod(kHasCustomAttribute), Cod(kCustomAttributeType), Blob()}),      // 0C CustomAttribute
    MakeTable({Cod(kHasFieldMarshal), Blob()}),                                    // 0D FieldMarshal
    MakeTable({U16(), Cod(kHasDeclSecurity), Blob()}),                             // 0E DeclSecurity
    MakeTable({U16(), U32(), Idx(0x02)}),                                          // 0F ClassLayout
    MakeTable({U32(), Idx(0x04)}),                                                 // 10 FieldLayout
    MakeTable({Blob()}),                                                           // 11 StandAloneSig
    MakeTable({Idx(0x02), Idx(0x14)}),                                             // 12 EventMap
    MakeTable({Idx(0x14)}),                                                        // 13 EventPtr
    MakeTable({U16(), Str(), Cod(kTypeDefOrRef)}),                                 // 14 Event
    MakeTable({Idx(0x02), Idx(0x17)}),                                             // 15 PropertyMap
    MakeTable({Idx(0x17)}),                                                        // 16 PropertyPtr
    MakeTable({U16(), Str(), Blob()}),                                             // 17 Property
    MakeTable({U16(), Idx(0x06), Cod(kHasSemantics)}),                             // 18 MethodSemantics
    MakeTable({Idx(0x02), Cod(kMethodDefOrRef), Cod(kMethodDefOrRef)}),            // 19 MethodImpl
    MakeTable({Str()}),                                                            // 1A ModuleRef
    MakeTable({Blob()}),                                                           // 1B TypeSpec
    MakeTable({U16(), Cod(kMemberForwarded), Str(), Idx(0x1A)}),                   // 1C ImplMap
    MakeTable({U32(), Idx(0x04)}),                                                 // 1D FieldRVA
    MakeTable({U32(), U32()}),                                                     // 1E EncLog
    MakeTable({U32()}),                                                            // 1F EncMap
    MakeTable({U32(), U16(), U16(), U16(), U16(), U32(), Blob(), Str(), Str()}),   // 20 Assembly
    MakeTable({U32()}),                                                            // 21 AssemblyProcessor
    MakeTable({U32(), U32(), U32()}),                                              // 22 AssemblyOS
    MakeTable({U16(), U16(), U16(), U16(), U32(), Blob(), Str(), Str(), Blob()}),  // 23 AssemblyRef
    MakeTable({U32(), Idx(0x23)}),                                                 // 24 AssemblyRefProcessor
    MakeTable({U32(), U32(), U32(), Idx(0x23)}),                                   // 25 AssemblyRefOS
    MakeTable({U32(), Str(), Blob()}),                                             // 26 File
    MakeTable({U32(), U32(), Str(), Str(), Cod(kImplementation)}),                 // 27 ExportedType
    MakeTable({U32(), U32(), Str(), Cod(kImplementation)}),                        // 28 ManifestResource
    MakeTable({Idx(0x02), Idx(0x02)}),                                             // 29 NestedClass
    MakeTable({U16(), U16(), Cod(kTypeOrMethodDef), Str()}),                       // 2A GenericParam
    MakeTable({Cod(kMethodDefOrRef), Blob()}),                                     // 2B MethodSpec
    MakeTable({Idx(0x2A), Cod(kTypeDefOrRef)}),  // 2C GenericParamConstraint
};

// Method attributes and implementation flags that matter here.
inline constexpr std::uint16_t kMethodPinvokeImpl = 0x2000;
inline constexpr std::uint16_t kImplInternalCall = 0x1000;
// The low two implementation bits: 0 is IL; native and runtime-provided bodies are the others.
inline constexpr std::uint16_t kImplCodeTypeMask = 0x0003;

// Row counts above this cannot be named by a metadata token.
inline constexpr std::uint32_t kMaxRows = 0x00FFFFFF;

}  // namespace interp::detail::schema
