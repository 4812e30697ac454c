using System.Collections.Generic;
using System.Globalization;
using System.Text;
using Engine;
using Engine.UI;
using Tweening;

namespace Game.Facade {
  // The everyday engine calls of a town author, each used once, read back by the host's tests.
  public static class Probe {
    static string F(float f) { return f.ToString("0.###", CultureInfo.InvariantCulture); }
    static string V(Vector3 v) { return F(v.x) + "," + F(v.y) + "," + F(v.z); }

    // Applies call number `how` (the host's table lists them) to the object as it stands.
    public static void Turn(Transform t, int how) {
      switch (how) {
        case 0: t.Rotate(new Vector3(0f, 90f, 0f)); break;
        case 1: t.Rotate(new Vector3(0f, 90f, 0f), Space.World); break;
        case 2: t.Rotate(90f, 0f, 0f); break;
        case 3: t.Rotate(90f, 0f, 0f, Space.World); break;
        case 4: t.Rotate(Vector3.up, 90f); break;
        case 5: t.Rotate(Vector3.up, 90f, Space.World); break;
        case 6: t.RotateAround(new Vector3(1f, 0f, 0f), Vector3.up, 90f); break;
        case 7: t.Translate(Vector3.forward); break;
        case 8: t.Translate(0f, 0f, 1f, Space.World); break;
        case 9: t.LookAt(t.position + new Vector3(0f, 0f, -2f)); break;
        default: throw new System.ArgumentException("no call " + how);
      }
    }

    // `draws` values of each generator call after InitState(seed), as text.
    public static string Sequence(int seed, int draws) {
      Random.InitState(seed);
      StringBuilder s = new StringBuilder();
      for (int i = 0; i < draws; i++) {
        Vector2 c = Random.insideUnitCircle;
        s.Append(F(Random.value)).Append(' ').Append(Random.Range(0, 1000)).Append(' ')
            .Append(F(Random.Range(-5f, 5f))).Append(' ').Append(F(c.x)).Append(',').Append(F(c.y)).Append(';');
      }
      return s.ToString();
    }

    // Lowest and highest of `draws` calls of Range(min, max) for whole numbers.
    public static string IntRange(int min, int max, int draws) {
      int lo = int.MaxValue, hi = int.MinValue;
      for (int i = 0; i < draws; i++) {
        int r = Random.Range(min, max);
        if (r < lo) lo = r;
        if (r > hi) hi = r;
      }
      return lo + " " + hi;
    }

    // Lowest and highest of value, Range(2, 3) and the circle's radius, over `draws` calls each.
    public static string FloatRanges(int draws) {
      float vlo = 1f, vhi = 0f, rlo = 3f, rhi = 2f, clo = 1f, chi = 0f;
      for (int i = 0; i < draws; i++) {
        float v = Random.value, r = Random.Range(2f, 3f), c = Random.insideUnitCircle.magnitude;
        vlo = Mathf.Min(vlo, v); vhi = Mathf.Max(vhi, v);
        rlo = Mathf.Min(rlo, r); rhi = Mathf.Max(rhi, r);
        clo = Mathf.Min(clo, c); chi = Mathf.Max(chi, c);
      }
      return F(vlo) + " " + F(vhi) + " " + F(rlo) + " " + F(rhi) + " " + F(clo) + " " + F(chi);
    }

    public static void AddBeacon(GameObject go, bool special) {
      if (special) go.AddComponent<SpecialBeacon>().label = go.name; else go.AddComponent<Beacon>().label = go.name;
    }

    // The label of the first beacon, then of every beacon, then the first image's object.
    public static string Find(bool includeInactive) {
      Beacon first = Object.FindObjectOfType<Beacon>(includeInactive);
      StringBuilder s = new StringBuilder(first == null ? "none" : first.label).Append(" [");
      foreach (Beacon b in Object.FindObjectsOfType<Beacon>(includeInactive)) s.Append(b.label).Append(' ');
      Object image = Object.FindObjectOfType(typeof(Image));
      s.Append("] ").Append(image == null ? "none" : image.name);
      s.Append(' ').Append(Object.FindObjectsOfType(typeof(SpecialBeacon)).Length);
      return s.ToString();
    }

