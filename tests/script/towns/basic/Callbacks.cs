using System;
using Object = Engine.Object;
using Engine;

namespace Game.Basic {
  public class OnlyUpdate : MonoBehaviour {
    void Update() { Log.Add("Update"); }
  }

  public class Lifecycle : MonoBehaviour {
    void Awake() { Log.Add("Awake"); }
    void OnEnable() { Log.Add("OnEnable"); }
    void Start() { Log.Add("Start"); }
    void Update() { Log.Add("Update"); }
    void LateUpdate() { Log.Add("LateUpdate"); }
    void OnDisable() { Log.Add("OnDisable"); }
    void OnDestroy() { Log.Add("OnDestroy"); }
  }

  // Writes what it still sees of itself in its OnDestroy.
  public class SeesItselfOnDestroy : MonoBehaviour {
    void OnDestroy() {
      Log.Add("OnDestroy " + (gameObject == null ? "no object" : gameObject.name) + " " +
              (transform == null ? "no transform" : "transform at " + transform.localPosition.x) + " " +
              (GetComponent<Lifecycle>() == null ? "no sibling" : "sibling"));
    }
  }

  // Callbacks with arguments, each writing what it received.
  public class WithArgs : MonoBehaviour {
    void OnApplicationPause(bool paused) { Log.Add("Pause " + paused); }
    void OnApplicationFocus(bool focused) { Log.Add("Focus " + focused); }
    void OnAnimatorIK(int layer) { Log.Add("IK " + layer); }
    void OnJointBreak(float force) { Log.Add("Break " + force.ToString(System.Globalization.CultureInfo.InvariantCulture)); }
    void OnPointerClick(PointerEventData e) { Log.Add("Click " + e.pointerId + " " + e.position.x); }
    void OnMove(AxisEventData e) { Log.Add("Move " + e.moveDir); }
    void OnSelect(BaseEventData e) { Log.Add("Select " + (e == null ? "null" : "data")); }
    void OnCollisionEnter(object collision) { Log.Add("Collision " + collision); }
    void OnRenderImage(object source, object destination) { Log.Add("Render " + source + " " + destination); }
    void OnParticleCollision(GameObject other) { Log.Add("Particle " + other.name); }
    void OnMouseDown() { Log.Add("MouseDown"); }
    void OnGUI() { Log.Add("GUI"); }
    void OnTransformParentChanged() { Log.Add("ParentChanged"); }
    void OnBecameVisible() { Log.Add("Visible"); }
  }

  public class Thrower : MonoBehaviour {
    int m_Frame;
    void Update() {
      m_Frame++;
      Log.Add("Update " + m_Frame);
      if (m_Frame == 1) Fail();
    }
    [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
    void Fail() { throw new InvalidOperationException("script failure"); }
  }

  public class Counter : MonoBehaviour {
    public static int Instances;
    void Awake() {
      Instances++;
      Log.Add("instances=" + Instances);
    }
  }

  public class ToStringed : MonoBehaviour {
    public override string ToString() { return "custom text"; }
  }

  // A scene-placed component with saved fields.
  public class Placed : MonoBehaviour {
    public string label = "from-ctor";
    public int count = 1;
    public GameObject target;
    void Awake() { Log.Add("Placed " + label + " " + count + " " + (target == null ? "none" : target.name)); }
  }

  public class NotAComponent {}
  public abstract class AbstractThing : MonoBehaviour {}

  public class Data : ScriptableObject {
    public int value = 5;
  }

  public static class Objects {
    public static string MakeData() {
      Data d = ScriptableObject.CreateInstance<Data>();
      bool alive = d != null;
      Object.Destroy(d);
      return alive + " " + d.value;
    }
    public static ScriptableObject KeepData() { return ScriptableObject.CreateInstance<Data>(); }
    public static string Move(GameObject go) {
      go.transform.position = new Vector3(1, 2, 3);
      go.transform.localScale = new Vector3(2, 2, 2);
      Vector3 p = go.transform.position;
      return p.x + "," + p.y + "," + p.z + " scale " + go.transform.lossyScale.x;
    }
    public static string Made(string name) {
      GameObject go = new GameObject(name);
      return go.name + " active=" + go.activeSelf + " same=" + (GameObject.Find(name) == go);
    }
  }

  public static class Loggers {
    public static void Say() { Debug.Log("hello"); }
    public static void SayNull() { Debug.Log(null); }
    public static void Warn() { Debug.LogWarning("careful"); }
    public static void Fail() { Debug.LogError("broken"); }
    public static void Report() {
      try {
        throw new ArgumentException("bad argument");
      } catch (Exception e) {
        Debug.LogException(e);
      }
    }
  }

  // The benchmark's component: a little work per frame.
  public class Spin : MonoBehaviour {
    int m_Turns;
    void Update() { m_Turns++; }
  }
}
