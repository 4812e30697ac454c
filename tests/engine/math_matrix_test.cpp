/*
 * Compares matrices built from a position, a rotation and a scale with the same transform worked
 * out through quaternion and vector arithmetic. One shared table of transforms feeds the tests for
 * building, inverting and taking apart a matrix, and each failure is labelled with the angles of
 * its row. Further tests cover singular matrices, parent and child transforms, the divide by w and
 * the storage order. In products the right-hand factor acts first, an order that the expected
 * values rely on throughout.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/math/matrix4x4.h"

namespace engine {
namespace {

void ExpectNearVector(Vector3 actual, Vector3 expected, float tolerance, const std::string& where) {
  EXPECT_LT(Vector3::Distance(actual, expected), tolerance)
      << where << ": " << actual.ToString() << " vs " << expected.ToString();
}

// Compares elements in storage order with an absolute tolerance, so callers must choose it to suit
// the largest values involved.
void ExpectNearMatrix(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance,
                      const std::string& where) {
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(actual[i], expected[i], tolerance) << where << " element " << i << "\n" << actual.ToString();
  }
}

struct TrsCase {
  Vector3 position;
  Vector3 euler;
  Vector3 scale;
};

// No row has a zero scale, because the inverse and rebuild tests need invertible matrices. One row
// mirrors a single axis; another negates two axes, which keeps the determinant positive.
const TrsCase kTrsCases[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},          {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-5, 0.5f, 10}, {30, -45, 60}, {2, 3, 4}}, {{100, -200, 50}, {10, 200, 5}, {0.01f, 0.02f, 0.5f}},
    {{0, 1, 0}, {-80, 10, 170}, {-1, 1, 1}},    {{3, 3, 3}, {45, 45, 45}, {1, -2, -3}},
};

TEST(Matrix4x4Test, TrsAppliesScaleThenRotationThenTranslation) {
  const Vector3 point{0.5f, -1.0f, 2.0f};
  for (const TrsCase& c : kTrsCases) {
    const Quaternion rotation = Quaternion::Euler(c.euler);
    const Matrix4x4 m = Matrix4x4::TRS(c.position, rotation, c.scale);
    const std::string where = c.euler.ToString();
    // The expected value scales first, then rotates, then moves. With uneven scales, swapping the
    // first two steps would give a different point.
    ExpectNearVector(m.MultiplyPoint3x4(point), c.position + rotation * Vector3::Scale(point, c.scale), 1e-4f,
                     where);
    // Without a projective row w stays 1, so the full and the 3x4 versions must agree.
    ExpectNearVector(m.MultiplyPoint(point), m.MultiplyPoint3x4(point), 1e-4f, where);
    // Vectors are directions: they take scale and rotation but not the position.
    ExpectNearVector(m.MultiplyVector(point), rotation * Vector3::Scale(point, c.scale), 1e-4f, where);
    ExpectNearVector(m.GetPosition(), c.position, 1e-6f, where);
    const Matrix4x4 composed =
        Matrix4x4::Translate(c.position) * Matrix4x4::Rotate(rotation) * Matrix4x4::Scale(c.scale);
    EXPECT_EQ(composed, m) << where;
  }
}

TEST(Matrix4x4Test, InverseUndoesTrs) {
  const Vector3 point{7.0f, -3.0f, 0.25f};
  for (const TrsCase& c : kTrsCases) {
    const Matrix4x4 m = Matrix4x4::TRS(c.position, Quaternion::Euler(c.euler), c.scale);
    const Matrix4x4 inverse = m.inverse();
    const std::string where = c.euler.ToString() + " " + c.scale.ToString();
    // Float products with a 100x scale and 200-unit offsets leave about 1e-3 of noise in the translation.
    ExpectNearMatrix(m * inverse, Matrix4x4::identity(), 1e-3f, where);
    // Both orders are checked, since matrix products do not commute.
    ExpectNearMatrix(inverse * m, Matrix4x4::identity(), 1e-3f, where);
    ExpectNearVector(inverse.MultiplyPoint3x4(m.MultiplyPoint3x4(point)), point, 1e-3f, where);
    // Rotation contributes 1 and translation nothing, so the determinant is the product of the
    // scales: 2 * 3 * 4 = 24 for the third row.
    EXPECT_NEAR(m.determinant(), c.scale.x * c.scale.y * c.scale.z, 1e-4f) << where;
    EXPECT_NEAR(inverse.determinant() * m.determinant(), 1.0f, 1e-4f) << where;
  }
}

TEST(Matrix4x4Test, SingularMatrixInvertsToZero) {
  // The zero y scale flattens space and makes the determinant 0. Such a matrix has no inverse, and
  // the result must be the zero matrix.
  const Matrix4x4 flat = Matrix4x4::TRS({1, 2, 3}, Quaternion::identity(), {1, 0, 1});
  EXPECT_TRUE(flat.inverse() == Matrix4x4::zero());
  EXPECT_TRUE(Matrix4x4::zero().inverse() == Matrix4x4::zero());
}

TEST(Matrix4x4Test, RotationAndLossyScaleRebuildTheMatrix) {
  for (const TrsCase& c : kTrsCases) {
    const Matrix4x4 m = Matrix4x4::TRS(c.position, Quaternion::Euler(c.euler), c.scale);
    const std::string where = c.euler.ToString() + " " + c.scale.ToString();
    // Signs can be shared out between rotation and scale in more than one way, so the two parts
    // are only meaningful together. The check is therefore on the rebuilt matrix.
    const Matrix4x4 rebuilt = Matrix4x4::TRS(m.GetPosition(), m.rotation(), m.lossyScale());
    EXPECT_TRUE(rebuilt == m) << where << "\n" << rebuilt.ToString() << "vs\n" << m.ToString();
    const Vector3 scale = m.lossyScale();
    // Positive scales come back as given, mirroring ones as a negative x.
    if (c.scale.x > 0 && c.scale.y > 0 && c.scale.z > 0) {
      ExpectNearVector(scale, c.scale, 1e-4f, where);
    }
    // Negating two axes equals a half turn, so the row with scale (1, -2, -3) has a positive
    // product and enters neither branch.
    if (c.scale.x * c.scale.y * c.scale.z < 0) {
      EXPECT_LT(scale.x, 0.0f) << where;
    }
  }
}

TEST(Matrix4x4Test, HierarchyComposesParentThenChild) {
  // A parent at (10, 0, 0) turned 90 degrees right and scaled 2; a child one unit ahead of it.
  const Quaternion parentRotation = Quaternion::Euler(0, 90, 0);
  const Matrix4x4 parent = Matrix4x4::TRS({10, 0, 0}, parentRotation, {2, 2, 2});
  const Vector3 localPosition{0, 0, 1};
  const Quaternion localRotation = Quaternion::Euler(30, 0, 0);
  // The child offset (0, 0, 1) is scaled to 2, turned from forward to right, and added to the
  // parent position: 10 + 2 = 12 on x.
  const Vector3 worldPosition = parent.MultiplyPoint3x4(localPosition);
  ExpectNearVector(worldPosition, {12, 0, 0}, 1e-5f, "position");

  const Matrix4x4 child = parent * Matrix4x4::TRS(localPosition, localRotation, {1, 3, 1});
  ExpectNearVector(child.GetPosition(), worldPosition, 1e-5f, "child position");
  // The parent scales evenly, so the scales simply multiply: 2 * 1, 2 * 3, 2 * 1. An uneven parent
  // scale over a turned child could introduce shear, which three scale factors cannot express.
  ExpectNearVector(child.lossyScale(), {2, 6, 2}, 1e-4f, "child scale");
  const Quaternion worldRotation = parentRotation * localRotation;
  // Forward and up together fix the whole rotation; either one alone would leave a turn around
  // itself unnoticed.
  ExpectNearVector(child.rotation() * Vector3::forward(), worldRotation * Vector3::forward(), 1e-5f,
                   "forward");
  ExpectNearVector(child.rotation() * Vector3::up(), worldRotation * Vector3::up(), 1e-5f, "up");
  // World back to local through the inverse.
  ExpectNearVector(parent.inverse().MultiplyPoint3x4(worldPosition), localPosition, 1e-5f, "inverse");
}

TEST(Matrix4x4Test, ProjectiveDivideAndLayout) {
  Matrix4x4 m = Matrix4x4::identity();
  m.SetRow(3, {0, 0, 1, 0});  // w = z
  // Here w is the point's z, 2, so every component is halved.
  ExpectNearVector(m.MultiplyPoint({2, 4, 2}), {1, 2, 1}, 1e-6f, "divide");
  ExpectNearVector(m.MultiplyPoint3x4({2, 4, 2}), {2, 4, 2}, 1e-6f, "affine ignores w");

  Matrix4x4 layout;
  // Every element holds its own index, so the values read back below show directly which elements
  // were picked.
  for (int i = 0; i < 16; ++i) layout[i] = static_cast<float>(i);
  // Column-major: element (row 1, column 2) is index 9.
  EXPECT_EQ(layout(1, 2), 9.0f);
  EXPECT_EQ(layout.GetColumn(2), (Vector4{8, 9, 10, 11}));
  // A row steps through the storage four elements at a time.
  EXPECT_EQ(layout.GetRow(1), (Vector4{1, 5, 9, 13}));
  EXPECT_EQ(layout.transpose().GetRow(1), (Vector4{4, 5, 6, 7}));
  // Multiplying by (0, 0, 0, 1) picks out the last column, where a transform keeps its
  // translation.
  EXPECT_EQ((layout * Vector4{0, 0, 0, 1}), (Vector4{12, 13, 14, 15}));
  EXPECT_THROW(layout.GetColumn(4), std::out_of_range);
  EXPECT_THROW(layout[16], std::out_of_range);
  // Elements are separated by tabs, and every row ends in a newline, the last one included.
  EXPECT_EQ(Matrix4x4::identity().ToString(),
            "1.00000\t0.00000\t0.00000\t0.00000\n0.00000\t1.00000\t0.00000\t0.00000\n"
            "0.00000\t0.00000\t1.00000\t0.00000\n0.00000\t0.00000\t0.00000\t1.00000\n");
}

}  // namespace
}  // namespace engine
