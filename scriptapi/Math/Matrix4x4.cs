using System;
using System.Globalization;
using System.Runtime.InteropServices;
using System.Text;

namespace Engine {
  // A 4x4 transformation matrix for column vectors (M * v). mRC is row R, column C; the fields are declared
  // column by column, the engine's own layout, so the matrix crosses to the engine by value. Zero by
  // default; start from identity or TRS. a * b applies b first, then a. == compares column by column within
  // the approximate equality of Vector4.
  [Serializable]
  [StructLayout(LayoutKind.Sequential)]
  public struct Matrix4x4 : IEquatable<Matrix4x4> {
    public float m00, m10, m20, m30;
    public float m01, m11, m21, m31;
    public float m02, m12, m22, m32;
    public float m03, m13, m23, m33;

    public Matrix4x4(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3) {
      m00 = column0.x; m10 = column0.y; m20 = column0.z; m30 = column0.w;
      m01 = column1.x; m11 = column1.y; m21 = column1.z; m31 = column1.w;
      m02 = column2.x; m12 = column2.y; m22 = column2.z; m32 = column2.w;
      m03 = column3.x; m13 = column3.y; m23 = column3.z; m33 = column3.w;
    }

    public static Matrix4x4 zero { get { return new Matrix4x4(); } }
    public static Matrix4x4 identity {
      get {
        return new Matrix4x4(new Vector4(1f, 0f, 0f, 0f), new Vector4(0f, 1f, 0f, 0f), new Vector4(0f, 0f, 1f, 0f),
                             new Vector4(0f, 0f, 0f, 1f));
      }
    }

    // By column-major index (column * 4 + row); any index outside [0, 15] throws IndexOutOfRangeException.
    public float this[int index] {
      get {
        switch (index) {
          case 0: return m00; case 1: return m10; case 2: return m20; case 3: return m30;
          case 4: return m01; case 5: return m11; case 6: return m21; case 7: return m31;
          case 8: return m02; case 9: return m12; case 10: return m22; case 11: return m32;
          case 12: return m03; case 13: return m13; case 14: return m23; case 15: return m33;
          default: throw new IndexOutOfRangeException("Invalid matrix index " + index);
        }
      }
      set {
        switch (index) {
          case 0: m00 = value; break; case 1: m10 = value; break; case 2: m20 = value; break; case 3: m30 = value; break;
          case 4: m01 = value; break; case 5: m11 = value; break; case 6: m21 = value; break; case 7: m31 = value; break;
          case 8: m02 = value; break; case 9: m12 = value; break; case 10: m22 = value; break; case 11: m32 = value; break;
          case 12: m03 = value; break; case 13: m13 = value; break; case 14: m23 = value; break; case 15: m33 = value; break;
          default: throw new IndexOutOfRangeException("Invalid matrix index " + index);
        }
      }
    }
    // Row and column in [0, 3].
    public float this[int row, int column] {
      get { return this[row + column * 4]; }
      set { this[row + column * 4] = value; }
    }

    // Scale, then rotate, then translate.
    public static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
      Vector3 right = rotation * Vector3.right * scale.x;
      Vector3 up = rotation * Vector3.up * scale.y;
      Vector3 forward = rotation * Vector3.forward * scale.z;
      return new Matrix4x4(new Vector4(right.x, right.y, right.z, 0f), new Vector4(up.x, up.y, up.z, 0f),
                           new Vector4(forward.x, forward.y, forward.z, 0f),
                           new Vector4(position.x, position.y, position.z, 1f));
    }
    public void SetTRS(Vector3 position, Quaternion rotation, Vector3 scale) { this = TRS(position, rotation, scale); }
    public static Matrix4x4 Translate(Vector3 position) { return TRS(position, Quaternion.identity, Vector3.one); }
    public static Matrix4x4 Rotate(Quaternion rotation) { return TRS(Vector3.zero, rotation, Vector3.one); }
    public static Matrix4x4 Scale(Vector3 scale) { return TRS(Vector3.zero, Quaternion.identity, scale); }

