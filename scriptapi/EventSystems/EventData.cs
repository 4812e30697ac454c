namespace Engine {
  // Data of UI events, handed to a script component's UI callbacks. Plain data: the engine's event
  // system fills it.
  public class BaseEventData {
    bool m_Used;
    // The object that has the selection, if any.
    public GameObject selectedObject;

    public bool used { get { return m_Used; } }
    // Marks the event as handled.
    public void Use() { m_Used = true; }
    public virtual void Reset() { m_Used = false; }
  }

  // One hit of a UI raycast: the object hit and where.
  public struct RaycastResult {
    public GameObject gameObject;
    // World distance from the event camera (0 without one).
    public float distance;
    // Position among the hits of its raycaster, front first.
    public float index;
    // Place in the drawing order: a larger depth is drawn over a smaller one.
    public int depth;
    public int sortingLayer;
    public int sortingOrder;
    public Vector3 worldPosition;
    public Vector3 worldNormal;
    // Screen pixels.
    public Vector2 screenPosition;

    public bool isValid { get { return gameObject != null; } }
  }

  public class PointerEventData : BaseEventData {
    public enum InputButton { Left = 0, Right = 1, Middle = 2 }

    public int pointerId;
    public InputButton button;
    // Screen positions, in pixels.
    public Vector2 position;
    public Vector2 delta;
    public Vector2 pressPosition;
    public Vector2 scrollDelta;
    public int clickCount;
    public float clickTime;
    public bool eligibleForClick;
    public bool dragging;
    public bool useDragThreshold = true;
    // The objects the pointer is over, pressed, pressed before any handler was found, and drags.
    public GameObject pointerEnter;
    public GameObject pointerPress;
    public GameObject rawPointerPress;
    public GameObject pointerDrag;
    // The hit under the pointer now, and the one under the press.
    public RaycastResult pointerCurrentRaycast;
    public RaycastResult pointerPressRaycast;

    public bool IsPointerMoving() { return delta.x != 0f || delta.y != 0f; }
  }

  public enum MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 }

  public class AxisEventData : BaseEventData {
    public Vector2 moveVector;
    public MoveDirection moveDir = MoveDirection.None;
  }
}
