using System;
using System.Collections.Generic;
using System.Globalization;
using Engine;

namespace Game.Ui {
  public static class Log {
    static readonly List<string> s_Lines = new List<string>();
    public static void Add(string line) { s_Lines.Add(line); }
    public static string Take() {
      string all = string.Join("|", s_Lines.ToArray());
      s_Lines.Clear();
      return all;
    }

    public static string Num(float v) { return v.ToString(CultureInfo.InvariantCulture); }
    public static string Vec(Vector2 v) { return "(" + Num(v.x) + "," + Num(v.y) + ")"; }
    public static string Name(GameObject go) { return go == null ? "none" : go.name; }
  }

  // Writes each pointer event it receives with the data a tap handler reads.
  public class Tapped : MonoBehaviour, IPointerEnterHandler, IPointerExitHandler, IPointerDownHandler,
                        IPointerUpHandler, IPointerClickHandler {
    public void OnPointerEnter(PointerEventData e) { Log.Add("Enter " + Log.Vec(e.position)); }
    public void OnPointerExit(PointerEventData e) { Log.Add("Exit"); }
    public void OnPointerDown(PointerEventData e) {
      Log.Add("Down " + e.button + " " + Log.Vec(e.position) + " press=" + Log.Name(e.pointerPress) +
              " raw=" + Log.Name(e.rawPointerPress));
    }
    public void OnPointerUp(PointerEventData e) { Log.Add("Up " + e.button + " " + Log.Vec(e.position)); }
    public void OnPointerClick(PointerEventData e) {
      Log.Add("Click " + e.button + " id=" + e.pointerId + " at " + Log.Vec(e.position) + " from " +
              Log.Vec(e.pressPosition) + " count=" + e.clickCount + " press=" + Log.Name(e.pointerPress) +
              " hit=" + Log.Name(e.pointerCurrentRaycast.gameObject) + " screen=" +
              Log.Vec(e.pointerCurrentRaycast.screenPosition) + " used=" + e.used);
      e.Use();
    }
  }

  // Takes the drag threshold away as soon as a press lands, so the smallest move drags.
  public class Dragger : MonoBehaviour, IInitializePotentialDragHandler, IBeginDragHandler, IDragHandler,
                         IEndDragHandler {
    public void OnInitializePotentialDrag(PointerEventData e) {
      Log.Add("InitDrag threshold=" + e.useDragThreshold);
      e.useDragThreshold = false;
    }
    public void OnBeginDrag(PointerEventData e) { Log.Add("BeginDrag " + Log.Vec(e.position)); }
    public void OnDrag(PointerEventData e) {
      Log.Add("Drag delta=" + Log.Vec(e.delta) + " dragging=" + e.dragging + " drag=" + Log.Name(e.pointerDrag));
    }
    public void OnEndDrag(PointerEventData e) { Log.Add("EndDrag"); }
  }

  public class Dropper : MonoBehaviour, IDropHandler, IScrollHandler {
    public void OnDrop(PointerEventData e) { Log.Add("Drop " + Log.Name(e.pointerDrag)); }
    public void OnScroll(PointerEventData e) { Log.Add("Scroll " + Log.Vec(e.scrollDelta)); }
  }

  // Selection events carry the base event data only.
  public class Selected : MonoBehaviour, ISelectHandler, IDeselectHandler, ISubmitHandler, ICancelHandler,
                          IUpdateSelectedHandler {
    public void OnSelect(BaseEventData e) { Log.Add("Select " + (e is PointerEventData ? "pointer" : "base")); }
    public void OnDeselect(BaseEventData e) { Log.Add("Deselect"); }
    public void OnSubmit(BaseEventData e) { Log.Add("Submit " + Log.Name(e.selectedObject)); }
    public void OnCancel(BaseEventData e) { Log.Add("Cancel"); }
    public void OnUpdateSelected(BaseEventData e) {}
  }
}
