#include "platform/interp/detail/code_scan.h"

namespace interp::detail {
namespace {

// Nesting of signature types beyond this is refused: no compiler writes it, and the walk stays bounded.
constexpr int kMaxTypeDepth = 64;

enum Element : std::uint8_t {
  kVoid = 0x01,
  kPtr = 0x0F,
  kByRef = 0x10,
  kValueType = 0x11,
  kClass = 0x12,
  kVar = 0x13,
  kArray = 0x14,
  kGenericInst = 0x15,
  kTypedByRef = 0x16,
  kNativeInt = 0x18,
  kNativeUInt = 0x19,
  kFnPtr = 0x1B,
  kObject = 0x1C,
  kSzArray = 0x1D,
  kMVar = 0x1E,
  kCModReqd = 0x1F,
  kCModOpt = 0x20,
  kSentinel = 0x41,
  kPinned = 0x45,
};

class SigWalker {
 public:
  explicit SigWalker(ByteView blob) : blob_(blob) {}

  ScanResult Run() {
    auto first = Byte();
    if (!first) return Result();
    switch (*first) {
      case 0x06:  // field
        Type(0);
        break;
      case 0x07: {  // local variables
        auto count = Count();
        for (std::uint32_t i = 0; count && i < *count && Ok(); ++i) Type(0);
        break;
      }
      case 0x0A: {  // generic method instantiation
        auto count = Count();
        for (std::uint32_t i = 0; count && i < *count && Ok(); ++i) Type(0);
        break;
      }
      default:
        if ((*first & 0x0F) == 0x08) {  // property
          auto count = Count();
          Type(0);
          for (std::uint32_t i = 0; count && i < *count && Ok(); ++i) Type(0);
        } else {
          Method(*first);
        }
        break;
    }
    return Result();
  }

  // A bare type, the form of a TypeSpec blob.
  ScanResult RunType() {
    Type(0);
    return Result();
  }

 private:
  bool Ok() const { return result_.error.empty() && result_.unsafe.empty(); }
  ScanResult Result() {
    if (result_.error.empty() && result_.unsafe.empty() && pos_ != blob_.size())
      result_.error = "a signature has bytes after its end";
    return result_;
  }
  void Fail(const char* why) {
    if (result_.error.empty()) result_.error = why;
  }
  void Unsafe(const char* what) {
    if (result_.unsafe.empty()) result_.unsafe = what;
  }
  std::optional<std::uint8_t> Byte() {
    auto b = blob_.Read(pos_, 1);
    if (!b) {
      Fail("a signature is truncated");
      return std::nullopt;
    }
    ++pos_;
    return static_cast<std::uint8_t>(*b);
  }
  std::optional<std::uint32_t> Count() {
    auto n = ReadCompressed(blob_, pos_);
    if (!n) Fail("a signature has a malformed number");
    // Each counted item takes at least one byte: a count beyond the bytes left is malformed, and the
    // loops over it stay bounded by the blob.
    if (n && *n > blob_.size() - pos_) {
      Fail("a signature counts more items than it holds");
      return std::nullopt;
    }
    return n;
  }

  void Method(std::uint8_t conv) {
    const std::uint8_t kind = conv & 0x0F;
    if (kind > 5) return Fail("a signature has an unknown calling convention");
    // The C, stdcall, thiscall and fastcall conventions describe native functions: only calli uses them.
    if (kind >= 1 && kind <= 4) return Unsafe("an unmanaged calling convention");
    if (conv & 0x10)
      if (!Count()) return;
    auto params = Count();
    if (!params) return;
    Type(0);  // the return type
    for (std::uint32_t i = 0; i < *params && Ok(); ++i) Type(0);
  }

