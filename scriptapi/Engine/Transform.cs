using System.Collections;
using System.Runtime.CompilerServices;

namespace Engine {
  // Place of a scene object in the hierarchy. Enumerating a transform gives its children in order.
  public class Transform : Component, IEnumerable {
    protected Transform() {}

    public Transform parent {
      get { return Internal_GetParent(m_InstanceID); }
      set { SetParent(value, true); }
    }

    public void SetParent(Transform parent) { SetParent(parent, true); }

    // With `worldPositionStays` the object keeps its world pose under the new parent.
    public void SetParent(Transform parent, bool worldPositionStays) {
      Internal_SetParent(m_InstanceID, (object)parent == null ? 0 : parent.m_InstanceID, worldPositionStays);
    }

    // World values are computed through the parents; local values are relative to the parent.
    public Vector3 position {
      get { Vector3 v; Internal_GetPosition(m_InstanceID, out v); return v; }
      set { Internal_SetPosition(m_InstanceID, ref value); }
    }
    public Vector3 localPosition {
      get { Vector3 v; Internal_GetLocalPosition(m_InstanceID, out v); return v; }
      set { Internal_SetLocalPosition(m_InstanceID, ref value); }
    }
    public Quaternion rotation {
      get { Quaternion q; Internal_GetRotation(m_InstanceID, out q); return q; }
      set { Internal_SetRotation(m_InstanceID, ref value); }
    }
    public Quaternion localRotation {
      get { Quaternion q; Internal_GetLocalRotation(m_InstanceID, out q); return q; }
      set { Internal_SetLocalRotation(m_InstanceID, ref value); }
    }
    public Vector3 localScale {
      get { Vector3 v; Internal_GetLocalScale(m_InstanceID, out v); return v; }
      set { Internal_SetLocalScale(m_InstanceID, ref value); }
    }
    public Vector3 lossyScale { get { Vector3 v; Internal_GetLossyScale(m_InstanceID, out v); return v; } }
    // Degrees.
    public Vector3 eulerAngles {
      get { return rotation.eulerAngles; }
      set { rotation = Quaternion.Euler(value); }
    }
    public Vector3 localEulerAngles {
      get { return localRotation.eulerAngles; }
      set { localRotation = Quaternion.Euler(value); }
    }
    public Vector3 right { get { return rotation * Vector3.right; } }
    public Vector3 up { get { return rotation * Vector3.up; } }
    public Vector3 forward { get { return rotation * Vector3.forward; } }

    // Moves along the object's own axes unless told `Space.World`; the object's scale does not stretch the move.
    public void Translate(Vector3 translation) { Translate(translation, Space.Self); }
    public void Translate(Vector3 translation, Space relativeTo) {
      position = position + (relativeTo == Space.World ? translation : TransformDirection(translation));
    }
    public void Translate(float x, float y, float z) { Translate(new Vector3(x, y, z), Space.Self); }
    public void Translate(float x, float y, float z, Space relativeTo) { Translate(new Vector3(x, y, z), relativeTo); }
    // Along the axes of `relativeTo`, or the world's when it is null.
    public void Translate(Vector3 translation, Transform relativeTo) {
      position = position + ((object)relativeTo == null ? translation : relativeTo.TransformDirection(translation));
    }

    // Euler angles in degrees (z, then x, then y), about the object's own axes unless told `Space.World`.
    public void Rotate(Vector3 eulers) { Rotate(eulers, Space.Self); }
    public void Rotate(Vector3 eulers, Space relativeTo) { Turn(Quaternion.Euler(eulers), relativeTo); }
    public void Rotate(float xAngle, float yAngle, float zAngle) { Rotate(new Vector3(xAngle, yAngle, zAngle), Space.Self); }
    public void Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo) {
      Rotate(new Vector3(xAngle, yAngle, zAngle), relativeTo);
    }
    // `angle` degrees about `axis` (the object's own axis unless told `Space.World`).
    public void Rotate(Vector3 axis, float angle) { Rotate(axis, angle, Space.Self); }
    public void Rotate(Vector3 axis, float angle, Space relativeTo) { Turn(Quaternion.AngleAxis(angle, axis), relativeTo); }