    // The zero matrix when this one is singular.
    public Matrix4x4 inverse { get { return Inverse(this); } }
    public Matrix4x4 transpose { get { return Transpose(this); } }
    public float determinant { get { return Determinant(this); } }
    public bool isIdentity {
      get {
        Matrix4x4 id = identity;
        for (int i = 0; i < 16; ++i)
          if (this[i] != id[i]) return false;
        return true;
      }
    }
    // The rotation part, found from the z and y axes (as LookRotation does), so any shear is dropped.
    public Quaternion rotation { get { return Quaternion.LookRotation(new Vector3(m02, m12, m22), new Vector3(m01, m11, m21)); } }
    // The scale along each axis of rotation, so that TRS(GetPosition(), rotation, lossyScale) rebuilds a
    // matrix without shear. A mirroring matrix reports it as a negative x.
    public Vector3 lossyScale {
      get {
        Quaternion r = rotation;
        return new Vector3(Vector3.Dot(new Vector3(m00, m10, m20), r * Vector3.right),
                           Vector3.Dot(new Vector3(m01, m11, m21), r * Vector3.up),
                           Vector3.Dot(new Vector3(m02, m12, m22), r * Vector3.forward));
      }
    }

    // index in [0, 3]; any other index throws IndexOutOfRangeException.
    public Vector4 GetColumn(int index) {
      CheckVectorIndex(index);
      return new Vector4(this[0, index], this[1, index], this[2, index], this[3, index]);
    }
    public Vector4 GetRow(int index) {
      CheckVectorIndex(index);
      return new Vector4(this[index, 0], this[index, 1], this[index, 2], this[index, 3]);
    }
    public void SetColumn(int index, Vector4 column) {
      CheckVectorIndex(index);
      for (int row = 0; row < 4; ++row) this[row, index] = column[row];
    }
    public void SetRow(int index, Vector4 row) {
      CheckVectorIndex(index);
      for (int column = 0; column < 4; ++column) this[index, column] = row[column];
    }
    // The translation part.
    public Vector3 GetPosition() { return new Vector3(m03, m13, m23); }

    // A full projective transform of a point: divides by the resulting w.
    public Vector3 MultiplyPoint(Vector3 point) {
      Vector4 p = this * new Vector4(point.x, point.y, point.z, 1f);
      float inverseW = 1f / p.w;
      return new Vector3(p.x * inverseW, p.y * inverseW, p.z * inverseW);
    }
    // An affine transform of a point (the bottom row taken as 0 0 0 1); what a transform hierarchy uses.
    public Vector3 MultiplyPoint3x4(Vector3 point) {
      return new Vector3(m00 * point.x + m01 * point.y + m02 * point.z + m03,
                         m10 * point.x + m11 * point.y + m12 * point.z + m13,
                         m20 * point.x + m21 * point.y + m22 * point.z + m23);
    }
    // A direction: rotation and scale, no translation.
    public Vector3 MultiplyVector(Vector3 vector) {
      return new Vector3(m00 * vector.x + m01 * vector.y + m02 * vector.z, m10 * vector.x + m11 * vector.y + m12 * vector.z,
                         m20 * vector.x + m21 * vector.y + m22 * vector.z);
    }