  void Type(int depth) {
    if (!Ok()) return;
    if (depth > kMaxTypeDepth) return Fail("a signature nests too deeply");
    auto b = Byte();
    if (!b) return;
    switch (*b) {
      case kVoid:
      case kTypedByRef:
      case kNativeInt:
      case kNativeUInt:
      case kObject:
        return;
      case kPtr:
        return Unsafe("a pointer type");
      case kFnPtr:
        return Unsafe("a function pointer type");
      case kPinned:
        return Unsafe("a pinned local");
      case kByRef:
      case kSentinel:
        return Type(depth + 1);
      case kValueType:
      case kClass:
        Token();
        return;
      case kVar:
      case kMVar:
        Number();
        return;
      case kSzArray:
        return Type(depth + 1);
      case kCModReqd:
      case kCModOpt:
        Token();
        return Type(depth + 1);
      case kArray: {
        Type(depth + 1);
        Number();  // rank
        for (int part = 0; part < 2 && Ok(); ++part) {
          auto n = Count();
          for (std::uint32_t i = 0; n && i < *n && Ok(); ++i) Number();
        }
        return;
      }
      case kGenericInst: {
        auto kind = Byte();
        if (!kind) return;
        if (*kind != kClass && *kind != kValueType)
          return Fail("a generic instance is neither class nor value");
        Token();
        auto n = Count();
        if (n && *n == 0) return Fail("a generic instance has no arguments");
        for (std::uint32_t i = 0; n && i < *n && Ok(); ++i) Type(depth + 1);
        return;
      }
      default:
        if (*b >= 0x02 && *b <= 0x0E) return;  // the primitive types, string included
        return Fail("a signature has an unknown element type");
    }
  }
  void Token() {
    auto t = ReadCompressed(blob_, pos_);
    if (!t) Fail("a signature has a malformed type token");
    // The low two bits name the table: TypeDef, TypeRef or TypeSpec.
    else if ((*t & 0x03) == 0x03)
      Fail("a signature's type token names no type table");
  }
  void Number() {
    if (!ReadCompressed(blob_, pos_)) Fail("a signature has a malformed number");
  }

