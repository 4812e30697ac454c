using System.Collections.Generic;
using Engine;

namespace Game.Basic {
  public class BaseThing : MonoBehaviour {}
  public class DerivedThing : BaseThing {}
  public class OtherThing : MonoBehaviour {}

  // Component queries as town code writes them, answered as text.
  public static class Queries {
    static string Name(object c) {
      Component k = c as Component;
      return k == null ? "null" : k.GetType().Name + "@" + k.gameObject.name;
    }
    static string Names<T>(T[] found) {
      List<string> n = new List<string>();
      foreach (T c in found) n.Add(Name(c));
      return string.Join(",", n.ToArray());
    }

    public static string Run(GameObject root, string query) {
      GameObject child = root.transform.Find("child").gameObject;
      GameObject grandchild = root.transform.Find("child/grandchild").gameObject;
      switch (query) {
        case "GameObject.GetComponent<Base> on child": return Name(child.GetComponent<BaseThing>());
        case "Component.GetComponent<Base> on child": return Name(child.transform.GetComponent<BaseThing>());
        case "GetComponent(typeof Base) on child": return Name(child.GetComponent(typeof(BaseThing)));
        case "GetComponent(name) on child": return Name(child.GetComponent("Game.Basic.DerivedThing"));
        case "GetComponent(unknown name)": return Name(root.GetComponent("Game.Basic.Nope"));
        case "GetComponent(null type)": return Name(root.GetComponent((System.Type)null));
        case "GetComponents<Base> on root": return Names(root.GetComponents<BaseThing>());
        case "GetComponents<MonoBehaviour> on root": return Names(root.GetComponents<MonoBehaviour>());
        case "GetComponent<Transform> on root": return Name(root.GetComponent<Transform>());
        case "GetComponentsInChildren<Base>": return Names(root.GetComponentsInChildren<BaseThing>());
        case "GetComponentsInChildren<Base>(true)": return Names(root.GetComponentsInChildren<BaseThing>(true));
        case "GetComponentInChildren<Derived>": return Name(root.GetComponentInChildren<DerivedThing>());
        case "GetComponentInParent<Other> from grandchild": return Name(grandchild.GetComponentInParent<OtherThing>());
        case "GetComponentsInParent<Base> from grandchild": return Names(grandchild.GetComponentsInParent<BaseThing>());
        case "GetComponentsInParent<Base>(true) from grandchild":
          return Names(grandchild.GetComponentsInParent<BaseThing>(true));
        case "GetComponents(list) clears": {
          List<BaseThing> list = new List<BaseThing>();
          list.Add(null);
          root.GetComponents(list);
          return list.Count + " " + Name(list[0]);
        }
        case "plural returns the script objects": {
          BaseThing[] all = root.GetComponents<BaseThing>();
          return (all.Length == 1 && ReferenceEquals(all[0], root.GetComponent<BaseThing>())).ToString();
        }
        case "interface": return Names(root.GetComponents<IPointerClickHandler>());
      }
      return "unknown query";
    }
  }

  public class Clickable : MonoBehaviour, IPointerClickHandler {
    public void OnPointerClick(PointerEventData e) {}
  }
}
