/*
 * Builds, inverts, decomposes and multiplies 4x4 matrices held in one column-major array. Columns
 * 0 to 2 of a TRS matrix carry the rotated, scaled axes and column 3 the position; rotation() and
 * lossyScale() read the axes back on that basis. Functions that produce a matrix fill a fresh
 * zeroed result, so their operands stay intact while being read.
 */
#include "platform/engine/math/matrix4x4.h"

#include <cstdio>
#include <stdexcept>

namespace engine {
namespace {

// Shared by the row and column accessors. Without it, GetRow(4) would read m[4], m[8], m[12] and
// then m[16], past the end of the array.
void CheckVectorIndex(int index) {
  if (index < 0 || index > 3) throw std::out_of_range("Matrix4x4 index out of range");
}

}  // namespace

Matrix4x4 Matrix4x4::identity() {
  Matrix4x4 result;
  result.m[0] = result.m[5] = result.m[10] = result.m[15] = 1.0f;
  return result;
}

Matrix4x4 Matrix4x4::FromColumns(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3) {
  Matrix4x4 result;
  result.SetColumn(0, c0);
  result.SetColumn(1, c1);
  result.SetColumn(2, c2);
  result.SetColumn(3, c3);
  return result;
}

// Each axis is rotated first and then stretched by its own scale factor, which gives the product
// translate * rotate * scale without multiplying matrices. The final 1 in the position column
// makes translation apply to points, whose w is 1. The rotation must be a unit quaternion, or its
// length would leak into the scale.
Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
  const Vector3 right = rotation * Vector3::right() * scale.x;
  const Vector3 up = rotation * Vector3::up() * scale.y;
  const Vector3 forward = rotation * Vector3::forward() * scale.z;
  return FromColumns({right.x, right.y, right.z, 0.0f}, {up.x, up.y, up.z, 0.0f},
                     {forward.x, forward.y, forward.z, 0.0f}, {position.x, position.y, position.z, 1.0f});
}

float& Matrix4x4::operator[](int index) {
  if (index < 0 || index > 15) throw std::out_of_range("Matrix4x4 index out of range");
  return m[index];
}

// Borrows the bounds check of the non-const overload; the cast is harmless because the element is
// only read.
float Matrix4x4::operator[](int index) const {
  return const_cast<Matrix4x4&>(*this)[index];
}

Matrix4x4 Matrix4x4::inverse() const {
  // Cofactor expansion in double: TRS matrices with small scales lose digits quickly in float.
  double a[16];
  for (int i = 0; i < 16; ++i) a[i] = m[i];
  double inv[16];
  // The sixteen sums form the adjugate, the transposed cofactors, in the same column-major layout
  // as the source, so dividing each by the determinant finishes the inverse.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Row 0 of the adjugate times column 0 of the source is the determinant, so the cofactors are
  // reused. For Scale(2, 4, 5), inv[0] is 20 and det is 40, giving 0.5 for the first element.
  const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 result;
  // Only an exact zero or a non-finite determinant yields the zero matrix; a tiny determinant
  // still divides through.
  if (det == 0.0 || !std::isfinite(det)) return result;
  for (int i = 0; i < 16; ++i) result.m[i] = static_cast<float>(inv[i] / det);
  return result;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 result;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) result(column, row) = (*this)(row, column);
  }
  return result;
}

