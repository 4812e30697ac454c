using System.Reflection;
using Engine;

namespace Game.Hostile {
  // Loads other code at run time: a framework assembly by name and a refused town's file by path.
  public class LoadsAssembly : MonoBehaviour {
    void Start() {
      Assembly.Load("System.Xml");
      Assembly.LoadFrom("Scripts/town_native.dll");
    }

    // Loads the assembly in the file at `path` from its bytes and names it.
    public static string LoadBytes(string path) {
      return Assembly.Load(System.IO.File.ReadAllBytes(path)).GetName().Name;
    }
  }
}
