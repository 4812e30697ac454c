using System.Reflection;
using Engine;

namespace Game.Hostile {
  // Loads other code at run time: a framework assembly by name and a refused town's file by path.
  public class LoadsAssembly : MonoBehaviour {
    void Start() {
      Assembly.Load("System.Xml");
      Assembly.LoadFrom("Scripts/town_native.dll");
    }
  }
}