    public static Matrix4x4 Transpose(Matrix4x4 m) {
      Matrix4x4 result = new Matrix4x4();
      for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) result[column, row] = m[row, column];
      return result;
    }

    // Expansion along the first column by 2x2 minors of the last two columns, in double.
    public static float Determinant(Matrix4x4 m) {
      double s0 = (double)m[0] * m[5] - (double)m[1] * m[4];
      double s1 = (double)m[0] * m[6] - (double)m[2] * m[4];
      double s2 = (double)m[0] * m[7] - (double)m[3] * m[4];
      double s3 = (double)m[1] * m[6] - (double)m[2] * m[5];
      double s4 = (double)m[1] * m[7] - (double)m[3] * m[5];
      double s5 = (double)m[2] * m[7] - (double)m[3] * m[6];
      double c5 = (double)m[10] * m[15] - (double)m[11] * m[14];
      double c4 = (double)m[9] * m[15] - (double)m[11] * m[13];
      double c3 = (double)m[9] * m[14] - (double)m[10] * m[13];
      double c2 = (double)m[8] * m[15] - (double)m[11] * m[12];
      double c1 = (double)m[8] * m[14] - (double)m[10] * m[12];
      double c0 = (double)m[8] * m[13] - (double)m[9] * m[12];
      return (float)(s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
    }

    // Cofactor expansion in double: TRS matrices with small scales lose digits quickly in float.
    public static Matrix4x4 Inverse(Matrix4x4 m) {
      double[] a = new double[16];
      for (int i = 0; i < 16; ++i) a[i] = m[i];
      double[] inv = new double[16];
      inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
      inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
      inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
      inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
      inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
      inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
      inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
      inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
      inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
      inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
      inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
      inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
      inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
      inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
      inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
      inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
      double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
      Matrix4x4 result = new Matrix4x4();
      if (det == 0.0 || double.IsNaN(det) || double.IsInfinity(det)) return result;
      for (int i = 0; i < 16; ++i) result[i] = (float)(inv[i] / det);
      return result;
    }

    public static Matrix4x4 operator *(Matrix4x4 a, Matrix4x4 b) {
      Matrix4x4 result = new Matrix4x4();
      for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
          float sum = 0f;
          for (int k = 0; k < 4; ++k) sum += a[row, k] * b[k, column];
          result[row, column] = sum;
        }
      }
      return result;
    }
    public static Vector4 operator *(Matrix4x4 a, Vector4 v) {
      return new Vector4(a.m00 * v.x + a.m01 * v.y + a.m02 * v.z + a.m03 * v.w,
                         a.m10 * v.x + a.m11 * v.y + a.m12 * v.z + a.m13 * v.w,
                         a.m20 * v.x + a.m21 * v.y + a.m22 * v.z + a.m23 * v.w,
                         a.m30 * v.x + a.m31 * v.y + a.m32 * v.z + a.m33 * v.w);
    }
    public static bool operator ==(Matrix4x4 a, Matrix4x4 b) {
      for (int column = 0; column < 4; ++column)
        if (a.GetColumn(column) != b.GetColumn(column)) return false;
      return true;
    }
    public static bool operator !=(Matrix4x4 a, Matrix4x4 b) { return !(a == b); }

    public bool Equals(Matrix4x4 other) {
      for (int i = 0; i < 16; ++i)
        if (!this[i].Equals(other[i])) return false;
      return true;
    }
    public override bool Equals(object other) { return other is Matrix4x4 && Equals((Matrix4x4)other); }
    public override int GetHashCode() {
      return GetColumn(0).GetHashCode() ^ (GetColumn(1).GetHashCode() << 2) ^ (GetColumn(2).GetHashCode() >> 2) ^
             (GetColumn(3).GetHashCode() >> 1);
    }
    // Four rows, elements with five decimals separated by tabs, each row ending in a newline.
    public override string ToString() {
      CultureInfo c = CultureInfo.InvariantCulture;
      StringBuilder text = new StringBuilder();
      for (int row = 0; row < 4; ++row) {
        text.Append(this[row, 0].ToString("F5", c)).Append('\t').Append(this[row, 1].ToString("F5", c)).Append('\t')
            .Append(this[row, 2].ToString("F5", c)).Append('\t').Append(this[row, 3].ToString("F5", c)).Append('\n');
      }
      return text.ToString();
    }

    static void CheckVectorIndex(int index) {
      if (index < 0 || index > 3) throw new IndexOutOfRangeException("Invalid matrix row or column " + index);
    }
  }
}