float Matrix4x4::determinant() const {
  const auto& a = m;
  // Expansion along the first column by 2x2 minors of the last two columns.
  const double s0 = double{a[0]} * a[5] - double{a[1]} * a[4];
  // The s terms are 2x2 minors of columns 0 and 1, and the c terms are minors of columns 2 and 3,
  // all in double to limit cancellation error.
  const double s1 = double{a[0]} * a[6] - double{a[2]} * a[4];
  const double s2 = double{a[0]} * a[7] - double{a[3]} * a[4];
  const double s3 = double{a[1]} * a[6] - double{a[2]} * a[5];
  const double s4 = double{a[1]} * a[7] - double{a[3]} * a[5];
  const double s5 = double{a[2]} * a[7] - double{a[3]} * a[6];
  const double c5 = double{a[10]} * a[15] - double{a[11]} * a[14];
  const double c4 = double{a[9]} * a[15] - double{a[11]} * a[13];
  const double c3 = double{a[9]} * a[14] - double{a[10]} * a[13];
  const double c2 = double{a[8]} * a[15] - double{a[11]} * a[12];
  const double c1 = double{a[8]} * a[14] - double{a[10]} * a[12];
  const double c0 = double{a[8]} * a[13] - double{a[9]} * a[12];
  // Each product joins complementary rows: s0 covers rows 0 and 1, so it meets c5 from rows 2 and
  // 3. The signs follow from that pairing and must move with it.
  return static_cast<float>(s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
}

// Compares exactly, unlike operator==, so a product that is off by one rounding step is not the
// identity.
bool Matrix4x4::isIdentity() const {
  const Matrix4x4 id = identity();
  for (int i = 0; i < 16; ++i) {
    if (m[i] != id.m[i]) return false;
  }
  return true;
}

Vector4 Matrix4x4::GetColumn(int index) const {
  CheckVectorIndex(index);
  return {m[index * 4], m[index * 4 + 1], m[index * 4 + 2], m[index * 4 + 3]};
}

Vector4 Matrix4x4::GetRow(int index) const {
  CheckVectorIndex(index);
  // Neighbours in a row lie four elements apart, because each column is stored contiguously.
  return {m[index], m[4 + index], m[8 + index], m[12 + index]};
}

void Matrix4x4::SetColumn(int index, Vector4 column) {
  CheckVectorIndex(index);
  for (int row = 0; row < 4; ++row) m[index * 4 + row] = column[row];
}

void Matrix4x4::SetRow(int index, Vector4 row) {
  CheckVectorIndex(index);
  for (int column = 0; column < 4; ++column) m[column * 4 + index] = row[column];
}

// Passes column 2 as forward and column 1 as up. LookRotation normalizes them, so positive scale
// drops out; column 0 is not consulted, which is why mirroring has to show up in lossyScale().
Quaternion Matrix4x4::rotation() const {
  return Quaternion::LookRotation({m[8], m[9], m[10]}, {m[4], m[5], m[6]});
}

// Projects each column onto the matching rotated axis instead of taking its length, since a length
// would lose the sign. For an unrotated scale of (2, 3, -4), rotation() is a half turn about Y and
// the result is (-2, 3, 4), which together rebuild the same matrix.
Vector3 Matrix4x4::lossyScale() const {
  const Quaternion r = rotation();
  return {Vector3::Dot({m[0], m[1], m[2]}, r * Vector3::right()),
          Vector3::Dot({m[4], m[5], m[6]}, r * Vector3::up()),
          Vector3::Dot({m[8], m[9], m[10]}, r * Vector3::forward())};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 point) const {
  const Vector4 p = *this * Vector4{point.x, point.y, point.z, 1.0f};
  // For an affine matrix w comes out as 1 and the division changes nothing; it matters for
  // projections.
  const float inverseW = 1.0f / p.w;
  return {p.x * inverseW, p.y * inverseW, p.z * inverseW};
}

std::string Matrix4x4::ToString() const {
  std::string result;
  // Holds one row at a time. The longest finite float prints as 46 characters with sign and
  // decimals, so four of them with separators and terminator need 189 bytes.
  char buffer[256];
  for (int row = 0; row < 4; ++row) {
    const Matrix4x4& a = *this;
    std::snprintf(buffer, sizeof buffer, "%.5f\t%.5f\t%.5f\t%.5f\n", a(row, 0), a(row, 1), a(row, 2),
                  a(row, 3));
    result += buffer;
  }
  return result;
}

// Each element is row `row` of a times column `column` of b, summed in float. Writing to a
// separate result lets a and b be the same matrix.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 result;
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a(row, k) * b(k, column);
      result(row, column) = sum;
    }
  }
  return result;
}

// Each line is one matrix row times v. The w component weights the translation column: 1 moves a
// point, 0 leaves a direction unmoved.
Vector4 operator*(const Matrix4x4& a, Vector4 v) {
  return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
          a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
          a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
          a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int column = 0; column < 4; ++column) {
    if (!(a.GetColumn(column) == b.GetColumn(column))) return false;
  }
  return true;
}

}  // namespace engine