    // `angle` degrees about the world axis `axis` through the world point `point`: both the position and
    // the rotation turn.
    public void RotateAround(Vector3 point, Vector3 axis, float angle) {
      Quaternion q = Quaternion.AngleAxis(angle, axis);
      position = point + q * (position - point);
      rotation = q * rotation;
    }

    // Turns the forward axis toward a world point, the up axis as near `worldUp` as it can be.
    public void LookAt(Vector3 worldPosition) { LookAt(worldPosition, Vector3.up); }
    public void LookAt(Vector3 worldPosition, Vector3 worldUp) {
      Vector3 forward = worldPosition - position;
      if (forward.sqrMagnitude > 1e-10f) rotation = Quaternion.LookRotation(forward, worldUp);
    }
    public void LookAt(Transform target) { LookAt(target, Vector3.up); }
    public void LookAt(Transform target, Vector3 worldUp) {
      if ((object)target != null) LookAt(target.position, worldUp);
    }

    // Self: after the current local rotation; World: before the world rotation, i.e. about world axes.
    void Turn(Quaternion q, Space relativeTo) {
      if (relativeTo == Space.Self)
        localRotation = localRotation * q;
      else
        rotation = q * rotation;
    }
    public Vector3 TransformPoint(Vector3 position) { Internal_TransformPoint(m_InstanceID, ref position, false); return position; }
    public Vector3 InverseTransformPoint(Vector3 position) {
      Internal_TransformPoint(m_InstanceID, ref position, true);
      return position;
    }
    public Vector3 TransformDirection(Vector3 direction) { return rotation * direction; }
    public Vector3 InverseTransformDirection(Vector3 direction) { return Quaternion.Inverse(rotation) * direction; }

    public Transform root { get { return Internal_GetRoot(m_InstanceID); } }
    public int childCount { get { return Internal_GetChildCount(m_InstanceID); } }

    // Throws for an index out of range.
    public Transform GetChild(int index) {
      Transform child = Internal_GetChild(m_InstanceID, index);
      if ((object)child == null) throw new System.ArgumentOutOfRangeException("index");
      return child;
    }

    // A child by name, or a descendant by path "a/b/c"; inactive objects are found too.
    public Transform Find(string n) { return n == null ? null : Internal_Find(m_InstanceID, n); }

    public bool IsChildOf(Transform parent) {
      return (object)parent != null && Internal_IsChildOf(m_InstanceID, parent.m_InstanceID);
    }

    public int GetSiblingIndex() { return Internal_GetSiblingIndex(m_InstanceID); }
    public void SetSiblingIndex(int index) { Internal_SetSiblingIndex(m_InstanceID, index); }
    public void SetAsFirstSibling() { SetSiblingIndex(0); }
    public void SetAsLastSibling() { Internal_SetAsLastSibling(m_InstanceID); }
    public void DetachChildren() { Internal_DetachChildren(m_InstanceID); }

    public IEnumerator GetEnumerator() {
      for (int i = 0; i < childCount; i++) yield return GetChild(i);
    }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern Transform Internal_GetParent(int id);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_SetParent(int id, int parentId, bool worldPositionStays);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_GetPosition(int id, out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetPosition(int id, ref Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_GetLocalPosition(int id, out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetLocalPosition(int id, ref Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_GetRotation(int id, out Quaternion value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetRotation(int id, ref Quaternion value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_GetLocalRotation(int id, out Quaternion value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_SetLocalRotation(int id, ref Quaternion value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_GetLocalScale(int id, out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetLocalScale(int id, ref Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_GetLossyScale(int id, out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_TransformPoint(int id, ref Vector3 point, bool inverse);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern Transform Internal_GetRoot(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetChildCount(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern Transform Internal_GetChild(int id, int index);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern Transform Internal_Find(int id, string path);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_IsChildOf(int id, int parentId);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetSiblingIndex(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetSiblingIndex(int id, int index);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetAsLastSibling(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_DetachChildren(int id);
  }
}