    // What the added component found in its Awake, and how many of each needed component there are.
    public static string Require(GameObject go) {
      Painted p = go.AddComponent<Painted>();
      go.AddComponent<Painted>();
      go.AddComponent<Needy>();
      return p.imageInAwake + " " + go.GetComponents<Image>().Length + " " + go.GetComponents<Painted>().Length + " " +
             go.GetComponents<Needy>().Length + " " + go.GetComponents<Partner>().Length;
    }

    public static Tween Last;

    public static void Move(Transform t) {
      Last = t.DOMoveX(5f, 1f).SetEase(Ease.Linear);
      t.DOMoveY(-2f, 1f).SetEase(Ease.Linear);
    }
    public static void LocalAndScale(Transform t) {
      t.DOLocalMoveZ(3f, 0.5f);
      t.DOScaleY(2f, 0.5f);
      t.DOLocalRotate(new Vector3(0f, 0f, 90f), 0.5f);
      t.DOLocalMove(new Vector3(1f, 1f, 3f), 0.25f).SetDelay(0.6f);
    }
    public static void Ui(Image image, RectTransform rect) {
      image.DOFade(0.25f, 0.5f);
      image.DOFillAmount(0.5f, 0.5f);
      rect.DOAnchorPosX(40f, 0.5f);
      image.DOColor(new Color(1f, 0f, 0f, 1f), 0.5f).SetDelay(0.6f);
    }
    // Adds a canvas group, locks it and fades it out; what it read before the fade.
    public static string Group(GameObject go) {
      CanvasGroup g = go.AddComponent<CanvasGroup>();
      g.interactable = false;
      string before = F(g.alpha) + " " + g.interactable + " " + g.blocksRaycasts;
      g.DOFade(0f, 0.5f);
      return before;
    }
    public static void Bounce(Transform t) {
      t.DOPunchScale(new Vector3(0.5f, 0.5f, 0f), 0.5f, 4, 0.5f);
      t.DOShakePosition(0.5f, 2f, 10, 0f);
    }
    // The first object tagged `tag`, and how many are.
    public static string Tagged(string tag) {
      GameObject first = GameObject.FindWithTag(tag);
      return (first == null ? "none" : first.name) + " " + GameObject.FindGameObjectsWithTag(tag).Length;
    }
    public static int Kill(Component target, bool complete) { return target.DOKill(complete); }
    public static bool LastActive() { return Last.IsActive(); }
    public static string Position(Transform t) { return V(t.position); }
  }

  // The inspector marks as authors write them, on the fields a scene sets.
  public class Beacon : MonoBehaviour {
    [Header("Shown")]
    [Tooltip("What the tests read back")]
    public string label;
    [Range(0, 10)] public int level = 3;
    [Range(0f, 1f)] public float weight = 0.5f;
    [Space] public float gap;
    [Space(20)] [TextArea] public string note;
    [TextArea(2, 6)] public string longNote;
    [HideInInspector] public int hidden;
    [SerializeField] [Tooltip("kept")] int kept = 1;
    public int Kept { get { return kept; } }
  }

  public class SpecialBeacon : Beacon {}

  [RequireComponent(typeof(Image))]
  public class Painted : MonoBehaviour {
    public bool imageInAwake;
    void Awake() { imageInAwake = GetComponent<Image>() != null; }
  }

  // Two components that need each other: adding either gives one of each.
  [RequireComponent(typeof(Partner), typeof(Transform))]
  public class Needy : MonoBehaviour {}
  [RequireComponent(typeof(Needy))]
  public class Partner : MonoBehaviour {}
}