  ByteView blob_;
  std::uint64_t pos_ = 0;
  ScanResult result_;
};

// Operand bytes of each one-byte opcode; -1 for an undefined opcode, -2 for switch (a count, then that many
// branch targets).
constexpr int OperandSize(std::uint8_t op) {
  if (op <= 0x0D) return 0;                // nop .. stloc.3
  if (op <= 0x13) return 1;                // ldarg.s .. stloc.s
  if (op <= 0x1E) return 0;                // ldnull, ldc.i4.m1 .. ldc.i4.8
  if (op == 0x1F) return 1;                // ldc.i4.s
  if (op == 0x20 || op == 0x22) return 4;  // ldc.i4, ldc.r4
  if (op == 0x21 || op == 0x23) return 8;  // ldc.i8, ldc.r8
  if (op == 0x24) return -1;
  if (op == 0x25 || op == 0x26) return 0;  // dup, pop
  if (op <= 0x29) return 4;                // jmp, call, calli
  if (op == 0x2A) return 0;                // ret
  if (op <= 0x37) return 1;                // short branches
  if (op <= 0x44) return 4;                // long branches
  if (op == 0x45) return -2;               // switch
  if (op <= 0x6E) return 0;                // indirect loads and stores, arithmetic, conversions
  if (op <= 0x75) return 4;                // callvirt .. isinst
  if (op == 0x76) return 0;                // conv.r.un
  if (op <= 0x78) return -1;
  if (op == 0x79) return 4;  // unbox
  if (op == 0x7A) return 0;  // throw
  if (op <= 0x81) return 4;  // field access, stobj
  if (op <= 0x8B) return 0;  // conv.ovf.*.un
  if (op <= 0x8D) return 4;  // box, newarr
  if (op == 0x8E) return 0;  // ldlen
  if (op == 0x8F) return 4;  // ldelema
  if (op <= 0xA2) return 0;  // ldelem.*, stelem.*
  if (op <= 0xA5) return 4;  // ldelem, stelem, unbox.any
  if (op <= 0xB2) return -1;
  if (op <= 0xBA) return 0;  // conv.ovf.*
  if (op <= 0xC1) return -1;
  if (op == 0xC2) return 4;  // refanyval
  if (op == 0xC3) return 0;  // ckfinite
  if (op <= 0xC5) return -1;
  if (op == 0xC6) return 4;  // mkrefany
  if (op <= 0xCF) return -1;
  if (op == 0xD0) return 4;  // ldtoken
  if (op <= 0xDC) return 0;  // conversions, arithmetic with overflow, endfinally
  if (op == 0xDD) return 4;  // leave
  if (op == 0xDE) return 1;  // leave.s
  if (op <= 0xE0) return 0;  // stind.i, conv.u
  return -1;
}

// The same for the two-byte opcodes (0xFE, then this byte).
constexpr int WideOperandSize(std::uint8_t op) {
  switch (op) {
    case 0x00:
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:  // arglist, comparisons
    case 0x0F:
    case 0x11:
    case 0x13:
    case 0x14:
    case 0x17:
    case 0x18:  // localloc .. initblk
    case 0x1A:
    case 0x1D:
    case 0x1E:  // rethrow, refanytype, readonly.
      return 0;
    case 0x06:
    case 0x07:
    case 0x15:
    case 0x16:
    case 0x1C:  // ldftn, ldvirtftn, initobj, constrained., sizeof
      return 4;
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x0E:  // long argument and local forms
      return 2;
    case 0x12:
    case 0x19:  // unaligned., no.
      return 1;
    default:
      return -1;
  }
}

}  // namespace

std::optional<std::uint32_t> ReadCompressed(const ByteView& bytes, std::uint64_t& pos) {
  auto b0 = bytes.Read(pos, 1);
  if (!b0) return std::nullopt;
  if ((*b0 & 0x80) == 0) {
    pos += 1;
    return static_cast<std::uint32_t>(*b0);
  }
  if ((*b0 & 0xC0) == 0x80) {
    auto b1 = bytes.Read(pos + 1, 1);
    if (!b1) return std::nullopt;
    pos += 2;
    return static_cast<std::uint32_t>(((*b0 & 0x3F) << 8) | *b1);
  }
  if ((*b0 & 0xE0) == 0xC0) {
    auto rest = bytes.Sub(pos + 1, 3);
    if (!rest) return std::nullopt;
    const std::uint32_t v = static_cast<std::uint32_t>((*b0 & 0x1F) << 24 | *rest->Read(0, 1) << 16 |
                                                       *rest->Read(1, 1) << 8 | *rest->Read(2, 1));
    pos += 4;
    return v;
  }
  return std::nullopt;
}

ScanResult ScanSignature(ByteView blob) {
  return SigWalker(blob).Run();
}

ScanResult ScanTypeSpec(ByteView blob) {
  return SigWalker(blob).RunType();
}

ScanResult ScanIl(ByteView code) {
  ScanResult r;
  std::uint64_t pos = 0;
  while (pos < code.size()) {
    const std::uint8_t op = static_cast<std::uint8_t>(*code.Read(pos, 1));
    std::int64_t operand = 0;
    if (op == 0xFE) {
      auto wide = code.Read(pos + 1, 1);
      if (!wide) return r.error = "a method body ends inside an instruction", r;
      switch (*wide) {
        case 0x0F:
          r.unsafe = "the localloc instruction";
          return r;
        case 0x17:
        case 0x18:
          r.unsafe = "a raw memory block instruction (cpblk, initblk)";
          return r;
        default:
          break;
      }
      operand = WideOperandSize(static_cast<std::uint8_t>(*wide));
      pos += 2;
    } else {
      if (op == 0x29) return r.unsafe = "the calli instruction", r;
      // jmp leaves the method with its arguments handed on unchecked.
      if (op == 0x27) return r.unsafe = "the jmp instruction", r;
      operand = OperandSize(op);
      pos += 1;
      if (operand == -2) {
        auto n = code.U32(pos);
        if (!n) return r.error = "a method body ends inside an instruction", r;
        pos += 4;
        if (*n > (code.size() - pos) / 4) return r.error = "a method body ends inside an instruction", r;
        operand = std::int64_t{*n} * 4;
      }
    }
    if (operand < 0) return r.error = "a method body has an unknown instruction", r;
    if (!code.Contains(pos, static_cast<std::uint64_t>(operand)))
      return r.error = "a method body ends inside an instruction", r;
    pos += static_cast<std::uint64_t>(operand);
  }
  return r;
}

}  // namespace interp::detail
